// The chunk IDs of a preferences file.
#pragma once

#include "platform/iffparse.h"

namespace prefs {

constexpr uint32_t kIdPref = MAKE_ID('P', 'R', 'E', 'F');
constexpr uint32_t kIdPrhd = MAKE_ID('P', 'R', 'H', 'D');

// The IDs of IFF's chunks that hold chunks.
inline bool isContainerId(uint32_t id) { return id == ID_FORM || id == ID_LIST || id == ID_CAT || id == ID_PROP; }

// A group can be a chunk of its own only under an ID that IFF allows for a
// plain chunk: four printable characters, and none of the container IDs,
// which a reader would take for a nested FORM, LIST, CAT or PROP.
inline bool writableGroupId(uint32_t id) { return GoodID(id) && !isContainerId(id); }

}  // namespace prefs
