/* datatypes: what kind of file a file is.
 *
 * The type is found from the file's content alone, never from its name, and
 * only from its first 64 and last 26 bytes (and its size), so asking is cheap
 * whatever the file's length. The pictures are group GID_PICTURE with the
 * names "JPEG", "PBM", "PGM", "PPM", "PAM", "Targa", "BMP", "GIF", "PNG",
 * "TIFF", "ILBM" and "WEBP"; printable text is group GID_TEXT, named "ascii".
 * Any other file (an empty file, a file of one byte, a directory, a file that
 * cannot be read, anything that is not a regular file) has no datatype.
 */
#ifndef PLATFORM_DATATYPES_H
#define PLATFORM_DATATYPES_H

#include "platform/exec.h"
#include "platform/iffparse.h" /* MAKE_ID */
#include "platform/utility.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Groups */
#define GID_PICTURE MAKE_ID('p', 'i', 'c', 't')
#define GID_TEXT MAKE_ID('t', 'e', 'x', 't')

/* Source types: the handle given to ObtainDataTypeA is a lock. */
#define DTST_FILE 2

/* IoErr when the content is of no known type. */
#define DTERROR_UNKNOWN_DATATYPE 2000

struct DataTypeHeader {
    const char *dth_Name; /* e.g. "JPEG", "Targa", "ascii" */
    uint32_t dth_GroupID; /* GID_PICTURE or GID_TEXT */
    uint32_t dth_ID;      /* the format's own four characters, e.g. 'JPEG', 'TGA ' */
};

struct DataType {
    struct Node dtn_Node; /* ln_Name is the header's name */
    const struct DataTypeHeader *dtn_Header;
    uint32_t dtn_Length; /* the size of this record */
};

/* The datatype of the object behind handle: with DTST_FILE a lock on a file
 * (BPTR cast to APTR). The lock stays the caller's; no tags are looked at.
 * Returns 0 (IoErr tells why) when the file has no datatype. Give the result
 * back with ReleaseDataType. */
struct DataType *ObtainDataTypeA(uint32_t type, APTR handle, const struct TagItem *attrs);
/* Ends the use of a datatype; 0 does nothing. */
void ReleaseDataType(struct DataType *dataType);

#ifdef __cplusplus
}
#endif

#endif
