#include "pages/decompress_page.h"

#include "batch_runner.h"
#include "pages/page_gadgets.h"
#include "toolkit/gadgets.h"
#include "toolkit/handlers.h"

namespace kestrix {

namespace {
constexpr long kExtensionChanged = 14;
}

std::string withExtension(const std::string &destination, std::string_view format) {
    return destination + "." + std::string(format);
}

std::string withoutExtension(const std::string &destination, std::string_view format) {
    // The cut does not look at what it removes: the extension's place.
    const size_t cut = format.size() + 1;
    return destination.size() < cut ? destination : destination.substr(0, destination.size() - cut);
}

void DecompressPage::connectOptions() {
    using mui::Attr;
    mui::Checkmark *check_DjegColors = checkmark("check_DjegColors"), *check_DjegExt = checkmark("check_DjegExt");
    mui::Slider *slide_DjpegColors = slider("slide_DjpegColors");
    check_DjegColors->notifySetToNotNew(Attr::Selected, slide_DjpegColors, Attr::Disabled);
    check_DjegExt->notifyReturnIdEvery(Attr::Selected, frame.context().app, kExtensionChanged);
    // BMP puts the extension on; any other format takes it off.
    cycle("cycle_PicFormat")->notify(Attr::Active, [check_DjegExt](const mui::Value &v) {
        check_DjegExt->set(Attr::Selected, v.number() == 0);
    });
    frame.context().handlers->on(kExtensionChanged, [this] { extensionChanged(); });
    slide_DjpegColors->set(Attr::Disabled, check_DjegColors->getNumber(Attr::Selected) == 0);
    check_DjegExt->set(Attr::Selected, false);
}

void DecompressPage::extensionChanged() {
    const std::string format = cycle("cycle_PicFormat")->activeText();
    const std::string dest = frame.destText();
    frame.destination->set(mui::Attr::Contents, checkmark("check_DjegExt")->getNumber(mui::Attr::Selected)
                                                    ? withExtension(dest, format)
                                                    : withoutExtension(dest, format));
}

void DecompressPage::runSingle() { frame.runToOutfile(optionText()); }

void DecompressPage::runBatch() {
    BatchJob job;
    job.options = optionText();
    const std::string suffix = cycle("cycle_PicFormat")->activeText();
    job.output = [suffix](const std::string &path) { return path + "." + suffix; };
    job.command = outfileCommand;
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
