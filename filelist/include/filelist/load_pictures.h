// The " Load pictures" menu item: files chosen in a file requester go into
// the showing page's list (countobj), while the page is in multi-file mode.
// The requester opens where the last successful one left off (drawer,
// pattern and the last file chosen), for as long as the program runs.
#pragma once

#include <cstdint>
#include <string>

namespace kestrix {

class PageLists;

// Where the last successful requester left off, for as long as the program
// runs: empty at start, kept whole.
struct RequesterMemory {
    std::string drawer, file, pattern;
};

// Into the showing page of lists, from a requester that opens where last
// says and leaves last where it ends. Without a target page it only says
// that the multi-file mode is needed; a cancelled requester says "Operation
// aborted !". The application is iconified while the requester shows. Ends
// with the list's size in the count display. Returns 0.
int32_t loadPictures(const PageLists &lists, RequesterMemory &last);

}  // namespace kestrix
