// The dos layer's file handle, shared by plain files and consoles.
#pragma once

#include "platform/exec.h"

namespace platform::detail {

struct ConsoleHandle;  // defined by the console service
struct Replacement;    // defined by dos_replace.cpp

struct FileHandle {
    int fd = -1;                        // a plain file
    ConsoleHandle *console = nullptr;   // or a console window
    Replacement *replacement = nullptr; // a plain file of OpenReplacement: what it replaces
};

inline BPTR toBptr(FileHandle *fh) { return reinterpret_cast<BPTR>(fh); }
inline FileHandle *fromBptr(BPTR b) { return reinterpret_cast<FileHandle *>(b); }

// The console service, called by the dos layer for names beginning "CON:".
// consoleOpen gets the whole specification; 0 when it is not valid.
ConsoleHandle *consoleOpen(const char *spec);
int32_t consoleClose(ConsoleHandle *console);
int32_t consoleRead(ConsoleHandle *console, void *buffer, int32_t length);
int32_t consoleWrite(ConsoleHandle *console, const void *buffer, int32_t length);

// Deletes the new file of an OpenReplacement handle and forgets what it was
// to replace; the handle itself stays, for Close.
void discardReplacement(FileHandle *fh);

}  // namespace platform::detail
