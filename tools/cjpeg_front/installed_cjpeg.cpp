#include "installed_cjpeg.h"

#include <fcntl.h>

#include "children.h"
#include "failure.h"

namespace cjpeg_front {

using front_support::Fd;
using front_support::Finished;

bool acceptsScale(const std::string &installed) {
    Fd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    // An unknown switch: every cjpeg answers with its usage text.
    Finished usage = front_support::runToEnd(installed, {"cjpeg", "-h"}, nothing.get());
    return (usage.out + usage.err).find("-scale") != std::string::npos;
}

}  // namespace cjpeg_front
