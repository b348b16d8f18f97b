#include "pages/compress_page.h"

#include "pages/batch_runner.h"
#include "pages/page_gadgets.h"
#include "platform/dos.h"
#include "bounded_text.h"

namespace kestrix {

ShellText cjpegOptions(const CjpegSettings &s) {
    // The scale is the divisor under 8: 8 keeps the size, 16 gives 8/16, half of it. A smoothing
    // of 0 leaves the option out.
    ShellText options = s.smooth > 0
                            ? formatCommand("cjpeg -quality %ld -scale 8/%ld -smooth %ld", {s.quality, s.scale, s.smooth})
                            : formatCommand("cjpeg -quality %ld -scale 8/%ld", {s.quality, s.scale});
    if (s.grayscale) options += " -grayscale";
    if (s.optimize) options += " -optimize";
    if (s.progressive) options += " -progressive";
    if (s.targa) options += " -targa";
    // Method 0 adds nothing, which leaves the choice to cjpeg's own default.
    if (s.dct == 1) options += " -dct fast";
    if (s.dct == 2) options += " -dct float";
    return options;
}

std::string compressComment(const ShellText &options) {
    // A full set of options does not fit: with quality 100, scale 16, smoothing 100 and every box
    // checked, the bound of 80 is reached within " -progressive".
    return std::string(boundedText("Kestrix : " + options.str(), 80));
}

CjpegSettings CompressPage::settings() const {
    using mui::Attr;
    CjpegSettings s;
    s.quality = slide_CjpegQuality->getNumber(Attr::Value);
    s.scale = slide_CjpegScale->getNumber(Attr::Value);
    s.smooth = slide_CjpegSmooth->getNumber(Attr::Value);
    s.dct = cycle_DCTMethod->getNumber(Attr::Active);
    s.grayscale = grayscale_Cjpeg->getNumber(Attr::Selected);
    s.optimize = optimize_Cjpeg->getNumber(Attr::Selected);
    s.progressive = progressive_Cjpeg->getNumber(Attr::Selected);
    s.targa = targa_Cjpeg->getNumber(Attr::Selected);
    return s;
}

void CompressPage::layout(mui::Group &page) {
    auto columns = mui::Group::columns(2);
    frame.addFileRows(*columns);
    slide_CjpegQuality = addRow(*columns, "Quality: ", std::make_unique<mui::Slider>(0, 100, 85));
    slide_CjpegScale = addRow(*columns, "Scale: ", std::make_unique<mui::Slider>(1, 16, 8));
    slide_CjpegSmooth = addRow(*columns, "Smoothing: ", std::make_unique<mui::Slider>(0, 100, 0));
    cycle_DCTMethod = addRow(*columns, "DCT Method: ", makeCycle(dctMethodLabels, 'm'), 'm');
    page.add(std::move(columns));
    page.addBar();
    auto row = makeRow();
    row->addSpace();
    grayscale_Cjpeg = addCheck(*row, "Gray scale: ", 'g');
    optimize_Cjpeg = addCheck(*row, "Optimize: ", 'o');
    progressive_Cjpeg = addCheck(*row, "Progressive: ", 'p');
    targa_Cjpeg = addCheck(*row, "Force Targa: ", 't');
    frame.addMultiFiles(*row);
    row->addSpace();
    page.add(std::move(row));
}

void CompressPage::runSingle() { frame.runToOutfile(cjpegOptions(settings())); }

void CompressPage::runBatch() {
    BatchJob job;
    job.options = cjpegOptions(settings());
    const std::string comment = compressComment(job.options);
    job.prepare = [comment](const std::string &path) {
        // A file system without comments: the batch goes on without one.
        SetComment(path.c_str(), comment.c_str());
    };
    job.output = [](const std::string &path) { return path + ".JPEG"; };
    job.command = outfileCommand;
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
