#include "front.h"

#include "children.h"
#include "command_line.h"
#include "destination.h"
#include "failure.h"
#include "installed_cjpeg.h"
#include "installed_tool.h"
#include "picture.h"

namespace cjpeg_front {

using front_support::execInstalled;
using front_support::Failure;

constexpr char kTool[] = "cjpeg";

int runFront(const std::vector<std::string> &args) {
    CommandLine line = parseCommandLine(args);
    const std::string installed = front_support::installedTool(kTool);
    if (!line.scale) execInstalled(kTool, installed, args);

    front_support::handleTerminationSignals();
    if (acceptsScale(installed)) execInstalled(kTool, installed, args);
    if (!line.wellFormed) execInstalled(kTool, installed, line.withoutScale);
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
        execInstalled(kTool, installed, rest);
    }
    Format format = detectFormat(source, line.targa);
    Source pnm = asNetpbm(std::move(source), format);
    Size size = pictureSize(pnm);
    Size scaled = {scaledSide(size.width, *scale), scaledSide(size.height, *scale)};
    if (scaled.width > kMaxJpegSide || scaled.height > kMaxJpegSide)
        throw Failure("Maximum supported image dimension is " + std::to_string(kMaxJpegSide) + " pixels");
    if (line.outfile) checkWritable(*line.outfile);
    return compressScaled(pnm, scaled, installed, line.forScaledInput);
}

}  // namespace cjpeg_front
