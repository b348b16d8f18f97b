/* dos: files, locks, paths, comments, timing and the shell start.
 *
 * Names are POSIX paths. These assigns are known at the start of a name:
 *   ENV:     $XDG_CONFIG_HOME/kestrix/ (default $HOME/.config/kestrix/), made on first write
 *   PROGDIR: the program directory (of /proc/self/exe, ending with "/")
 *   LIBS:    PROGDIR:libs/
 *   T:       $TMPDIR or /tmp/
 * Any other text is a path as it stands; a colon elsewhere is an ordinary
 * character. "CON:x/y/w/h/title/options" opened as a new file is a console.
 */
#ifndef PLATFORM_DOS_H
#define PLATFORM_DOS_H

#include "platform/exec.h"
#include "platform/utility.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DOSTRUE (-1)
#define DOSFALSE 0

/* Open modes */
#define MODE_READWRITE 1004
#define MODE_OLDFILE 1005
#define MODE_NEWFILE 1006

/* Lock modes */
#define SHARED_LOCK (-2)
#define ACCESS_READ (-2)
#define EXCLUSIVE_LOCK (-1)
#define ACCESS_WRITE (-1)

/* Seek modes */
#define OFFSET_BEGINNING (-1)
#define OFFSET_CURRENT 0
#define OFFSET_END 1

/* IoErr codes that callers may look at. */
#define ERROR_NO_FREE_STORE 103
#define ERROR_OBJECT_IN_USE 202
#define ERROR_OBJECT_EXISTS 203
#define ERROR_DIR_NOT_FOUND 204
#define ERROR_OBJECT_NOT_FOUND 205
#define ERROR_BAD_NUMBER 115
#define ERROR_REQUIRED_ARG_MISSING 116
#define ERROR_OBJECT_WRONG_TYPE 212
#define ERROR_WRITE_PROTECTED 214
#define ERROR_READ_PROTECTED 224
#define ERROR_LINE_TOO_LONG 120
#define ERROR_NOT_IMPLEMENTED 236
#define ERROR_SEEK_ERROR 219
#define ERROR_DISK_FULL 221
#define ERROR_COMMENT_TOO_BIG 220
#define ERROR_INVALID_COMPONENT_NAME 210
#define ERROR_RENAME_ACROSS_DEVICES 215
#define ERROR_DIRECTORY_NOT_EMPTY 216
#define ERROR_TOO_MANY_LEVELS 217

/* The platform's file name limit for a single name in a FileInfoBlock. */
#define FIB_NAME_SIZE 256
#define FIB_COMMENT_SIZE 80

/* fib_DirEntryType: > 0 a directory, < 0 a file. A file that is not a plain
 * one (a FIFO, a socket, a device) is a pipe file: reading it may wait for
 * ever, or never end. */
#define ST_ROOT 1
#define ST_USERDIR 2
#define ST_FILE (-3)
#define ST_PIPEFILE (-5)

struct FileInfoBlock {
    int32_t fib_DirEntryType;
    char fib_FileName[FIB_NAME_SIZE];
    int64_t fib_Size;
    char fib_Comment[FIB_COMMENT_SIZE];
};

/* ---- files ------------------------------------------------------------- */

/* Returns a file handle, or 0 (IoErr tells why). */
BPTR Open(const char *name, int32_t mode);
int32_t Close(BPTR file);
/* Return the byte count, or -1 on error; Read returns 0 at the end. */
int32_t Read(BPTR file, void *buffer, int32_t length);
int32_t Write(BPTR file, const void *buffer, int32_t length);
/* Returns the old position, or -1. */
int32_t Seek(BPTR file, int32_t position, int32_t mode);
int32_t IoErr(void);
void SetIoErr(int32_t code);

/* Writes what the file holds through to the disk; a console has nothing to
 * write through. DOSFALSE when the disk reports an error. */
int32_t Flush(BPTR file);

/* Deletes a file or an empty directory. */
int32_t DeleteFile(const char *name);
/* Renames within a file system, replacing the target if it exists. */
int32_t Rename(const char *oldName, const char *newName);

/* ---- replacing a file whole --------------------------------------------- */

/* A new, empty file to take the place of the file that name leads to:
 * symbolic links are followed to the file they name (which need not exist
 * yet), and the new file lies beside that one, under a short name of its own
 * whatever the length of the target's name. It already has the target's mode
 * and, where the system permits, its owner and group; when there is no target
 * yet it has the mode of any new file. Write it, then CloseReplacement.
 * Returns 0 (IoErr tells why) when it cannot be made, as in a folder that
 * cannot be written, or when name leads to a directory, a device or anything
 * else that is not a plain file. */
BPTR OpenReplacement(const char *name);
/* Ends a file of OpenReplacement. With keep nonzero it writes the file
 * through to the disk, renames it over its target in one step and writes the
 * rename through too; DOSTRUE once it is in place. Where the target had
 * other hard links, they keep the old contents: the save stays one step. With
 * keep 0, on any failure, or when the handle is given to Close instead, the
 * new file is deleted and the target stays as it was. The handle is gone
 * either way. */
int32_t CloseReplacement(BPTR file, int32_t keep);

/* ---- locks ------------------------------------------------------------- */

/* A lock names an existing file or directory by its absolute, resolved path. */
BPTR Lock(const char *name, int32_t mode);
void UnLock(BPTR lock);
/* The directory holding the lock's object; 0 for the root. */
BPTR ParentDir(BPTR lock);
int32_t Examine(BPTR lock, struct FileInfoBlock *fib);
/* The lock's full path into buffer; DOSFALSE when it does not fit. */
int32_t NameFromLock(BPTR lock, char *buffer, int32_t length);

/* ---- paths ------------------------------------------------------------- */

/* Appends name to dir (size bytes in all, terminator included), with one "/"
 * only where needed; AddPart(dir, "") ends dir with "/". A name that is an
 * absolute path replaces dir. DOSFALSE when the result does not fit (dir is
 * then unchanged). */
int32_t AddPart(char *dir, const char *name, uint32_t size);
/* The text after the last "/" (the whole text when there is none). */
char *FilePart(const char *path);
/* Expands an assign at the start of name into a host path. The result is
 * malloc()ed; 0 when out of memory. */
char *ExpandPath(const char *name);

/* ---- the program -------------------------------------------------------- */

/* A lock on the program directory (the platform keeps it; do not UnLock). */
BPTR GetProgramDir(void);
/* The name the program file has, copied into buffer; DOSFALSE if too long. */
int32_t GetProgramName(char *buffer, int32_t length);

/* ---- comments ---------------------------------------------------------- */

/* Sets the file's comment (the extended attribute user.xdg.comment). */
int32_t SetComment(const char *name, const char *comment);

/* ---- the shell start --------------------------------------------------- */

#define SYS_Dummy (TAG_USER + 32)
#define SYS_Input (SYS_Dummy + 1)     /* BPTR input handle (a console opened as a new file) */
#define SYS_Output (SYS_Dummy + 2)    /* BPTR output handle, 0: the input's console */
#define SYS_Asynch (SYS_Dummy + 3)    /* nonzero: return at once */
#define SYS_UserShell (SYS_Dummy + 4) /* run through the user's shell */
#define NP_Dummy (TAG_USER + 1000)
#define NP_StackSize (NP_Dummy + 11) /* accepted, not applied */
#define NP_Path (NP_Dummy + 27)      /* BPTR command path list: always 0 here, accepted, not used */

/* Runs command as /bin/sh -c command with the options of tags. Synchronous:
 * returns the command's exit code; asynchronous: returns 0 once the start is
 * queued. Returns -1 when it cannot start. The started command owns the
 * handles it was given. A command that cannot start, at once or later from
 * the queue, writes why into its consoles, which then stay until closed. */
int32_t SystemTagList(const char *command, const struct TagItem *tags);

#ifdef __cplusplus
}
#endif

#endif
