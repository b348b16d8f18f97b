// The program's own file and directory.
#pragma once

#include <string>

namespace kestrix {

// Cuts path down to its directory part, keeping the last "/"; a path without
// one gives the empty text. A colon is an ordinary character.
std::string &getpath(std::string &path);

// The full name of the program file (program directory joined with the name
// it was started under), however long; empty when either cannot be known.
std::string getprogname();

// current_Dir, my_prefs and my_Guide from the program's own file.
void findProgramDirectory();

}  // namespace kestrix
