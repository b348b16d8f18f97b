// Loading and saving the settings: the values of 54 gadgets, kept by
// preferences.library under the ID "JPEG" in an IFF file.
#pragma once

#include <string>

namespace mui {
class Gauge;
}

namespace kestrix {

class ToolPages;

// The gadgets the settings move, and the splash window's gauge that shows a
// load; the shell gives them once the window is built (null: nothing to load
// or save).
void setSettingsGadgets(ToolPages *pages, mui::Gauge *gauge);

// Each takes the file name and returns 0; neither reports a failure. A file
// that is missing or cannot be read changes nothing; what a damaged file
// still holds is applied. A save creates a missing file and replaces one it
// can read; one that is there but cannot be read it leaves alone.
int p_LoadPrefs(const std::string &preffile);
int p_SavePrefs(const std::string &preffile);

// Whether there is a settings file of that name to read: a plain file. A
// FIFO, socket, device or directory there counts as no file.
bool settingsFileExists(const std::string &preffile);

// Moves the splash gauge to value (per cent).
void gau(mui::Gauge *gauge, long value);

// A number as the settings read it: blanks skipped, an optional minus, the
// decimal digits; no number gives 0.
long settingsNumber(const char *text);

}  // namespace kestrix
