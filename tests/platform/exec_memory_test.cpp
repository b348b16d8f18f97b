// Lists, pools and signals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/utility.h"

namespace {

// Starts at lh_Head and stops at the node whose ln_Succ is null. That node is the list's end mark
// and is never named, so an empty list gives "". Each real node needs a non-null ln_Name.
std::string names(List &list) {
    std::string s;
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ) s += n->ln_Name;
    return s;
}

TEST(ExecList, AddInsertAndRemoveKeepTheOrder) {
    List list;
    NewList(&list);
    EXPECT_EQ(RemHead(&list), nullptr);
    EXPECT_EQ(RemTail(&list), nullptr);
    Node a{}, b{}, c{}, d{};
    a.ln_Name = "a";
    b.ln_Name = "b";
    c.ln_Name = "c";
    d.ln_Name = "d";
    AddTail(&list, &b);
    AddHead(&list, &a);
    AddTail(&list, &d);
    Insert(&list, &c, &b);
    EXPECT_EQ(names(list), "abcd");
    Remove(&b);
    EXPECT_EQ(names(list), "acd");
    EXPECT_EQ(RemHead(&list), &a);
    EXPECT_EQ(RemTail(&list), &d);
    EXPECT_EQ(names(list), "c");
    Insert(&list, &a, nullptr);
    EXPECT_EQ(names(list), "ac");
}

TEST(Pool, ClearedBlocksAreIndependentAndAllGoWithThePool) {
    APTR pool = CreatePool(MEMF_PUBLIC | MEMF_CLEAR, 8192, 256);
    ASSERT_NE(pool, nullptr);
    std::vector<unsigned char *> blocks;
    // The sizes sit on both sides of the 256-byte threshold, and 9000 is more than a whole
    // 8192-byte puddle.
    for (uint32_t size : {1u, 16u, 255u, 256u, 257u, 9000u}) {
        auto *p = static_cast<unsigned char *>(AllocPooled(pool, size));
        ASSERT_NE(p, nullptr);
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0);
        // Dirties the whole block, so a later block handed the same bytes uncleared would fail its
        // zero check.
        std::memset(p, 0xAB, size);
        blocks.push_back(p);
    }
    // The size passed must be the one allocated: blocks[2] is the 255-byte block.
    FreePooled(pool, blocks[2], 255);
    EXPECT_EQ(AllocPooled(pool, 0), nullptr);
    EXPECT_EQ(AllocPooled(nullptr, 8), nullptr);
    FreePooled(nullptr, blocks[0], 1);  // ignored: no pool
    DeletePool(pool);  // the rest at once; the sanitizer build sees any leak
    EXPECT_EQ(CreatePool(0, 100, 200), nullptr) << "threshold above the puddle size";
}

TEST(Signals, CheckClearsOnlyTheAskedSignals) {
    // New value 0 under a full mask clears whatever signals were pending before.
    SetSignal(0, ~0u);
    Signal(SIGBREAKF_CTRL_C | 1);
    EXPECT_EQ(CheckSignal(2), 0u);
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_C), 0u);
    // SetSignal returns the signals as they were: bit 1 is left, since CheckSignal consumed only
    // SIGBREAKF_CTRL_C.
    EXPECT_EQ(SetSignal(0, 1), 1u);
    Signal(4);
    // Signal 4 is already pending, so Wait returns at once.
    EXPECT_EQ(Wait(SIGBREAKF_CTRL_C | 4), 4u);
}

TEST(Utility, CaseInsensitiveComparisonFoldsLatin1) {
    struct Case {
        const char *a, *b;
        int sign;
    };
    // The Latin-1 letters E9 and C9 differ by 0x20 and fold together. F7 and D7 differ by 0x20
    // too, but are the division and multiplication signs, so they stay distinct.
    const Case cases[] = {{"Kestrix", "kESTRIX", 0}, {"abc", "abd", -1}, {"b", "A", 1},
                          {"ab", "abc", -1},         {"", "", 0},        {"\xE9t\xE9", "\xC9T\xC9", 0},
                          {"\xF7", "\xD7", 1}};
    for (const Case &c : cases) {
        int r = Stricmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(Strnicmp("prefsXXX", "PREFSyyy", 5), 0);
    EXPECT_NE(Strnicmp("prefsXXX", "PREFSyyy", 6), 0);
}

TEST(Utility, TagListsAndHooks) {
    const TagItem tags[] = {{TAG_USER + 1, 10}, {TAG_USER + 2, 20}, {TAG_DONE, 0}};
    EXPECT_EQ(GetTagData(TAG_USER + 2, 0, tags), 20u);
    EXPECT_EQ(GetTagData(TAG_USER + 3, 7, tags), 7u);
    EXPECT_EQ(GetTagData(TAG_USER + 1, 5, nullptr), 5u);
    Hook hook{};
    hook.h_Entry = [](Hook *h, void *object, void *message) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(h->h_Data) + reinterpret_cast<uintptr_t>(object) +
               reinterpret_cast<uintptr_t>(message);
    };
    hook.h_Data = reinterpret_cast<void *>(100);
    EXPECT_EQ(CallHookPkt(&hook, reinterpret_cast<void *>(20), reinterpret_cast<void *>(3)), 123u);
    EXPECT_EQ(CallHookPkt(nullptr, nullptr, nullptr), 0u);
}

}  // namespace
