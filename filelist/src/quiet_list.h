// A list in quiet mode for a scope: changes made meanwhile are not drawn,
// and the list is drawn once when the last scope ends (quiet mode nests).
#pragma once

#include "toolkit/list.h"

namespace kestrix {

class QuietList {
public:
    explicit QuietList(mui::List &list) : list_(list) { list_.set(mui::Attr::Quiet, true); }
    ~QuietList() { list_.set(mui::Attr::Quiet, false); }
    QuietList(const QuietList &) = delete;
    QuietList &operator=(const QuietList &) = delete;

private:
    mui::List &list_;
};

}  // namespace kestrix
