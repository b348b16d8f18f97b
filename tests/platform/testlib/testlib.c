/* A disk library for the library mechanism's tests: one operation at -30
 * that adds two numbers, and the standard entries with a delayed expunge. */
#include <stddef.h>

#include "platform/exec.h"

#define STR2(x) #x
/* The second step expands the argument first: with TESTLIB_VERSION 2 this gives "2", while STR2
   alone would give "TESTLIB_VERSION". */
#define STR(x) STR2(x)

/* lib must stay first, because the functions cast between the two pointer types. */
struct TestBase {
    struct Library lib;
    BPTR segList;
};

static struct Library *LibOpen(struct Library *base) {
    base->lib_OpenCnt++;
    /* A new opener cancels an expunge that was put off. */
    base->lib_Flags &= ~LIBF_DELEXP;
    return base;
}

static BPTR LibExpunge(struct Library *base) {
    if (base->lib_OpenCnt) {
        base->lib_Flags |= LIBF_DELEXP;
        return 0;
    }
    /* Read before FreeMem, which releases the structure holding it. */
    BPTR seg = ((struct TestBase *)base)->segList;
    Forbid();
    Remove(&base->lib_Node);
    Permit();
    /* The block starts lib_NegSize bytes below the base, where the jump table lies. */
    FreeMem((char *)base - base->lib_NegSize, base->lib_NegSize + base->lib_PosSize);
    return seg;
}

static BPTR LibClose(struct Library *base) {
    /* The last close carries out a delayed expunge and hands its segment list on. */
    if (--base->lib_OpenCnt == 0 && (base->lib_Flags & LIBF_DELEXP)) return LibExpunge(base);
    return 0;
}

static uint32_t LibReserved(struct Library *base) {
    (void)base;
    return 0;
}

static int32_t Add(struct Library *base, int32_t a, int32_t b) {
    (void)base;
    return a + b;
}

static struct Library *Init(struct Library *base, BPTR segList, struct ExecBase *sys) {
    (void)sys;
    ((struct TestBase *)base)->segList = segList;
    base->lib_Revision = 1;
    return base;
}

/* The order fixes the offsets, six bytes apiece: the fifth entry, Add, lands at -30. -1 ends the
   table. */
static const APTR functions[] = {(APTR)LibOpen, (APTR)LibClose, (APTR)LibExpunge, (APTR)LibReserved,
                                 (APTR)Add,     (APTR)-1};

static const struct InitTable initTable = {sizeof(struct TestBase), functions, NULL, Init};

#define NAME "test" STR(TESTLIB_VERSION) ".library"

__attribute__((visibility("default"))) const struct Resident RomTag = {
    RTC_MATCHWORD, &RomTag, &RomTag + 1, RTF_AUTOINIT | RTF_PPC, TESTLIB_VERSION, NT_LIBRARY, 0,
    NAME,          "test " STR(TESTLIB_VERSION) ".1\r\n", &initTable};
