// The result of a run that writes over a file it reads: a new file beside
// the file the destination leads to (symbolic links followed, so a link stays
// a link), which takes that file's place in one step once it is complete.
// Until then, and whenever the run fails or a termination signal ends the
// front, the file stays as it was and nothing is left beside it.
//
// Where the file has other hard links, they keep the old contents: the
// rename gives the destination's name a file of its own.
#pragma once

#include <sys/stat.h>

#include <string>

#include "children.h"
#include "failure.h"

namespace jpegtran_front {

class Replacement {
public:
    // Unnamed: a file without a name until the commit (nothing to clean up,
    // whatever ends the front); where the file system has none of those, a
    // hidden name beside the file, removed on every way out.
    enum class Kind { Unnamed, Named };

    // stoppedMessage: the line a termination signal shows while the
    // replacement is pending. Failure when the destination leads to no file
    // or nothing can be made beside it.
    Replacement(const std::string &destination, std::string stoppedMessage, Kind kind = Kind::Unnamed);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // Where the new contents go.
    int fd() const { return file_.get(); }
    // Gives it the old file's mode and, where permitted, owner and group,
    // writes it through to the disk, renames it over the file and writes the
    // folder's entry through. Failure: the file stays as it was.
    void commit();

private:
    void makeNamed();
    // Gives the unnamed file its hidden name; false with errno set.
    bool linkUnnamed();

    std::string target_, name_;  // the file the destination leads to, and its name in folder_
    front_support::Fd folder_, file_;
    struct stat old_ {};
    std::string hidden_;  // the new file's name while it has one
    std::string stoppedMessage_;
    front_support::OnTermination onTermination_;
};

}  // namespace jpegtran_front
