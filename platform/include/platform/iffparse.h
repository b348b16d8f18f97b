/* iffparse: reading and writing IFF-85 files over dos file handles.
 *
 * The usual sequence: AllocIFF, set iff_Stream to a dos file handle,
 * InitIFFasDOS, OpenIFF in read or write mode; then ParseIFF, CurrentChunk and
 * ReadChunkBytes to read, or PushChunk, WriteChunkBytes and PopChunk to write;
 * CloseIFF, close the file, FreeIFF. The file handle stays the caller's.
 *
 * Reading never hands out bytes beyond the current chunk's body, and a chunk
 * that does not fit inside its parent (or, for a plain chunk, inside the
 * file) is reported as IFFERR_MANGLED rather than entered; a FORM, LIST, CAT
 * or PROP cut short is entered, and each chunk in it checked. Writing buffers
 * its output; the outermost PopChunk writes everything out and reports
 * whether that worked.
 */
#ifndef PLATFORM_IFFPARSE_H
#define PLATFORM_IFFPARSE_H

#include "platform/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAKE_ID(a, b, c, d) \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))

#define ID_FORM MAKE_ID('F', 'O', 'R', 'M')
#define ID_LIST MAKE_ID('L', 'I', 'S', 'T')
#define ID_CAT MAKE_ID('C', 'A', 'T', ' ')
#define ID_PROP MAKE_ID('P', 'R', 'O', 'P')
#define ID_NULL MAKE_ID(' ', ' ', ' ', ' ')

struct IFFHandle {
    BPTR iff_Stream;    /* the dos file handle, set by the caller */
    uint32_t iff_Flags; /* IFFF_READ or IFFF_WRITE, plus the seek flags */
    int32_t iff_Depth;  /* number of open contexts */
};

#define IFFF_READ 0L
#define IFFF_WRITE 1L
#define IFFF_RWBITS (IFFF_READ | IFFF_WRITE)
#define IFFF_FSEEK (1L << 1) /* the stream can seek forwards */
#define IFFF_RSEEK (1L << 2) /* the stream can seek backwards */

/* One open chunk. cn_Scan counts the body bytes read or written so far (for
 * FORM, LIST, CAT and PROP the 4-byte type included). */
struct ContextNode {
    struct Node cn_Node;
    uint32_t cn_ID;
    uint32_t cn_Type; /* a group's own type; for a plain chunk, its FORM's type */
    int32_t cn_Size;  /* body length, or IFFSIZE_UNKNOWN while writing */
    int32_t cn_Scan;
};

/* Results. 0 is success. */
#define IFFERR_EOF (-1)     /* the outermost chunk has ended */
#define IFFERR_EOC (-2)     /* the current chunk has ended */
#define IFFERR_NOSCOPE (-3) /* no open chunk */
#define IFFERR_NOMEM (-4)
#define IFFERR_READ (-5)
#define IFFERR_WRITE (-6)
#define IFFERR_SEEK (-7)
#define IFFERR_MANGLED (-8) /* sizes that do not fit, a cut-off file */
#define IFFERR_SYNTAX (-9)  /* a bad chunk ID or type, a chunk where none may be */
#define IFFERR_NOTIFF (-10) /* not an IFF file */
#define IFFERR_NOHOOK (-11)

/* ParseIFF controls. There are no stop chunks, so IFFPARSE_SCAN runs to the
 * end and returns IFFERR_EOF or the first error. */
#define IFFPARSE_SCAN 0L
#define IFFPARSE_STEP 1L
#define IFFPARSE_RAWSTEP 2L

#define IFFSIZE_UNKNOWN (-1L) /* PushChunk: the length is filled in by PopChunk */

struct IFFHandle *AllocIFF(void);
void FreeIFF(struct IFFHandle *iff);
/* The stream is a dos file handle (seekable both ways). */
void InitIFFasDOS(struct IFFHandle *iff);
int32_t OpenIFF(struct IFFHandle *iff, int32_t rwMode);
void CloseIFF(struct IFFHandle *iff);

/* Step mode: 0 when a chunk has been entered (it is then CurrentChunk),
 * IFFERR_EOC when the current chunk has ended (the next call leaves it),
 * IFFERR_EOF after the outermost chunk, or an error. */
int32_t ParseIFF(struct IFFHandle *iff, int32_t control);
struct ContextNode *CurrentChunk(const struct IFFHandle *iff);
struct ContextNode *ParentChunk(const struct ContextNode *contextNode);
/* At most the rest of the current chunk's body: the count read, or an error. */
int32_t ReadChunkBytes(struct IFFHandle *iff, void *buf, int32_t numBytes);

/* Opens a chunk. For FORM, LIST, CAT and PROP, type is written as the first
 * four body bytes; for any other chunk it is ignored. */
int32_t PushChunk(struct IFFHandle *iff, uint32_t type, uint32_t id, int32_t size);
int32_t WriteChunkBytes(struct IFFHandle *iff, const void *buf, int32_t numBytes);
/* Closes the current chunk: fills in its length and writes the pad byte. */
int32_t PopChunk(struct IFFHandle *iff);

/* Four printable ASCII characters (0x20-0x7E), no leading space. */
int32_t GoodID(uint32_t id);
/* A good ID without lower-case letters or punctuation, as group types are. */
int32_t GoodType(uint32_t type);
/* The ID as text, into a buffer of at least 5 bytes; returns buf. */
char *IDtoStr(uint32_t id, char *buf);

#ifdef __cplusplus
}
#endif

#endif
