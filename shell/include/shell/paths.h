// The program's own file and directory, and the files named after them.
#pragma once

#include <cstddef>
#include <string>

#include "common/program.h"

namespace kestrix {

inline constexpr const char *kEnvPrefs = "ENV:Kestrix.prefs";

// Capacities of the names made from the program directory. The program's
// own path and name have none: nothing of them is cut.
inline constexpr size_t kPrefsNameSize = 512;
inline constexpr size_t kGuideNameSize = 300;

// Cuts path down to its directory part, keeping the last "/"; a path without
// one gives the empty text. A colon is an ordinary character.
std::string &getpath(std::string &path);

// The full name of the program file (program directory joined with the name
// it was started under), however long; empty when either cannot be known.
std::string getprogname();

// The settings and guide names in the directory; a directory shorter than two
// characters, or a name that would not fit its capacity, gives no name.
ProgramFiles programFiles(const std::string &current_Dir);

// The program directory, from the program's own file, and its files.
ProgramFiles findProgramDirectory();

}  // namespace kestrix
