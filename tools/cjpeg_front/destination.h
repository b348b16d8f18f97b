// The file a scaled run writes, checked before the work starts: a folder that
// cannot be written fails as cjpeg's own open of the file would, with the
// reason.
#pragma once

#include <string>

namespace cjpeg_front {

// Failure ("can't open FILE: Permission denied") when file could neither be
// written nor made. Makes and changes nothing.
void checkWritable(const std::string &file);

}  // namespace cjpeg_front
