#include "pages/decompress_page.h"

#include "pages/batch_runner.h"
#include "pages/page_gadgets.h"
#include "toolkit/handlers.h"

namespace kestrix {

namespace {
// Shares one number space with the identifiers in pageTable, where the DJPEG row leaves 14 free.
constexpr long kExtensionChanged = 14;
}

// Scale is the denominator, so larger values give smaller pictures: 16 gives 8/16, half size.
// Scale 4, 16 colours with the switch on, dct 1, format 1 and dither 1 give "djpeg -scale 8/4
// -colors 16 -dct fast -gif -dither fs".
ShellText djpegOptions(const DjpegSettings &s) {
    ShellText options = s.colorsSwitch ? formatCommand("djpeg -scale 8/%ld -colors %ld", {s.scale, s.colors})
                                       : formatCommand("djpeg -scale 8/%ld", {s.scale});
    if (s.grayscale) options += " -grayscale";
    if (s.noSmooth) options += " -nosmooth";
    if (s.onePass) options += " -onepass";
    if (s.fast) options += " -fast";
    if (s.dct == 1) options += " -dct fast";
    if (s.dct == 2) options += " -dct float";
    // Same order as pictureFormatLabels, because the cycle's index picks the entry; an index
    // outside the table adds no switch.
    static constexpr std::array<Literal, 5> formats = {" -bmp", " -gif", " -os2", " -pnm", " -targa"};
    if (s.format >= 0 && s.format < static_cast<long>(formats.size())) options += formats[static_cast<size_t>(s.format)];
    if (s.dither == 1) options += " -dither fs";
    if (s.dither == 2) options += " -dither ordered";
    return options;
}

std::string withExtension(const std::string &destination, std::string_view format) {
    return destination + "." + std::string(format);
}

std::string withoutExtension(const std::string &destination, std::string_view format) {
    // The cut does not look at what it removes: the extension's place.
    const size_t cut = format.size() + 1;
    // With "BMP" the cut is 4, so "out.BMP" becomes "out".
    return destination.size() < cut ? destination : destination.substr(0, destination.size() - cut);
}

DjpegSettings DecompressPage::settings() const {
    using mui::Attr;
    DjpegSettings s;
    s.scale = slide_DjpegScale->getNumber(Attr::Value);
    s.colorsSwitch = check_DjegColors->getNumber(Attr::Selected);
    // Read even while the slider is disabled; djpegOptions ignores it unless colorsSwitch is set.
    s.colors = slide_DjpegColors->getNumber(Attr::Value);
    s.grayscale = grayscale_Djpeg->getNumber(Attr::Selected);
    s.noSmooth = no_SmoothDjpeg->getNumber(Attr::Selected);
    s.onePass = one_PassDjpeg->getNumber(Attr::Selected);
    s.fast = fast_Djpeg->getNumber(Attr::Selected);
    s.dct = cycle_DCTDjpeg->getNumber(Attr::Active);
    s.format = cycle_PicFormat->getNumber(Attr::Active);
    s.dither = cycle_Dither->getNumber(Attr::Active);
    return s;
}

void DecompressPage::layout(mui::Group &page) {
    auto columns = mui::Group::columns(2);
    frame.addFileRows(*columns);
    slide_DjpegScale = addRow(*columns, "Scale: ", std::make_unique<mui::Slider>(1, 16, 8));
    slide_DjpegColors = addRow(*columns, "Reduce colors: ", std::make_unique<mui::Slider>(8, 256, 256));
    page.add(std::move(columns));
    auto switches = makeRow();
    switches->addSpace();
    check_DjegColors = addCheck(*switches, "Colors switch: ", 'c');
    check_DjegExt = addCheck(*switches, "Add extension for image type: ", 'c');
    no_SmoothDjpeg = addCheck(*switches, "No smooth: ", 's');
    switches->addSpace();
    page.add(std::move(switches));
    auto cycles = mui::Group::columns(2);
    cycle_DCTDjpeg = addRow(*cycles, "DCT Method: ", makeCycle(dctMethodLabels, 'm'), 'm');
    cycle_PicFormat = addRow(*cycles, "Picture format: ", makeCycle(pictureFormatLabels, 'f'), 'f');
    cycle_Dither = addRow(*cycles, "Dither: ", makeCycle(ditherLabels, 'd'), 'd');
    page.add(std::move(cycles));
    page.addBar();
    auto row = makeRow();
    row->addSpace();
    grayscale_Djpeg = addCheck(*row, "Gray scale: ", 'y');
    one_PassDjpeg = addCheck(*row, "One pass: ", 'o');
    fast_Djpeg = addCheck(*row, "Fast: ", 'a');
    frame.addMultiFiles(*row);
    row->addSpace();
    page.add(std::move(row));
}

void DecompressPage::connectOptions() {
    using mui::Attr;
    check_DjegColors->notifySetToNotNew(Attr::Selected, slide_DjpegColors, Attr::Disabled);
    // Reaches extensionChanged through the event loop, whether the user or the format cycle below
    // set the checkmark.
    check_DjegExt->notifyReturnIdEvery(Attr::Selected, frame.context().app, kExtensionChanged);
    // BMP puts the extension on; any other format takes it off.
    cycle_PicFormat->notify(Attr::Active,
                            [this](const mui::Value &v) { check_DjegExt->set(Attr::Selected, v.number() == 0); });
    frame.context().handlers->on(kExtensionChanged, [this] { extensionChanged(); });
    slide_DjpegColors->set(Attr::Disabled, check_DjegColors->getNumber(Attr::Selected) == 0);
    check_DjegExt->set(Attr::Selected, false);
}

void DecompressPage::extensionChanged() {
    // After a change from BMP to GIF this is already "GIF", yet the cut still fits ".BMP" because
    // every format label has three letters. A label of another length would break that.
    const std::string format = cycle_PicFormat->activeText();
    const std::string dest = frame.destText();
    frame.destination->set(mui::Attr::Contents, check_DjegExt->getNumber(mui::Attr::Selected)
                                                   ? withExtension(dest, format)
                                                   : withoutExtension(dest, format));
}

void DecompressPage::runSingle() { frame.runToOutfile(djpegOptions(settings())); }

void DecompressPage::runBatch() {
    BatchJob job;
    job.options = djpegOptions(settings());
    const std::string suffix = cycle_PicFormat->activeText();
    job.output = [suffix](const std::string &path) { return path + "." + suffix; };
    job.command = outfileCommand;
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
