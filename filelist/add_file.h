// One offered path on its way into a page's list: only an existing file
// (not a directory) goes on; its directory and name are found, its picture
// type detected, and a type the page takes enters the list at its sorted
// place, unless the same file (by its full name, in any case) is there
// already. The status string and the lamp show the way; nothing else is
// shown, whatever happens to the file.
#pragma once

#include <cstdint>
#include <string>

#include "filelist/page_lists.h"

namespace kestrix {

// The directory of the file getpathdir looked at last, ending with "/" or
// ":" (empty when it found none).
extern std::string pic_Dir;

// Takes the path when it names a file: getpathdir, then intypes. 0.
int32_t countobj(const char *path, const PageList &page);
// Sets pic_Dir to the full name of the file's directory. 0.
int32_t getpathdir(const char *path);
// Detects the file's type and adds it to the page's list when the page takes
// it; the file's directory is pic_Dir. 0.
int32_t intypes(const char *path, const PageList &page);

}  // namespace kestrix
