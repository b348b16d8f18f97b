#include "filelist/picture_type.h"

#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "app/program_identity.h"
#include "filelist/file_lock.h"
#include "platform/datatypes.h"
#include "platform/exec.h"
#include "platform/utility.h"

namespace kestrix {

std::string type_Pic;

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

int32_t dtype(const char *file) {
    type_Pic.clear();
    if (!file || !*file) return 0;
    FileLock lock(file, SHARED_LOCK);
    if (!lock) return 0;
    // Opened for this detection only; the guards give back the datatype, the
    // library and the lock in that order.
    std::unique_ptr<Library, decltype(&CloseLibrary)> datatypesBase(OpenLibrary("datatypes.library", 0),
                                                                   &CloseLibrary);
    if (!datatypesBase) return 0;
    std::unique_ptr<DataType, decltype(&ReleaseDataType)> dataType(
        ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock.get()), nullptr), &ReleaseDataType);
    if (dataType && dataType->dtn_Header->dth_GroupID == GID_PICTURE)
        type_Pic = std::string_view(dataType->dtn_Header->dth_Name).substr(0, kTypeNameLength);
    return 0;
}

int32_t get_TypePicForCjpeg(const char *typeName) { return refusedUnlessListed(typeName, kCjpegTypes); }

int32_t get_TypePicForDjpeg(const char *typeName) { return refusedUnlessListed(typeName, kDjpegTypes); }

}  // namespace kestrix
