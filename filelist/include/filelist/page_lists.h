// The pages' file lists as adding files sees them: each page gives its
// multi-file state, its list and the gadgets that show the progress, and
// which picture types it takes. Files always go to the showing page, and
// only while that page is in multi-file mode.
#pragma once

#include <cstdint>
#include <vector>

namespace mui {
class List;
class Object;
}  // namespace mui

namespace kestrix {

struct Program;

struct PageList {
    const int32_t *sel = nullptr;      // the page's multi-file state: 1 on, 0 off
    mui::List *list = nullptr;
    mui::Object *status = nullptr;     // the status string
    mui::Object *lamp = nullptr;
    mui::Object *count = nullptr;      // the count display
    // get_TypePicForCjpeg or get_TypePicForDjpeg: TRUE refuses a type name.
    int32_t (*refusesType)(const char *typeName) = nullptr;
};

// The pages' lists in tab order, with the program whose showing tab they
// follow.
class PageLists {
public:
    PageLists(const Program &program, std::vector<PageList> pages);

    // The page files go to: the showing tab (sel_Page) when its multi-file
    // state is 1, chosen anew at every call; null when there is none.
    const PageList *targetPage() const;

private:
    const Program &program_;
    std::vector<PageList> pages_;
};

}  // namespace kestrix
