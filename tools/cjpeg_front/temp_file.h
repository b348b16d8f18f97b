// Temporary files without a name: made in $TMPDIR (else /tmp) and gone when
// their descriptor closes, whichever way the front ends, even by SIGKILL.
#pragma once

#include "failure.h"

namespace cjpeg_front {

// Readable and writable. Failure when no such file can be made.
front_support::Fd makeTempFile();

}  // namespace cjpeg_front
