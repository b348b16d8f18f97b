// What the platform shows on screen is drawn here: the toolkit registers
// these views with the platform while the application exists.
#pragma once

namespace mui {

inline constexpr const char *kSleepProperty = "kestrixSleeping";
inline constexpr const char *kConsoleProperty = "kestrixConsole";

void registerPlatformViews();
void unregisterPlatformViews();

}  // namespace mui
