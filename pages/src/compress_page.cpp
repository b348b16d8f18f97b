#include "pages/compress_page.h"

#include "batch_runner.h"
#include "platform/dos.h"
#include "common/bounded_text.h"

namespace kestrix {

std::string compressComment(const ShellText &options) {
    return std::string(boundedText("Kestrix : " + options.str(), 80));
}

void CompressPage::runSingle() { frame.runToOutfile(optionText()); }

void CompressPage::runBatch() {
    BatchJob job;
    job.options = optionText();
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
