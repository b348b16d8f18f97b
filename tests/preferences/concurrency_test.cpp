// Many tasks on one library: each works on a named handle all of them share
// and on handles of its own, with every operation, files included. No race
// (ThreadSanitizer), no deadlock (the test's time limit), and every handle
// ends as a serial order of the operations leaves it.
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 60;
constexpr uint32_t kItems = 4;
constexpr uint32_t kListTag = 100;

uint32_t groupOf(int t) { return PREFS_ID('T', 'S', 'K', 'A' + t); }
uint32_t ownGroupOf(int t) { return PREFS_ID('O', 'W', 'N', 'A' + t); }

// A value that says who wrote it in which round; its size changes with the
// round, so both the in-place and the moving re-store run.
Bytes valueOf(int t, int round, uint32_t tag) {
    Bytes v(3 + static_cast<size_t>(round % 3) * 5, static_cast<uint8_t>(t ^ round));
    v[0] = static_cast<uint8_t>(t);
    v[1] = static_cast<uint8_t>(round);
    v[2] = static_cast<uint8_t>(tag);
    return v;
}

// What one task expects of its own groups.
struct Model {
    std::map<uint32_t, Bytes> items;
    std::vector<Bytes> list;

    void putElement(const Bytes &e, uint32_t index) {
        if (index < list.size()) list[index] = e;
        else list.push_back(e);
    }
    bool drop(uint32_t index) {
        if (index >= list.size()) return false;
        list.erase(list.begin() + index);
        return true;
    }
    std::vector<Value> values(uint32_t id) const {
        std::vector<Value> out;
        for (auto &[tag, bytes] : items) out.push_back({id, tag, false, bytes, {}});
        return out;
    }
};

class Concurrency : public PrefsTest {
protected:
    // The values of one group, in tag order.
    std::vector<Value> groupValues(PrefsHandle *h, uint32_t id) {
        std::vector<Value> out;
        for (uint32_t tag = 1; tag <= kItems; ++tag) {
            Bytes b = copy(h, id, tag);
            if (!b.empty()) out.push_back({id, tag, false, b, {}});
        }
        return out;
    }

    void task(int t, PrefsHandle *shared, std::vector<std::string> &failures) {
        auto fail = [&](const std::string &what) {
            if (failures.size() < 5) failures.push_back("task " + std::to_string(t) + ": " + what);
        };
        PrefsHandle *mine = ObtainPrefs(lib, t % 2 ? "SHARED" : "shared");
        if (mine != shared) return fail("the shared name found another handle");
        PrefsHandle *own = ObtainPrefs(lib, nullptr);
        const uint32_t g = groupOf(t), og = ownGroupOf(t);
        const std::string file = path("task" + std::to_string(t) + ".prefs");
        const std::string snapshot = path("snap" + std::to_string(t) + ".prefs");
        Model model, ownModel, ownInShared;

        for (int round = 1; round <= kRounds; ++round) {
            for (uint32_t tag = 1; tag <= kItems; ++tag) {
                Bytes v = valueOf(t, round, tag);
                put(shared, g, tag, v);
                model.items[tag] = v;
                put(own, og, tag, v);
                ownModel.items[tag] = v;
            }
            Bytes e = {static_cast<uint8_t>(t), static_cast<uint8_t>(round)};
            uint32_t index = static_cast<uint32_t>(round % 5);
            putElement(shared, g, kListTag, e, index);
            model.putElement(e, index);
            if (round % 4 == 0) {
                uint32_t d = static_cast<uint32_t>(round % 3);
                if ((DropPrefsElement(lib, shared, g, kListTag, d) == 1) != model.drop(d)) fail("drop");
            }

            // Reads of its own values see exactly them.
            if (copy(shared, g, 1) != model.items[1]) fail("copy of its own value");
            const PrefsValue *pv = LocatePrefsItem(lib, own, og, 2);
            if (!pv || Bytes(PrefsValueBytes(pv), PrefsValueBytes(pv) + pv->pv_Size) != ownModel.items[2])
                fail("locate of its own value");
            if (elements(shared, g, kListTag) != model.list) fail("its own list");

            // Reads of the others' values see whole values, never torn ones.
            int other = (t + round) % kThreads;
            Bytes seen = copy(shared, groupOf(other), 3);
            if (!seen.empty() && seen != valueOf(other, seen[1], 3)) fail("a torn value of another task");
            // Their lists too, while their owners change them, and several
            // tasks go through each list at once.
            for (const Bytes &element : elements(shared, groupOf(other), kListTag))
                if (element.size() != 2 || element[0] != other) fail("a torn element of another task");

            // A named handle of everyone's, coming and going: while this task
            // holds it, its own value stays.
            PrefsHandle *passing = ObtainPrefs(lib, "passing");
            put(passing, 1, static_cast<uint32_t>(t + 1), e);
            if (copy(passing, 1, static_cast<uint32_t>(t + 1)) != e) fail("a value in a handle still held");
            ReleasePrefs(lib, passing);

            if (round % 10 == 0) {
                // Its own handle into a file and from there into the shared one.
                WritePrefsFile(lib, own, file.c_str());
                ReadPrefsFile(lib, shared, file.c_str());
                ownInShared = ownModel;
                // The shared handle as a whole: a snapshot between two puts.
                WritePrefsFile(lib, shared, snapshot.c_str());
                PrefsHandle *snap = ObtainPrefs(lib, nullptr);
                ReadPrefsFile(lib, snap, snapshot.c_str());
                checkSnapshot(snap, t, model, fail);
                ReleasePrefs(lib, snap);
            }
        }
        if (groupValues(shared, g) != model.values(g)) fail("final values in the shared handle");
        if (elements(shared, g, kListTag) != model.list) fail("final list in the shared handle");
        if (groupValues(shared, og) != ownInShared.values(og)) fail("its own handle as read into the shared one");
        if (groupValues(own, og) != ownModel.values(og)) fail("final values in its own handle");
        ReleasePrefs(lib, own);
        ReleasePrefs(lib, mine);
    }

    // Every task puts tags 1 to 4 in turn each round, so a snapshot taken
    // between two puts holds rounds that never rise from tag to tag and
    // differ by at most one; this task's own group is as it left it.
    template <typename Fail>
    void checkSnapshot(PrefsHandle *snap, int t, const Model &model, Fail &fail) {
        if (groupValues(snap, groupOf(t)) != model.values(groupOf(t))) fail("its own group in a snapshot");
        for (int other = 0; other < kThreads; ++other) {
            std::vector<Value> v = groupValues(snap, groupOf(other));
            for (size_t i = 0; i < v.size(); ++i) {
                const Bytes &b = v[i].bytes;
                if (b != valueOf(other, b[1], v[i].tag)) return fail("a torn value in a snapshot");
                if (i > 0 && (b[1] > v[i - 1].bytes[1] || v[i - 1].bytes[1] - b[1] > 1))
                    return fail("a snapshot that no serial order gives");
            }
        }
    }
};

TEST_F(Concurrency, SixteenTasksMixingEveryOperation) {
    PrefsHandle *shared = ObtainPrefs(lib, "Shared");
    ASSERT_NE(shared, nullptr);
    std::vector<std::vector<std::string>> failures(kThreads);
    std::vector<std::thread> tasks;
    for (int t = 0; t < kThreads; ++t) tasks.emplace_back([&, t] { task(t, shared, failures[t]); });
    for (std::thread &th : tasks) th.join();
    for (auto &f : failures)
        for (auto &what : f) ADD_FAILURE() << what;

    // After all of them: exactly each task's last values, nothing else.
    std::vector<Value> all = contents(shared);
    size_t groups = 0;
    for (const Value &v : all) groups += v.tag == 1;
    EXPECT_EQ(groups, 2u * kThreads) << "each task's group and its own handle's";
    PrefsHandle *passing = ObtainPrefs(lib, "passing");
    EXPECT_TRUE(contents(passing).empty()) << "emptied at its last release";
    ReleasePrefs(lib, passing);
    ReleasePrefs(lib, shared);
}

// The last release of an unnamed handle while another task is at work on it:
// the work in flight ends on memory that is still there, and every call after
// the release is ignored.
TEST_F(Concurrency, ReleasingAnUnnamedHandleWhileAnotherTaskUsesIt) {
    const std::string file = path("busy.prefs");
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        ASSERT_NE(h, nullptr);
        put(h, kJpeg, 1, textOf("value"));
        std::atomic<int> calls{0};
        std::atomic<bool> stop{false};
        std::thread user([&] {
            for (uint32_t i = 0; !stop.load() || i < 20; ++i) {
                put(h, kJpeg, 2 + i % 3, textOf("more"));
                Bytes seen = copy(h, kJpeg, 1);
                if (!seen.empty() && seen != textOf("value")) ADD_FAILURE() << "a torn value";
                putElement(h, kJpeg, 9, {'e'}, i);
                if (i % 8 == 0) WritePrefsFile(lib, h, file.c_str());
                calls.fetch_add(1);
            }
        });
        while (calls.load() < round % 7) std::this_thread::yield();
        ReleasePrefs(lib, h);
        stop.store(true);
        user.join();
        EXPECT_TRUE(copy(h, kJpeg, 1).empty()) << "the handle is gone";
    }
}

}  // namespace
}  // namespace prefs_test
