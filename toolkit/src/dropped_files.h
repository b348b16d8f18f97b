// Files dropped from a file manager: the text/uri-list it sends, read as the
// bytes it encodes. A file name here is bytes, not text (a name from an old
// archive or a memory card may be Latin-1, or no encoding at all), so the
// path of a dropped file never passes through a text conversion, which could
// not hold it.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QByteArray;

namespace mui {

// The local files of a text/uri-list, in its order, each path percent-decoded
// to its bytes. Only file URIs count; one with a host is taken as Qt takes
// it ("//host/path"); one whose path holds a zero byte names no file.
std::vector<std::string> localPathsOfUriList(const QByteArray &uriList);

// A dropped path as its directory (ending with "/") and its name; slashes at
// its end do not count.
std::pair<std::string, std::string> directoryAndName(std::string path);

}  // namespace mui
