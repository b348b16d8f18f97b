// File comments, kept where file managers look for them.
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos_internal.h"

using namespace platform::detail;

extern "C" {

int32_t SetComment(const char *name, const char *comment) {
    if (!name || !comment) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    prepareWrite(name);
    std::string path = expandName(name);
    int result;
    if (*comment) {
        result = setxattr(path.c_str(), kCommentAttribute, comment, std::strlen(comment), 0);
    } else {
        // An empty comment clears it; a file that had none is already clear.
        result = removexattr(path.c_str(), kCommentAttribute);
        if (result != 0 && errno == ENODATA) result = 0;
    }
    if (result == 0) return DOSTRUE;
    setIoErrFromErrno(errno, Access::Write);
    return DOSFALSE;
}

}  // extern "C"
