// Placeholder until the console service lands: no console can be opened.
#include "filehandle.h"

namespace platform::detail {
ConsoleHandle *consoleOpen(const char *) { return nullptr; }
int32_t consoleClose(ConsoleHandle *) { return 0; }
int32_t consoleRead(ConsoleHandle *, void *, int32_t) { return -1; }
int32_t consoleWrite(ConsoleHandle *, const void *, int32_t) { return -1; }
}  // namespace platform::detail
