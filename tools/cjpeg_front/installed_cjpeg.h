// What the front needs to know of the installed cjpeg, and where it keeps
// what it learnt so that the tool is asked once, not on every run.
#pragma once

#include <optional>
#include <string>

namespace cjpeg_front {

// The tool's usage text lists -scale: it scales by itself. Asked of the tool
// itself only when the answer file holds nothing for this program file as it
// is now (its path, device, inode, size and modification time); the answer is
// then put there.
bool acceptsScale(const std::string &installed);

// Where the answers are kept: $XDG_CACHE_HOME/kestrix/cjpeg-front (else
// $HOME/.cache/...); nullopt when there is no home to put it in.
std::optional<std::string> answerFile();

}  // namespace cjpeg_front
