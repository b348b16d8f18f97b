#include "front.h"

#include "children.h"
#include "command_line.h"
#include "destination.h"
#include "failure.h"
#include "installed_cjpeg.h"
#include "installed_tool.h"
#include "picture.h"

#include <optional>

namespace cjpeg_front {

using front_support::execInstalled;
using front_support::Failure;

constexpr char kTool[] = "cjpeg";

namespace {

// The installed tool takes over with these arguments. Input the front has
// already read from a pipe (or a named one) reaches it as the copy, on its
// standard input.
[[noreturn]] void handOver(const std::string &installed, const Source &source, const CommandLine &line,
                           std::vector<std::string> rest) {
    if (source.copied()) {
        source.becomeStandardInput();
        if (line.input) rest.pop_back();  // the file comes last
    }
    execInstalled(kTool, installed, rest);
}

}  // namespace

int runFront(const std::vector<std::string> &args) {
    CommandLine line = parseCommandLine(args);
    const std::string installed = front_support::installedTool(kTool);
    if (!line.scale) execInstalled(kTool, installed, args);

    front_support::handleTerminationSignals();
    std::optional<Scale> scale = parseScale(*line.scale);
    std::optional<Source> source;
    std::optional<Failure> unreadable;
    // M = N of a picture the tool reads by itself is the tool without
    // -scale, whatever else it accepts: the usual run asks it nothing.
    if (line.wellFormed && scale && scale->num == scale->den) {
        bool readsItself = false;
        try {
            source = Source::open(line.input);
            readsItself = !isPbm(*source, line.targa);
        } catch (const Failure &failure) {
            unreadable = failure;  // said below, unless the tool gets the line as it stands
        }
        if (readsItself) handOver(installed, *source, line, line.withoutScale);
    }
    if (acceptsScale(installed)) {
        if (source) handOver(installed, *source, line, args);
        execInstalled(kTool, installed, args);
    }
    if (!line.wellFormed) execInstalled(kTool, installed, line.withoutScale);
    if (!scale)
        throw Failure("bad scale \"" + *line.scale + "\": use -scale M/N with M and N from 1 to " +
                      std::to_string(kMaxScaleTerm));
    if (unreadable) throw *unreadable;
    if (!source) source = Source::open(line.input);
    Format format = detectFormat(*source, line.targa);
    Source pnm = asNetpbm(std::move(*source), format);
    Size size = pictureSize(pnm);
    Size scaled = {scaledSide(size.width, *scale), scaledSide(size.height, *scale)};
    if (scaled.width > kMaxJpegSide || scaled.height > kMaxJpegSide)
        throw Failure("Maximum supported image dimension is " + std::to_string(kMaxJpegSide) + " pixels");
    if (line.outfile) checkWritable(*line.outfile);
    return compressScaled(pnm, scaled, installed, line.forScaledInput);
}

}  // namespace cjpeg_front
