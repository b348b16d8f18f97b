/*
 * Decides, for one command line, whether the installed tool takes over or the picture is scaled
 * here. Each execInstalled call replaces the process or throws, so the code after one runs only
 * when its condition was false; that is why line.scale can be dereferenced after the first test.
 * The scaled path opens the input, decodes it where needed, measures it and returns the exit
 * status of the scaling pipeline.
 */
#include "front.h"

#include <unistd.h>

#include <cstdlib>

#include "children.h"
#include "command_line.h"
#include "failure.h"
#include "installed_cjpeg.h"
#include "picture.h"

namespace cjpeg_front {
namespace {

std::string searchPath() {
    if (const char *path = std::getenv("PATH")) return path;
    std::string fallback(confstr(_CS_PATH, nullptr, 0), '\0');
    confstr(_CS_PATH, fallback.data(), fallback.size());
    fallback.pop_back();  // its terminator
    return fallback;
}

}  // namespace

int runFront(const std::vector<std::string> &args) {
    CommandLine line = parseCommandLine(args);
    std::optional<std::string> installed = findInstalledCjpeg(searchPath(), selfId());
    if (!installed)
        throw Failure("the installed cjpeg is not on PATH (Debian package libjpeg-turbo-progs)");
    if (!line.scale) execInstalled(*installed, args);

    // Must come before acceptsScale, which starts the first child. An exec resets caught signals
    // to their default, so a tool that takes over below does not inherit the handler.
    handleTerminationSignals();
    if (acceptsScale(*installed)) execInstalled(*installed, args);
    if (!line.wellFormed) execInstalled(*installed, line.withoutScale);
    std::optional<Scale> scale = parseScale(*line.scale);
    if (!scale)
        throw Failure("bad scale \"" + *line.scale + "\": use -scale M/N with M and N from 1 to " +
                      std::to_string(kMaxScaleTerm));

    Source source = Source::open(line.input);
    if (scale->num == scale->den && !isPbm(source, line.targa)) {
        // Input already read from a pipe (or a named one) reaches the tool
        // as the copy, on its standard input.
        std::vector<std::string> rest = line.withoutScale;
        if (source.copied()) {
            source.becomeStandardInput();
            if (line.input) rest.pop_back();  // the file comes last
        }
        execInstalled(*installed, rest);
    }
    Format format = detectFormat(source, line.targa);
    Source pnm = asNetpbm(std::move(source), format);
    Size size = pictureSize(pnm);
    // A side of 101 at 3/8 becomes (303 + 7) / 8 = 38.
    Size scaled = {scaledSide(size.width, *scale), scaledSide(size.height, *scale)};
    if (scaled.width > kMaxJpegSide || scaled.height > kMaxJpegSide)
        throw Failure("Maximum supported image dimension is " + std::to_string(kMaxJpegSide) + " pixels");
    return compressScaled(pnm, scaled, *installed, line.forScaledInput);
}

}  // namespace cjpeg_front
