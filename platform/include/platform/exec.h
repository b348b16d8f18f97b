/* exec: lists, libraries and resident modules, task switching, signal
 * semaphores, memory and pools, signals.
 *
 * A C interface, so that any C or C++ program (and every disk library) can use
 * it the way programs of the original system used exec.library.
 */
#ifndef PLATFORM_EXEC_H
#define PLATFORM_EXEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A BCPL pointer: on this host it is the plain address, kept as an integer. */
typedef uintptr_t BPTR;
typedef void *APTR;

/* ---- lists ------------------------------------------------------------ */

struct Node {
    struct Node *ln_Succ;
    struct Node *ln_Pred;
    uint8_t ln_Type;
    int8_t ln_Pri;
    const char *ln_Name;
};

/* A list with the head and tail sentinels folded into one header. */
struct List {
    struct Node *lh_Head;
    struct Node *lh_Tail; /* always 0 */
    struct Node *lh_TailPred;
    uint8_t lh_Type;
    uint8_t l_pad;
};

enum {
    NT_UNKNOWN = 0,
    NT_TASK = 1,
    NT_LIBRARY = 9,
    NT_PROCESS = 13,
    NT_SEMAPHORE = 15
};

void NewList(struct List *list);
void AddHead(struct List *list, struct Node *node);
void AddTail(struct List *list, struct Node *node);
/* Puts node after pred; a null pred puts it at the head. */
void Insert(struct List *list, struct Node *node, struct Node *pred);
void Remove(struct Node *node);
struct Node *RemHead(struct List *list);
struct Node *RemTail(struct List *list);

/* ---- libraries and resident modules ----------------------------------- */

#define LIBF_SUMMING 0x01
#define LIBF_CHANGED 0x02
#define LIBF_SUMUSED 0x04
#define LIBF_DELEXP 0x08

struct Library {
    struct Node lib_Node;
    uint8_t lib_Flags;
    uint8_t lib_pad;
    uint16_t lib_NegSize; /* bytes of jump table in front of the base */
    uint16_t lib_PosSize; /* bytes of the base itself */
    uint16_t lib_Version;
    uint16_t lib_Revision;
    const char *lib_IdString;
    uint32_t lib_Sum;
    uint16_t lib_OpenCnt;
};

/* The system base handed to a library's init routine. */
struct ExecBase {
    struct Library LibNode;
};
extern struct ExecBase *SysBase;

#define RTC_MATCHWORD 0x4AFC
#define RTF_AUTOINIT 0x80
#define RTF_PPC 0x08 /* native initialisation code */
#define RTF_COLDSTART 0x01

struct Resident {
    uint16_t rt_MatchWord;          /* RTC_MATCHWORD */
    const struct Resident *rt_MatchTag; /* points back at this tag */
    const void *rt_EndSkip;
    uint8_t rt_Flags;
    uint8_t rt_Version;
    uint8_t rt_Type;
    int8_t rt_Pri;
    const char *rt_Name;
    const char *rt_IdString;
    const void *rt_Init; /* with RTF_AUTOINIT: a struct InitTable */
};

/* The name of the one symbol a disk library exports: its struct Resident. */
#define RESIDENT_SYMBOL "RomTag"

typedef struct Library *(*LibInitFunc)(struct Library *base, BPTR segList, struct ExecBase *sysBase);

/* Automatic initialisation: the base is made with base_Size bytes, the
 * functions of it_Functions (ended by (APTR)-1) are laid out in front of it as
 * its jump table, then it_Init is called. */
struct InitTable {
    uint32_t it_BaseSize;
    const APTR *it_Functions;
    const void *it_DataInit; /* unused on this host: always 0 */
    LibInitFunc it_Init;
};

/* The jump table. Entry k (1 = Open, 2 = Close, 3 = Expunge, 4 = reserved, then
 * the library's own) is named by its offset -6k; on this host each entry is a C
 * function pointer in the k-th pointer slot in front of the base. */
#define LIB_VECTSIZE 6
#define LIB_OPEN (-6)
#define LIB_CLOSE (-12)
#define LIB_EXPUNGE (-18)
#define LIB_RESERVED (-24)
#define LIB_BASE (-30)
#define LIB_ENTRY(base, offset) (((APTR const *)(base))[(offset) / LIB_VECTSIZE])

/* The standard entries. A library's own entries take the base first, then
 * their arguments in the order of the documented register list. */
typedef struct Library *(*LibOpenFunc)(struct Library *base);
typedef BPTR (*LibCloseFunc)(struct Library *base);
typedef BPTR (*LibExpungeFunc)(struct Library *base);
typedef uint32_t (*LibReservedFunc)(struct Library *base);

/* Opens the library by name, at least at the given version. Built-in libraries
 * come first; any other name is a file in LIBS: (then in the installed libs
 * folder). Returns 0 when it cannot be opened. */
struct Library *OpenLibrary(const char *name, uint32_t version);
void CloseLibrary(struct Library *library);
/* Asks the library to expunge itself (now, or at its last close). */
void RemLibrary(struct Library *library);
/* Makes a library base with the given jump table (ended by (APTR)-1) in front
 * of posSize bytes, all cleared. Free it with FreeMem((char *)base -
 * base->lib_NegSize, base->lib_NegSize + base->lib_PosSize). */
struct Library *MakeLibrary(const APTR *functions, uint32_t posSize);

struct Resident *FindResident(const char *name);

/* ---- task switching ---------------------------------------------------- */

/* One process-wide recursive lock. */
void Forbid(void);
void Permit(void);

/* ---- signal semaphores ------------------------------------------------- */

/* A lock its owner may take again, exclusively or shared, without blocking. A
 * task that holds it shared may also take it shared again at any time. */
struct SignalSemaphore {
    struct Node ss_Link;
    int16_t ss_NestCount;
#ifdef __cplusplus
    alignas(16) unsigned char ss_Private[192];
#else
    _Alignas(16) unsigned char ss_Private[192];
#endif
};

void InitSemaphore(struct SignalSemaphore *sem);
void ObtainSemaphore(struct SignalSemaphore *sem);
void ObtainSemaphoreShared(struct SignalSemaphore *sem);
/* Take it exclusively, or shared, when that does not block; nonzero if taken. */
int32_t AttemptSemaphore(struct SignalSemaphore *sem);
int32_t AttemptSemaphoreShared(struct SignalSemaphore *sem);
void ReleaseSemaphore(struct SignalSemaphore *sem);

/* ---- memory ------------------------------------------------------------ */

#define MEMF_ANY 0x00000000UL
#define MEMF_PUBLIC 0x00000001UL
#define MEMF_CLEAR 0x00010000UL

APTR AllocMem(uint32_t size, uint32_t flags);
void FreeMem(APTR memory, uint32_t size);
/* Memory that remembers its size. */
APTR AllocVec(uint32_t size, uint32_t flags);
void FreeVec(APTR memory);
void CopyMem(const void *source, void *dest, uint32_t size);

/* Memory pools: blocks are handed out of the pool and all go back at once
 * with DeletePool. Not locked: callers that share a pool guard it. */
APTR CreatePool(uint32_t flags, uint32_t puddleSize, uint32_t threshSize);
void DeletePool(APTR pool);
APTR AllocPooled(APTR pool, uint32_t size);
void FreePooled(APTR pool, APTR memory, uint32_t size);

/* ---- signals ----------------------------------------------------------- */

#define SIGBREAKB_CTRL_C 12
#define SIGBREAKF_CTRL_C (1UL << SIGBREAKB_CTRL_C)

/* Sets the signals of mask to newSignals and returns the old set. */
uint32_t SetSignal(uint32_t newSignals, uint32_t mask);
/* Returns the signals of mask that are set and clears them. */
uint32_t CheckSignal(uint32_t mask);
/* Raises signals (as a Ctrl-C from the terminal raises SIGBREAKF_CTRL_C). */
void Signal(uint32_t sigs);
/* Sleeps until one of the signals of mask is set; returns and clears them. */
uint32_t Wait(uint32_t mask);

#ifdef __cplusplus
}
#endif

#endif
