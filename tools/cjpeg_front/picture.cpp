#include "picture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "children.h"
#include "temp_file.h"

namespace cjpeg_front {

using front_support::errorText;
using front_support::Failure;
using front_support::Fd;
using front_support::Finished;
using front_support::readAll;
using front_support::runToEnd;
using front_support::startChild;
using front_support::waitChild;

namespace {

// A netpbm step that failed, in the tool's words: what cjpeg would say,
// then the program's own message without its name.
std::string failureOf(const std::string &program, const Finished &run, const std::string &what) {
    // Joins the non-empty lines with "; ": "pamscale: a", an empty line and "b" give what + " (a;
    // b)".
    std::string detail, line;
    std::istringstream lines(run.err);
    while (std::getline(lines, line)) {
        if (line.starts_with(program + ": ")) line.erase(0, program.size() + 2);
        if (!line.empty()) detail += (detail.empty() ? "" : "; ") + line;
    }
    return detail.empty() ? what : what + " (" + detail + ")";
}

void copyAll(int from, int to, const std::string &name) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Failure("can't read " + name + ": " + errorText(errno));
        if (n == 0) return;
        // write may take only part of the block, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw Failure("can't write a temporary file: " + errorText(errno));
            done += w;
        }
    }
}

struct Decoder {
    Format format;
    const char *program;
    const char *unreadable;  // cjpeg's words for a picture it can't read
};
constexpr Decoder kDecoders[] = {
    {Format::Targa, "tgatoppm", "Invalid or unsupported Targa file"},
    {Format::Bmp, "bmptopnm", "Invalid or unsupported BMP file"},
    {Format::Gif, "giftopnm", "Invalid or unsupported GIF file"},
};

}  // namespace

Source Source::open(const std::optional<std::string> &file) {
    std::string name = file ? *file : "standard input";
    Fd owned;
    int fd = STDIN_FILENO;
    if (file) {
        owned = Fd(::open(file->c_str(), O_RDONLY | O_CLOEXEC));
        if (!owned) throw Failure("can't open " + *file + ": " + errorText(errno));
        fd = owned.get();
    }
    // lseek fails on a pipe, which selects the copy below. On a seekable standard input the offset
    // need not be 0, since an earlier reader may have advanced it; the picture starts there, and
    // rewind and peek keep to it.
    off_t start = lseek(fd, 0, SEEK_CUR);
    if (start >= 0) return Source(std::move(owned), fd, start, name, false);
    Fd copy = makeTempFile();
    copyAll(fd, copy.get(), name);
    int copyFd = copy.get();
    return Source(std::move(copy), copyFd, 0, name, true);
}

Source Source::ofTempFile(Fd fd) {
    // Read before the move: function arguments have no fixed order of evaluation, and a moved-from
    // Fd returns -1.
    int raw = fd.get();
    return Source(std::move(fd), raw, 0, "the decoded picture", false);
}

void Source::rewind() const {
    if (lseek(fd_, start_, SEEK_SET) < 0) throw Failure("can't read " + name_ + ": " + errorText(errno));
}

std::string Source::peek(size_t count) const {
    std::string bytes(count, '\0');
    ssize_t n;
    // pread leaves the shared offset alone, so a tool that later inherits standard input still
    // finds it at the picture's start. A shorter input gives a shorter string, and an empty one an
    // empty string.
    do n = pread(fd_, bytes.data(), count, start_);
    while (n < 0 && errno == EINTR);
    if (n < 0) throw Failure("can't read " + name_ + ": " + errorText(errno));
    bytes.resize(size_t(n));
    return bytes;
}

void Source::becomeStandardInput() const {
    // dup2 leaves close-on-exec off on the new descriptor, so standard input survives the exec
    // although the original descriptor is closed by it.
    if (fd_ != STDIN_FILENO && dup2(fd_, STDIN_FILENO) < 0)
        throw Failure("can't read " + name_ + ": " + errorText(errno));
    if (lseek(STDIN_FILENO, start_, SEEK_SET) < 0) throw Failure("can't read " + name_ + ": " + errorText(errno));
}

bool isPbm(const Source &source, bool forceTarga) {
    std::string head = source.peek(2);
    return !forceTarga && head.size() == 2 && head[0] == 'P' && (head[1] == '1' || head[1] == '4');
}

Format detectFormat(const Source &source, bool forceTarga) {
    // With -targa the first bytes are not looked at, so even data that begins with "P4" goes to
    // the Targa decoder.
    if (forceTarga) return Format::Targa;
    std::string head = source.peek(1);
    if (head.empty()) throw Failure("Empty input file");
    switch (head[0]) {
        case 'P': return isPbm(source, false) ? Format::Pbm : Format::Pnm;
        case '\0': return Format::Targa;
        case 'B': return Format::Bmp;
        case 'G': return Format::Gif;
        default: throw Failure("Unrecognized input file format --- perhaps you need -targa");
    }
}

Source asNetpbm(Source source, Format format) {
    for (const Decoder &d : kDecoders) {
        if (d.format != format) continue;
        Fd decoded = makeTempFile();
        source.rewind();
        Finished run = runToEnd(d.program, {d.program, "-quiet"}, source.fd(), decoded.get());
        if (!run.succeeded()) throw Failure(failureOf(d.program, run, d.unreadable));
        return Source::ofTempFile(std::move(decoded));
    }
    // Pnm and Pbm have no entry in kDecoders and pass through unchanged, keeping their start
    // offset.
    return source;
}

Size pictureSize(const Source &pnm) {
    pnm.rewind();
    Finished run = runToEnd("pamfile", {"pamfile", "-quiet", "-size"}, pnm.fd());
    Size size;
    std::istringstream numbers(run.out);
    // Reads the first two numbers of the output as width and height; missing numbers or a side
    // below 1 count as an unreadable picture, even if the program exited with 0.
    if (!run.succeeded() || !(numbers >> size.width >> size.height) || size.width <= 0 || size.height <= 0)
        throw Failure(failureOf("pamfile", run, "Invalid or unsupported PNM file"));
    return size;
}

int compressScaled(const Source &pnm, Size size, const std::string &installed,
                   const std::vector<std::string> &switches) {
    int ends[2];
    // Close-on-exec keeps stray pipe ends out of the children; each gets just the end that
    // startChild duplicates onto its standard input or output.
    if (pipe2(ends, O_CLOEXEC) != 0) throw Failure("can't make a pipe: " + errorText(errno));
    Fd readEnd(ends[0]), writeEnd(ends[1]);
    Fd messages(memfd_create("cjpeg-capture", MFD_CLOEXEC));
    if (!messages) throw Failure("can't capture messages: " + errorText(errno));

    pnm.rewind();
    pid_t scaler = startChild("pamscale",
                              {"pamscale", "-quiet", "-width", std::to_string(size.width), "-height",
                               std::to_string(size.height)},
                              {pnm.fd(), writeEnd.get(), messages.get()});
    // While the front held a write end, the tool would never see the end of its input, and the
    // wait below would not return.
    writeEnd.reset();
    std::vector<std::string> argv = {"cjpeg"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    pid_t tool;
    try {
        tool = startChild(installed, argv, {readEnd.get(), -1, -1});
    } catch (...) {
        // Without a tool the scaler has no use, so it is ended and reaped before the failure goes
        // on to the caller.
        kill(scaler, SIGKILL);
        waitChild(scaler);
        throw;
    }
    // Leaves the tool as the sole reader: if it quits early, the scaler's next write raises
    // SIGPIPE instead of blocking on a full pipe.
    readEnd.reset();

    int toolStatus = waitChild(tool);
    // Braced initialisers are evaluated left to right, so the messages are read after the scaler
    // has ended and are complete.
    Finished scaled{waitChild(scaler), {}, readAll(messages.get())};
    // The tool has spoken for itself (an unreadable picture makes it say
    // "Premature end of input file"); the scaler's message would only repeat it.
    if (!WIFEXITED(toolStatus)) return 128 + WTERMSIG(toolStatus);
    if (WEXITSTATUS(toolStatus) != 0) return WEXITSTATUS(toolStatus);
    // Checked only once the tool has succeeded, because a tool that stops early can itself make
    // the scaler fail through SIGPIPE.
    if (!scaled.succeeded()) throw Failure(failureOf("pamscale", scaled, "The picture could not be scaled"));
    return 0;
}

}  // namespace cjpeg_front
