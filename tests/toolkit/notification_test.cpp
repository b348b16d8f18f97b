// Notifications fire only on a real change, synchronously, in the order they
// were installed, whether the user or the program made the change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <string>
#include <vector>

#include "toolkit/gadgets.h"

namespace {

using mui::Attr;

// The callback collects each new value, and the list traces the steps. The first click gives 1,
// the repeated set to on gives nothing, the program's set to off gives 0, the second click gives
// 1, another set to on gives nothing, and the space key gives 0.
TEST(Notification, CheckmarkFiresOnEveryRealChangeOnly) {
    mui::Checkmark check("_Gray scale: ");
    std::vector<long> seen;
    check.notify(Attr::Selected, [&](const mui::Value &v) { seen.push_back(v.number()); });

    QTest::mouseClick(check.checkBox(), Qt::LeftButton);  // off -> on
    check.set(Attr::Selected, true);                       // on -> on: nothing
    check.set(Attr::Selected, false);                      // by the program: on -> off
    QTest::mouseClick(check.checkBox(), Qt::LeftButton);  // off -> on
    check.set(Attr::Selected, true);
    QTest::keyClick(check.checkBox(), Qt::Key_Space);      // on -> off by key

    EXPECT_EQ(seen, (std::vector<long>{1, 0, 1, 0}));
    EXPECT_FALSE(check.checkBox()->isChecked());
    EXPECT_EQ(check.getNumber(Attr::Selected), 0);
}

TEST(Notification, TriggerValueSelectsWhichChangesFire) {
    mui::Checkmark check;
    int onCount = 0, offCount = 0;
    check.notify(Attr::Selected, true, [&](const mui::Value &) { ++onCount; });
    check.notify(Attr::Selected, false, [&](const mui::Value &) { ++offCount; });
    // Only the real changes count. From off, the run goes on, (same), off, on, off, (same), which
    // gives two changes to each value.
    for (bool v : {true, true, false, true, false, false}) check.set(Attr::Selected, v);
    EXPECT_EQ(onCount, 2);
    EXPECT_EQ(offCount, 2);
}

TEST(Notification, SeveralOnOneAttributeRunInInstallOrderAndSynchronously) {
    mui::Checkmark source, target;
    std::vector<std::string> order;
    source.notify(Attr::Selected, [&](const mui::Value &) { order.push_back("first"); });
    // Installed between "first" and "third", this sets the target to the opposite of the source's
    // new value, so its place in the recorded order can be seen.
    source.notifySetToNotNew(Attr::Selected, &target, Attr::Selected);
    target.notify(Attr::Selected, [&](const mui::Value &v) { order.push_back("target " + std::to_string(v.number())); });
    source.notify(Attr::Selected, [&](const mui::Value &) { order.push_back("third"); });

    source.set(Attr::Selected, true);  // target: off -> off, no change
    // The target really changes here, so its own notification runs nested inside the source's.
    // That puts "target 1" ahead of "third" in the list; a queued notification would come after
    // it.
    source.set(Attr::Selected, false); // target: off -> on
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "first", "target 1", "third"}));
    EXPECT_TRUE(target.checkBox()->isChecked());
}

TEST(Notification, ANotificationInstalledWhileFiringWaitsForTheNextChange) {
    mui::Checkmark check;
    int late = 0;
    // Each firing installs one more counter. The second change runs the counter from the first
    // change and installs another that must wait, so late ends at 1 and not 2.
    check.notify(Attr::Selected, [&](const mui::Value &) {
        check.notify(Attr::Selected, [&](const mui::Value &) { ++late; });
    });
    check.set(Attr::Selected, true);
    EXPECT_EQ(late, 0);
    check.set(Attr::Selected, false);
    EXPECT_EQ(late, 1);
}

TEST(Notification, SetQuietChangesTheValueWithoutFiring) {
    mui::Checkmark check;
    int fired = 0;
    check.notify(Attr::Selected, [&](const mui::Value &) { ++fired; });
    check.setQuiet(Attr::Selected, true);
    EXPECT_TRUE(check.checkBox()->isChecked());
    // The quiet set already stored on as the current value, so this ordinary set is no change and
    // must not fire either.
    check.set(Attr::Selected, true);
    EXPECT_EQ(fired, 0);
}

TEST(Notification, HooksGetTheTargetAndTheNewValue) {
    mui::Checkmark source, target;
    struct Seen {
        void *object = nullptr;
        // Starting at -1 tells a hook that never ran from one that was given 0 or 1.
        long value = -1;
    } seen;
    Hook hook{};
    hook.h_Data = &seen;
    // The lambda captures nothing, so its results travel through h_Data. The object argument is
    // the target named in notifyHook, not the source that changed, and the message points to the
    // new Value.
    hook.h_Entry = [](Hook *h, void *object, void *message) -> uintptr_t {
        auto *s = static_cast<Seen *>(h->h_Data);
        s->object = object;
        s->value = static_cast<mui::Value *>(message)->number();
        return 0;
    };
    source.notifyHook(Attr::Selected, &target, &hook);
    source.set(Attr::Selected, true);
    EXPECT_EQ(seen.object, &target);
    EXPECT_EQ(seen.value, 1);
}

TEST(Gadget, DisabledIsTheObjectsOwnStateNotItsParents) {
    mui::Group group;
    auto *check = group.add(std::make_unique<mui::Checkmark>("x"));
    group.set(Attr::Disabled, true);
    // Qt reports a child of a disabled parent as not enabled, while the attribute still reads 0
    // because the checkmark itself was never disabled.
    EXPECT_FALSE(check->checkBox()->isEnabled());
    EXPECT_EQ(check->getNumber(Attr::Disabled), 0);
    // Set while the group is disabled too, the checkmark's own state has to outlast the group
    // being enabled again.
    check->set(Attr::Disabled, true);
    group.set(Attr::Disabled, false);
    EXPECT_EQ(check->getNumber(Attr::Disabled), 1);
    EXPECT_FALSE(check->checkBox()->isEnabled());
}

TEST(Gadget, LabelsMarkTheirKeyWithAnUnderscore) {
    EXPECT_EQ(mui::mnemonicLabel("_Compress"), "&Compress");
    EXPECT_EQ(mui::mnemonicLabel("View _Source"), "View &Source");
    // Qt reads a single ampersand in a label as the key marker, so a literal one is doubled to be
    // shown.
    EXPECT_EQ(mui::mnemonicLabel("Gray & scale"), "Gray && scale");
    EXPECT_EQ(mui::mnemonicLabel("No key"), "No key");
}

}  // namespace
