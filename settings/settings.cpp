#include "settings/settings.h"

namespace kestrix {

// The pages' gadgets do not exist yet: there is nothing to load or save.
int p_LoadPrefs(const std::string &) { return 0; }
int p_SavePrefs(const std::string &) { return 0; }

}  // namespace kestrix
