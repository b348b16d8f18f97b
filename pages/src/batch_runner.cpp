#include "batch_runner.h"

#include <cstdio>

#include "filelist/list_entry.h"
#include "pages/page_frame.h"
#include "pages/pause_clock.h"
#include "common/program_identity.h"
#include "runner/command_runner.h"
#include "toolkit/status_lamp.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"
#include "toolkit/paced_showing.h"
#include "toolkit/string_field.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {
// The final message shows this long before "Finished.".
constexpr std::chrono::milliseconds kFinalMessagePause{2000};
// While the entries go by, the status string, the lamp and the busy pointer
// show their state this often at most: a few times a second is all anyone
// reads, and drawing every entry on a display cost more than starting its
// command.
constexpr std::chrono::milliseconds kShownEvery{250};

std::string formatCount(const char *format, long count) {
    char text[256];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

// The entries in list order, each shown and run; the number gone through.
long runEntries(PageFrame &frame, long total, int32_t asynchrone, mui::String *str_Cmp, const BatchJob &job) {
    mui::PacedShowing paced({str_Cmp, frame.lamp, frame.context().win}, kShownEvery);
    long num = 0;
    for (; num < total; ++num) {
        proc_Connecting(frame.lamp);
        const auto *ent = static_cast<const oListData *>(frame.list->entry(num));
        if (!ent) break;
        const std::string buf_Final = entryFullName(*ent);
        const std::string output = job.output ? job.output(buf_Final) : std::string();
        // An entry whose run would empty its source does not run; its
        // source is left as it is, its comment too.
        const bool refused = frame.wouldEmptySource(buf_Final, output);
        if (job.prepare && !refused) job.prepare(buf_Final);
        str_Cmp->set(mui::Attr::Contents, std::string("Processing: ") + (ent->name ? ent->name : "") + "...");
        const ShellText dst_tampon = job.command(job.options, buf_Final, output);
        proc_StartProcess(frame.lamp);
        {
            WindowAsleep asleep(frame.context());
            if (refused)
                frame.refuseSameFile(dst_tampon, output);
            else
                frame.context().runner->run(dst_tampon, {asynchrone, frame.spec().batchAutoClose, 16384});
        }
        proc_EndProcess(frame.lamp);
    }
    return num;
}

}  // namespace

int32_t runBatch(PageFrame &frame, int32_t asynchrone, mui::String *str_Cmp, const BatchJob &job) {
    const long total = vnumlist(frame.list);
    if (total == 0) {
        // Nothing to run: the start button is disabled while the list is
        // empty, so only a caller of its own gets here.
        str_Cmp->set(mui::Attr::Contents, "0 file(s) to process.");
        return 0;
    }
    // The pacing of the entries is over here: the final message shows on
    // the last entry's state.
    const long num = runEntries(frame, total, asynchrone, str_Cmp, job);
    str_Cmp->set(mui::Attr::Contents, formatCount(frame.spec().batchFinalMessage, num));
    // The final message stays a moment, the window painting but taking no
    // input.
    frame.context().clock->pause(kFinalMessagePause);
    str_Cmp->set(mui::Attr::Contents, "Finished.");
    return 0;
}

}  // namespace kestrix
