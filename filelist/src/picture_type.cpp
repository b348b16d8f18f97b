#include "filelist/picture_type.h"

#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "common/program_identity.h"
#include "file_lock.h"
#include "platform/datatypes.h"
#include "platform/exec.h"
#include "platform/utility.h"

namespace kestrix {

namespace {

constexpr const char *kCjpegTypes[] = {"PBM", "PNM", "PGM", "PPM", "Targa"};
constexpr const char *kDjpegTypes[] = {"JPEG", "JFIF"};

// Every name of the table is compared, over its own length: a type name
// passes when it begins with one of them.
int32_t refusedUnlessListed(const char *typeName, std::span<const char *const> accepted) {
    int32_t result = TRUE;
    if (!typeName) return result;
    for (const char *name : accepted)
        if (Strnicmp(typeName, name, static_cast<int32_t>(std::strlen(name))) == 0) result = FALSE;
    return result;
}

}  // namespace

std::string dtype(BPTR lock) {
    if (!lock) return {};
    // Opened for this detection only; the guards give back the datatype and
    // the library in that order.
    std::unique_ptr<Library, decltype(&CloseLibrary)> datatypesBase(OpenLibrary("datatypes.library", 0),
                                                                   &CloseLibrary);
    if (!datatypesBase) return {};
    std::unique_ptr<DataType, decltype(&ReleaseDataType)> dataType(
        ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock), nullptr), &ReleaseDataType);
    if (!dataType || dataType->dtn_Header->dth_GroupID != GID_PICTURE) return {};
    return std::string(std::string_view(dataType->dtn_Header->dth_Name).substr(0, kTypeNameLength));
}

std::string dtype(const char *file) {
    if (!file || !*file) return {};
    FileLock lock(file, SHARED_LOCK);
    return dtype(lock.get());
}

int32_t get_TypePicForCjpeg(const char *typeName) { return refusedUnlessListed(typeName, kCjpegTypes); }

int32_t get_TypePicForDjpeg(const char *typeName) { return refusedUnlessListed(typeName, kDjpegTypes); }

}  // namespace kestrix
