// The platform's console windows register here once they are built.
#include "toolkit/platform_views.h"

namespace mui {
void registerPlatformViews() {}
void unregisterPlatformViews() {}
}  // namespace mui
