// The preferences file: one FORM of type PREF holding a PRHD header chunk and
// one chunk per ID group (prefs_writer.cpp, prefs_reader.cpp).
#pragma once

#include "iff_ids.h"
#include "prefs_types.h"

namespace prefs {

void writePrefsFile(Library *lib, PrefsHandle *handle, const char *fileName);
void readPrefsFile(Library *lib, PrefsHandle *handle, const char *fileName);

}  // namespace prefs
