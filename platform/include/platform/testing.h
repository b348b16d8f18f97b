// What tests may change in the platform. Only the C++ API reaches these:
// no environment variable or argument does.
#ifndef PLATFORM_TESTING_H
#define PLATFORM_TESTING_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::testing {

// Makes OpenLibrary of this built-in library fail (or work again).
void failLibraryOpen(std::string_view name, bool fail);
// Every library event, as ("open"|"close"|"expunge"|"load"|"unload", name).
void setLibraryTrace(std::function<void(std::string_view event, std::string_view name)> trace);
// Moves the program directory (and so PROGDIR: and LIBS:); empty restores it.
void setProgramDir(const std::string &dir);
// Every read the datatypes service makes of a file, as (offset, length).
void setDatatypesReadTrace(std::function<void(std::int64_t offset, std::int64_t length)> trace);
// Every lock taken by name (Lock), with the name asked for.
void setLockTrace(std::function<void(std::string_view name)> trace);
// Restores every change above.
void reset();

}  // namespace platform::testing

#endif
