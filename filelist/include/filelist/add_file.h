// One offered path on its way into a page's list: only an existing file
// (not a directory) goes on; its directory and name are found, its picture
// type detected, and a type the page takes enters the list at its sorted
// place, unless the same file (by its full name, in any case) is there
// already. The status string and the lamp show the way; nothing else is
// shown, whatever happens to the file. The file is locked once, and every
// step works on that lock.
#pragma once

#include <cstdint>
#include <string>

#include "filelist/page_lists.h"
#include "platform/dos.h"

namespace kestrix {

// Takes the path when it names a file: getpathdir, then intypes. 0.
int32_t countobj(const char *path, const PageList &page);
// The full name of the locked file's directory, ending with "/" or ":";
// empty when it has none.
std::string getpathdir(BPTR lock);
// Detects the locked file's type and adds it to the page's list when the
// page takes it; dir is the file's directory (getpathdir). 0.
int32_t intypes(BPTR lock, const std::string &dir, const PageList &page);

}  // namespace kestrix
