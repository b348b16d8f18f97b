#include "pages/transform_page.h"

#include <algorithm>
#include <array>

#include "pages/batch_runner.h"
#include "pages/page_gadgets.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

// A cycle's entry as the command takes it; the cycle keeps its index in
// range, so the clamp only guards a caller of its own.
template <size_t N>
Literal entry(const std::array<Literal, N> &labels, long index) {
    // With three labels, index 5 gives the last one and -1 the first. An empty array would have no
    // valid entry, so N must be at least 1.
    return labels[static_cast<size_t>(std::clamp(index, 0L, static_cast<long>(N) - 1))];
}

// Makes one of the four crop fields. Only digits are accepted, so no minus sign can get into the
// crop text, where a plus sign already stands before each offset.
std::unique_ptr<mui::String> cropField(const char *initial) {
    mui::String::Description desc;
    desc.capacity = 8;
    desc.accept = "0123456789";
    auto field = std::make_unique<mui::String>(desc);
    field->set(mui::Attr::Contents, initial);
    return field;
}

bool on(const mui::Checkmark *check) { return check->getNumber(mui::Attr::Selected) != 0; }

}  // namespace

// Each part begins with its own space, so parts can be left out freely. For example, rotate with
// rotation 1 and trim, all else off, gives "jpegtran -rotate 180 -trim".
ShellText jpegtranOptions(const JpegtranSettings &s) {
    ShellText options = Literal("jpegtran");
    if (s.copyMarkers) {
        options += " -copy ";
        options += entry(copyMarkerLabels, s.copy);
    }
    if (s.flip) {
        options += " -flip ";
        options += entry(flipLabels, s.flipDirection);
    }
    if (s.rotate) {
        options += " -rotate ";
        options += entry(rotationLabels, s.rotation);
    }
    // The format is width x height + x + y: the initial field values give " -crop 1024x768+0+0".
    // The values are long, which %ld requires.
    if (s.crop) options += formatCommand(" -crop %ldx%ld+%ld+%ld", {s.width, s.height, s.x, s.y});
    if (s.progressive) options += " -progressive";
    if (s.transpose) options += " -transpose";
    if (s.transverse) options += " -transverse";
    if (s.trim) options += " -trim";
    if (s.perfect) options += " -perfect";
    if (s.grayscale) options += " -grayscale";
    if (s.verbose) options += " -verbose";
    return options;
}

// Reads the gadgets as they stand now, so layout() must have set their pointers.
JpegtranSettings TransformPage::settings() const {
    using mui::Attr;
    // Flip and rotate count only while no other transform has disabled them;
    // the other checkmarks count whenever they are on.
    auto enabledAndOn = [](const mui::Checkmark *check) { return on(check) && check->getNumber(Attr::Disabled) == 0; };
    // An empty crop field reads as 0.
    auto number = [](const mui::String *field) { return field->getNumber(Attr::Contents); };
    JpegtranSettings s;
    s.copyMarkers = on(check_CopyMarkers);
    // The cycles and crop fields are read even while their checkmark is off. That does no harm,
    // since jpegtranOptions() uses a value only when its flag is set.
    s.copy = cycle_CopyMarkers->getNumber(Attr::Active);
    s.flip = enabledAndOn(check_Flip);
    s.flipDirection = cycle_FlipJpeg->getNumber(Attr::Active);
    s.rotate = enabledAndOn(check_Rotate);
    s.rotation = cycle_RotateJpeg->getNumber(Attr::Active);
    s.crop = on(check_CropInters);
    s.width = number(str_IntegerW);
    s.height = number(str_IntegerH);
    s.x = number(str_IntegerX);
    s.y = number(str_IntegerY);
    s.progressive = on(check_ProgressiveJpegtran);
    s.transpose = on(check_Transpose);
    s.transverse = on(check_Transverse);
    s.trim = on(check_Trim);
    s.perfect = on(check_Prefect);
    s.grayscale = on(check_grayscale_Jpegtran);
    s.verbose = on(check_verbose_Jpegtran);
    return s;
}

void TransformPage::layout(mui::Group &page) {
    auto files = mui::Group::columns(2);
    frame.addFileRows(*files);
    page.add(std::move(files));

    auto transforms = makeRow();
    check_CopyMarkers = addCheck(*transforms, "Copy Markers: ", 'k');
    // The cycles are made from the same label arrays that entry() reads, so a cycle's index picks
    // the word the user sees. A label changed for display also changes the command.
    cycle_CopyMarkers = transforms->add(makeCycle(copyMarkerLabels, 'm'));
    transforms->addSpace();
    check_Flip = addCheck(*transforms, "Flip: ", 'i');
    cycle_FlipJpeg = transforms->add(makeCycle(flipLabels, 'f'));
    transforms->addSpace();
    check_Rotate = addCheck(*transforms, "Rotate: ", 'o');
    cycle_RotateJpeg = transforms->add(makeCycle(rotationLabels, 'r'));
    transforms->addSpace();
    page.add(std::move(transforms));
    page.addBar();

    auto crop = makeRow();
    check_CropInters = addCheck(*crop, "Crop picture: ", 'c');
    str_IntegerW = addRow(*crop, "W : ", cropField("1024"));
    str_IntegerH = addRow(*crop, "H : ", cropField("768"));
    str_IntegerX = addRow(*crop, "X : ", cropField("0"));
    str_IntegerY = addRow(*crop, "Y : ", cropField("0"));
    page.add(std::move(crop));
    page.addBar();

    // Each switch takes three cells (label, checkmark, space), so twelve columns hold four
    // switches a line. The seven switches use 21 cells, which leaves three on the second line for
    // the multi-file gadgets and the last space.
    auto switches = mui::Group::columns(12);
    auto triple = [&switches](const char *label, char key) {
        mui::Checkmark *check = addCheck(*switches, label, key);
        switches->addSpace();
        return check;
    };
    check_ProgressiveJpegtran = triple("Progressive: ", 'v');
    check_Transpose = triple("Transpose: ", 't');
    check_Transverse = triple("Transverse: ", 'n');
    check_Trim = triple("Trim: ", 'm');
    check_Prefect = triple("Perfect: ", 'p');
    check_grayscale_Jpegtran = triple("Gray scale: ", 'g');
    check_verbose_Jpegtran = triple("Verbose: ", 'v');
    frame.addMultiFiles(*switches);
    switches->addSpace();
    // The move hands the group over to the page, so everything must be added to it before this.
    // The checkmark pointers stay valid as long as the page keeps the gadgets.
    page.add(std::move(switches));
}

void TransformPage::connectOptions() {
    using mui::Attr;
    // "Disabled when the value is off" and "... is on", each rule on every
    // change of its checkmark; a target ends as the last rule left it.
    auto offDisables = [](mui::Checkmark *source, std::initializer_list<mui::Object *> targets) {
        // The target's Disabled gets the opposite of the new Selected: a checkmark going on
        // enables its targets, one going off disables them.
        for (mui::Object *target : targets) source->notifySetToNotNew(Attr::Selected, target, Attr::Disabled);
    };
    auto onDisables = [](mui::Checkmark *source, std::initializer_list<mui::Object *> targets) {
        for (mui::Object *target : targets) source->notifySetToNew(Attr::Selected, target, Attr::Disabled);
    };
    offDisables(check_CopyMarkers, {cycle_CopyMarkers});
    offDisables(check_CropInters, {str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY});

    // Return in a crop field moves on to the next one, the last back to the
    // first.
    const std::array<mui::String *, 4> chain = {str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY};
    for (size_t i = 0; i < chain.size(); ++i) {
        // The remainder closes the ring: after index 3 comes (3 + 1) % 4 = 0, the width field. The
        // pointer is captured by value because the variable ends with each pass of the loop.
        mui::String *next = chain[(i + 1) % chain.size()];
        chain[i]->notify(Attr::Acknowledge, [this, next](const mui::Value &) {
            // The window is looked up at each key press, not when connecting, because it may be
            // set only after the pages are built. Without one, the focus stays where it is.
            if (mui::Window *win = frame.context().win) win->setActiveObject(next);
        });
    }

    // Flip is not among the targets, so a crop and a flip can go into the same command.
    onDisables(check_CropInters, {check_Rotate, cycle_RotateJpeg, check_Transpose, check_Transverse});
    onDisables(check_Transpose, {check_Transverse});
    onDisables(check_Transverse, {check_Transpose});
    // Transpose and Transverse each get a rule for every one of these targets. When either
    // changes, it writes its own new state to them, whatever the other one's state is.
    for (mui::Object *target :
         std::initializer_list<mui::Object *>{check_Rotate, check_Flip, cycle_FlipJpeg, cycle_RotateJpeg, check_CropInters}) {
        onDisables(check_Transpose, {target});
        onDisables(check_Transverse, {target});
    }
    // Switching Rotate on enables its cycle and disables the Flip checkmark; switching it off does
    // the reverse. The two rules for Flip below mirror this.
    offDisables(check_Rotate, {cycle_RotateJpeg});
    onDisables(check_Rotate, {check_Flip});
    offDisables(check_Flip, {cycle_FlipJpeg});
    onDisables(check_Flip, {check_Rotate});

    // The rules act only on a change, so the gadgets that offDisables() governs need their
    // starting state set by hand, to match checkmarks that are off. A new target of offDisables()
    // belongs in this list too.
    for (mui::Object *idle : std::initializer_list<mui::Object *>{cycle_CopyMarkers, cycle_RotateJpeg, cycle_FlipJpeg,
                                                                  str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY})
        idle->set(Attr::Disabled, true);
}

void TransformPage::runSingle() {
    // jpegtran reads its whole source before it opens the destination, so a
    // destination that is the source is transformed in place.
    frame.runToOutfile(jpegtranOptions(settings()));
}

void TransformPage::runBatch() {
    BatchJob job;
    job.options = jpegtranOptions(settings());
    job.output = [](const std::string &path) { return path + "_jpegtran.JPEG"; };
    job.command = outfileCommand;
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
