// The output console a started command gets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrix {

inline constexpr size_t kConsoleSpecSize = 128;

// The file part of a command line: the text after its last "/" or ":", or the
// whole line when it has neither.
std::string_view commandFilePart(std::string_view commandLine);

// The console specification for a command: the closing console
// (20/20, AUTO/CLOSE) or the waiting one (0/0, AUTO/CLOSE/WAIT), titled with
// the program, the platform and the command's file part, its names shown as
// they are (without the shell's escapes). At most
// kConsoleSpecSize characters: a longer title is shortened so that the
// options always survive.
std::string outputConsoleSpec(std::string_view commandLine, bool autoClose);

}  // namespace kestrix
