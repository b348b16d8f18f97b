// The in-memory store: handles by name and unnamed, plain items, list items
// and their elements, as a caller sees them through the jump table.
#include <cstring>
#include <random>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using Store = PrefsTest;

// Lookup ignores case, so both calls return one pointer, and each successful obtain counts as one
// user that needs its own release. A value put through one pointer is seen through the other
// because there is only one store behind them.
TEST_F(Store, NamesDifferingInCaseShareOneHandleUntilItsLastRelease) {
    PrefsHandle *a = ObtainPrefs(lib, "Kestrix");
    PrefsHandle *b = ObtainPrefs(lib, "KESTRIX");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    put(a, kJpeg, 1, textOf("abc"));
    EXPECT_EQ(copy(b, kJpeg, 1), textOf("abc"));

    ReleasePrefs(lib, b);
    EXPECT_EQ(copy(a, kJpeg, 1), textOf("abc")) << "one user is left";
    ReleasePrefs(lib, a);

    // The last release of a named handle drops its content but not the handle itself. The same
    // address therefore comes back, and the value put earlier is gone.
    PrefsHandle *again = ObtainPrefs(lib, "kestrix");
    EXPECT_EQ(again, a) << "a named handle stays to be found again";
    EXPECT_TRUE(copy(again, kJpeg, 1).empty()) << "and comes back empty";
    ReleasePrefs(lib, again);
}

// With no name there is nothing to match, so no obtain can find an earlier handle. The value put
// in the first one must not show in the other two.
TEST_F(Store, UnnamedHandlesAreAlwaysNew) {
    PrefsHandle *a = ObtainPrefs(lib, nullptr);
    PrefsHandle *b = ObtainPrefs(lib, nullptr);
    PrefsHandle *c = ObtainPrefs(lib, "");  // no name to find it by either
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    put(a, kJpeg, 1, textOf("a"));
    EXPECT_TRUE(copy(b, kJpeg, 1).empty());
    EXPECT_TRUE(copy(c, kJpeg, 1).empty());
    for (PrefsHandle *h : {a, b, c}) ReleasePrefs(lib, h);
}

// The cut has to happen both on storing and on searching. If only the stored name were cut, the
// second obtain would compare 40 characters with 31, miss, and make another handle.
TEST_F(Store, LongNamesAreCutTo31CharactersWhenStoredAndWhenLookedUp) {
    const std::string name(40, 'n');
    PrefsHandle *full = ObtainPrefs(lib, name.c_str());
    EXPECT_EQ(ObtainPrefs(lib, name.c_str()), full) << "the same long name finds its handle";
    EXPECT_EQ(ObtainPrefs(lib, name.substr(0, 31).c_str()), full);
    // These 36 characters differ from the first name only after the 31st, so both are cut to the
    // same 31. The 30-character name below is shorter than the cut and stays a name of its own.
    EXPECT_EQ(ObtainPrefs(lib, (name.substr(0, 31) + "other").c_str()), full);
    EXPECT_NE(ObtainPrefs(lib, name.substr(0, 30).c_str()), full);
    // Four obtains above returned this handle, so four releases bring its count back to 0.
    for (int i = 0; i < 4; ++i) ReleasePrefs(lib, full);
}

TEST_F(Store, ReleasingMoreOftenThanObtainedChangesNothing) {
    PrefsHandle *h = ObtainPrefs(lib, "extra");
    ReleasePrefs(lib, h);
    ReleasePrefs(lib, h);  // count already 0
    ReleasePrefs(lib, nullptr);

    // Two obtains are needed to expose a wrapped count. Had the extra release taken 0 down to -1,
    // two obtains would give 1 and the next release 0, which would empty the handle while one user
    // still holds it.
    ASSERT_EQ(ObtainPrefs(lib, "extra"), h);
    ASSERT_EQ(ObtainPrefs(lib, "extra"), h);
    put(h, kJpeg, 1, textOf("kept"));
    ReleasePrefs(lib, h);
    EXPECT_EQ(copy(h, kJpeg, 1), textOf("kept")) << "the count had not wrapped: one user is left";
    ReleasePrefs(lib, h);
}

// A released unnamed handle is freed, and a pointer that never was a handle
// never was the library's: every call on either does nothing and touches
// nothing (AddressSanitizer watches the freed one), and the library's own
// handles carry on.
TEST_F(Store, CallsOnWhatIsNotAHandleDoNothing) {
    PrefsHandle *kept = ObtainPrefs(lib, "kept");
    put(kept, kJpeg, 1, textOf("kept"));
    const std::string file = path("in.prefs");
    WritePrefsFile(lib, kept, file.c_str());

    PrefsHandle *released = ObtainPrefs(lib, nullptr);
    ASSERT_NE(released, nullptr);
    put(released, kJpeg, 1, textOf("gone"));
    ReleasePrefs(lib, released);
    // The block is aligned as strictly as a real handle could need and filled with one pattern, so
    // a stray write anywhere in it shows in the comparison after the loop.
    alignas(64) uint8_t never[1024];
    std::memset(never, 0xA5, sizeof never);

    // The third pointer lies in live memory of the library, 8 bytes into a real handle. Plausible
    // memory is thus not enough to be accepted: only the exact address of a handle counts.
    const std::pair<const char *, PrefsHandle *> cases[] = {
        {"released unnamed handle", released},
        {"never a handle", reinterpret_cast<PrefsHandle *>(never)},
        {"inside a handle", reinterpret_cast<PrefsHandle *>(reinterpret_cast<uint8_t *>(kept) + 8)},
    };
    for (auto [what, h] : cases) {
        SCOPED_TRACE(what);
        ReleasePrefs(lib, h);
        put(h, kJpeg, 2, textOf("put"));
        putElement(h, kJpeg, 3, textOf("element"), 0);
        PutPrefsItem(lib, h, kJpeg, 4, nullptr, PREFS_LIST_SIZE);
        // Tag 1 is the one that held "gone" in the released handle, so an empty copy here means
        // the old content cannot be reached through the stale pointer.
        EXPECT_TRUE(copy(h, kJpeg, 1).empty());
        EXPECT_EQ(LocatePrefsItem(lib, h, kJpeg, 1), nullptr);
        EXPECT_TRUE(copyElement(h, kJpeg, 3, 0).empty());
        EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 3, 0), 0u);
        ReadPrefsFile(lib, h, file.c_str());
        WritePrefsFile(lib, h, path("out.prefs").c_str());
        EXPECT_FALSE(fs::exists(path("out.prefs")));
    }
    EXPECT_EQ(Bytes(never, never + sizeof never), Bytes(sizeof never, 0xA5));
    // The loop put to tags 2, 3 and 4, so finding only tag 1 shows that nothing sent through the
    // pointer into this handle reached its store.
    EXPECT_EQ(contents(kept), (std::vector<Value>{{kJpeg, 1, false, textOf("kept"), {}}}));
    ReleasePrefs(lib, kept);
}

TEST_F(Store, IdOrTagZeroStoresAndFindsNothing) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    const Bytes v = textOf("zero");
    for (auto [i, t] : {std::pair<uint32_t, uint32_t>{0, 1}, {kJpeg, 0}, {0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "id " << i << " tag " << t);
        put(h, i, t, v);
        putElement(h, i, t, v, 0);
        EXPECT_TRUE(copy(h, i, t).empty());
        EXPECT_EQ(LocatePrefsItem(lib, h, i, t), nullptr);
        EXPECT_TRUE(copyElement(h, i, t, 0).empty());
        EXPECT_EQ(DropPrefsElement(lib, h, i, t, 0), 0u);
    }
    EXPECT_TRUE(contents(h).empty());
    // An empty store writes 12 bytes for the FORM header and type plus 14 for the PRHD chunk (8 of
    // header, 6 of body), 26 in all. A group without items would add at least its own 8-byte chunk
    // header. The file is the one contents() has just left in the scratch directory.
    EXPECT_EQ(readFile(path("contents.prefs")).size(), 26u) << "not even a group was made";
    ReleasePrefs(lib, h);
}

TEST_F(Store, ReStoringWithTheSameSizeKeepsThePlaceAnotherSizeMovesToTheEnd) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    // Each value is 3 bytes with its terminator. "w1" is also 3, so it overwrites in place, while
    // "longer" takes 7 and becomes a new item at the end of its group.
    for (uint32_t tag : {1u, 2u, 3u}) put(h, kJpeg, tag, {'v', static_cast<uint8_t>('0' + tag), 0});
    put(h, kJpeg, 1, textOf("w1"));
    std::vector<Value> same = contents(h);
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0], (Value{kJpeg, 1, false, textOf("w1"), {}}));
    EXPECT_EQ(same[1].tag, 2u);
    EXPECT_EQ(same[2].tag, 3u);

    put(h, kJpeg, 1, textOf("longer"));
    std::vector<Value> moved = contents(h);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].tag, 2u);
    EXPECT_EQ(moved[1].tag, 3u);
    EXPECT_EQ(moved[2], (Value{kJpeg, 1, false, textOf("longer"), {}}));
    EXPECT_EQ(copy(h, kJpeg, 1), textOf("longer")) << "found again where it went";
    EXPECT_EQ(copy(h, kJpeg, 3), textOf("v3"));
    ReleasePrefs(lib, h);
}

// Nothing is sorted: tag 9 stays before tag 4, and SECO before JPEG. The third put joins the group
// that already exists, so it comes out ahead of the JPEG item stored before it.
TEST_F(Store, GroupsAndItemsKeepTheOrderOfCreation) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    const uint32_t second = PREFS_ID('S', 'E', 'C', 'O');
    put(h, second, 9, {1});
    put(h, kJpeg, 5, {2});
    put(h, second, 4, {3});
    std::vector<Value> v = contents(h);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], (Value{second, 9, false, {1}, {}}));
    EXPECT_EQ(v[1], (Value{second, 4, false, {3}, {}}));
    EXPECT_EQ(v[2], (Value{kJpeg, 5, false, {2}, {}}));
    ReleasePrefs(lib, h);
}

TEST_F(Store, CopyTakesAtMostTheBufferAndAddsNothing) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    const Bytes ten = bytesOf("0123456789");
    put(h, kJpeg, 1, ten);

    // The buffer is two bytes larger than the room passed, so the untouched 0xEE bytes show that
    // the copy stops at 4 and adds no terminator.
    uint8_t small[6];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 1, small, 4), 4u);
    EXPECT_EQ(Bytes(small, small + 6), (Bytes{'0', '1', '2', '3', 0xEE, 0xEE}));

    uint8_t big[256];
    std::memset(big, 0xEE, sizeof big);
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 1, big, sizeof big), 10u);
    EXPECT_EQ(Bytes(big, big + 10), ten);
    EXPECT_EQ(big[10], 0xEE);

    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 2, big, sizeof big), 0u) << "missing tag";
    EXPECT_EQ(CopyPrefsItem(lib, h, PREFS_ID('N', 'O', 'N', 'E'), 1, big, sizeof big), 0u) << "missing group";
    ReleasePrefs(lib, h);
}

TEST_F(Store, EmptyAndLargestValuesAreKept) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, {});
    uint8_t buf[4] = {7, 7, 7, 7};
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 1, buf, 4), 0u);
    // A copy returns 0 both for an empty value and for a missing one. Only locating the item tells
    // them apart: a record of size 0 here, null when there is no item.
    const PrefsValue *empty = LocatePrefsItem(lib, h, kJpeg, 1);
    ASSERT_NE(empty, nullptr) << "the item exists";
    EXPECT_EQ(empty->pv_Size, 0);

    Bytes largest(PREFS_MAX_SIZE);
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so a shifted or
    // cut copy would not compare equal.
    for (size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<uint8_t>(i * 7);
    put(h, kJpeg, 2, largest);
    EXPECT_EQ(copy(h, kJpeg, 2), largest);
    ReleasePrefs(lib, h);
}

// The library counts sizes in 16 bits; the stubs take wider ones and refuse
// what would wrap (65536 would become 0, 65540 would become 4).
TEST_F(Store, SizesOver65535AreRefusedNotWrapped) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    Bytes big(70000, 'b');
    // These calls go to the stubs directly because the fixture's put() and putElement() cast the
    // size to 16 bits, which would wrap it before the library saw it.
    PutPrefsItem(lib, h, kJpeg, 1, big.data(), 65536);
    PutPrefsItem(lib, h, kJpeg, 2, big.data(), 65540);
    PutPrefsElement(lib, h, kJpeg, 3, big.data(), 65537, 0);
    EXPECT_EQ(LocatePrefsItem(lib, h, kJpeg, 1), nullptr);
    EXPECT_EQ(LocatePrefsItem(lib, h, kJpeg, 2), nullptr);
    EXPECT_TRUE(elements(h, kJpeg, 3).empty());

    put(h, kJpeg, 4, textOf("value"));
    PutPrefsElement(lib, h, kJpeg, 5, big.data(), PREFS_MAX_BUFFER, 0);
    Bytes buffer(70000, 0xEE);
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 4, buffer.data(), 65536), 0u);
    // Wrapped to 16 bits this room would be 3, and three bytes would land in the buffer. The 65536
    // above would wrap to 0 and return 0 either way, so this call is the sharper check.
    EXPECT_EQ(CopyPrefsElement(lib, h, kJpeg, 5, buffer.data(), 65536 + 3, 0), 0u);
    EXPECT_EQ(buffer, Bytes(70000, 0xEE)) << "nothing copied";
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 4, buffer.data(), PREFS_MAX_BUFFER), 6u);
    EXPECT_EQ(CopyPrefsElement(lib, h, kJpeg, 5, buffer.data(), PREFS_MAX_BUFFER, 0), PREFS_MAX_BUFFER)
        << "the largest element fits the largest buffer";
    ReleasePrefs(lib, h);
}

TEST_F(Store, LocatePointsIntoTheStore) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, bytesOf("abcd"));
    const PrefsValue *v = LocatePrefsItem(lib, h, kJpeg, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pv_Size, 4);
    EXPECT_EQ(Bytes(PrefsValueBytes(v), PrefsValueBytes(v) + 4), bytesOf("abcd"));
    // The old pointer may be read again only because the size is unchanged. A put of another size
    // makes a new item, after which a located pointer must be fetched again.
    put(h, kJpeg, 1, bytesOf("wxyz"));  // same size: in place
    EXPECT_EQ(Bytes(PrefsValueBytes(v), PrefsValueBytes(v) + 4), bytesOf("wxyz"));
    EXPECT_EQ(LocatePrefsItem(lib, h, kJpeg, 2), nullptr);
    ReleasePrefs(lib, h);
}

TEST_F(Store, AValueCanBeReStoredFromItsOwnRecord) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, bytesOf("abcdef"));
    const PrefsValue *v = LocatePrefsItem(lib, h, kJpeg, 1);
    ASSERT_NE(v, nullptr);
    // The source lies inside the record that this put replaces, so the new item must be filled
    // before the old one is freed. Four bytes from offset 1 of "abcdef" are "bcde".
    PutPrefsItem(lib, h, kJpeg, 1, PrefsValueBytes(v) + 1, 4);  // another size: a new item
    EXPECT_EQ(copy(h, kJpeg, 1), bytesOf("bcde"));
    ReleasePrefs(lib, h);
}

// Every test here starts with a list of three one-byte elements, A, B and C, under tag 7. The
// handle is obtained after the base class has opened the library and released before it is closed.
class Elements : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        h = ObtainPrefs(lib, nullptr);
        for (uint32_t i = 0; i < 3; ++i) putElement(h, kJpeg, 7, {static_cast<uint8_t>('A' + i)}, i);
    }
    void TearDown() override {
        ReleasePrefs(lib, h);
        PrefsTest::TearDown();
    }
    // Reading stops at the first element that copies as empty, which is a sound end mark only
    // because the store refuses empty elements.
    std::vector<Bytes> list() { return elements(h, kJpeg, 7); }
    PrefsHandle *h = nullptr;
};

std::vector<Bytes> letters(const std::string &s) {
    std::vector<Bytes> out;
    for (char c : s) out.push_back({static_cast<uint8_t>(c)});
    return out;
}

TEST_F(Elements, APutReplacesTheElementAtItsIndexOrAppends) {
    // Index 3 equals the length and appends. Index 9 lies beyond it and appends too, leaving no
    // gap.
    const std::pair<uint32_t, const char *> cases[] = {{0, "XBC"}, {1, "AXC"}, {2, "ABX"}, {3, "ABCX"}, {9, "ABCX"}};
    for (auto [index, want] : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << index);
        // Drops run from index 3 down to 0 because each one moves the later elements up. Counting
        // upwards, ABC would lose A, then C, and keep B. Index 3 is there for the case before,
        // which may have left four elements.
        for (uint32_t i = 0; i < 4; ++i) DropPrefsElement(lib, h, kJpeg, 7, 3 - i);
        for (uint32_t i = 0; i < 3; ++i) putElement(h, kJpeg, 7, {static_cast<uint8_t>('A' + i)}, i);
        putElement(h, kJpeg, 7, {'X'}, index);
        EXPECT_EQ(list(), letters(want));
    }
}

TEST_F(Elements, DropRemovesOneAndTheLaterOnesMoveUp) {
    EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 7, 1), 1u);
    EXPECT_EQ(list(), letters("AC"));
    EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 7, 3), 0u);
    // Index 2 held C before the drop. C has moved to index 1, so 2 is now past the end and nothing
    // is removed.
    EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 7, 2), 0u);
    EXPECT_EQ(list(), letters("AC"));
}

TEST_F(Elements, CopyTakesAtMostTheBuffer) {
    // The replacement is longer than the one byte it takes over from, so an element may change
    // size and still keep its index.
    putElement(h, kJpeg, 7, bytesOf("longer"), 1);
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(CopyPrefsElement(lib, h, kJpeg, 7, buf, 3, 1), 3u);
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{'l', 'o', 'n', 0xEE}));
    EXPECT_EQ(CopyPrefsElement(lib, h, kJpeg, 7, buf, 8, 3), 0u) << "past the end";
}

TEST_F(Elements, PlainAndListItemsDoNotMix) {
    put(h, kJpeg, 1, textOf("plain"));
    putElement(h, kJpeg, 1, {'X'}, 0);
    EXPECT_EQ(copy(h, kJpeg, 1), textOf("plain")) << "an element does not touch a plain item";
    EXPECT_TRUE(copyElement(h, kJpeg, 1, 0).empty());
    EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 1, 0), 0u);

    EXPECT_TRUE(copy(h, kJpeg, 7).empty()) << "a list item has no plain bytes";
    EXPECT_EQ(LocatePrefsItem(lib, h, kJpeg, 7), nullptr);
    // PREFS_LIST_SIZE in place of a size asks for an empty list and takes no data. It converts a
    // plain item, as further down, but is no way to clear an existing list.
    PutPrefsItem(lib, h, kJpeg, 7, nullptr, PREFS_LIST_SIZE);
    EXPECT_EQ(list(), letters("ABC")) << "storing an empty list over a list leaves it";

    // A plain put does replace a list, elements and all, whereas putting an element never converts
    // a plain item.
    put(h, kJpeg, 7, textOf("now plain"));
    EXPECT_EQ(copy(h, kJpeg, 7), textOf("now plain"));
    EXPECT_TRUE(list().empty());

    PutPrefsItem(lib, h, kJpeg, 1, nullptr, PREFS_LIST_SIZE);
    EXPECT_TRUE(copy(h, kJpeg, 1).empty()) << "a plain item turned into an empty list";
    // The same call did nothing while tag 1 was plain. It works now because the item has been
    // turned into a list first.
    putElement(h, kJpeg, 1, {'Y'}, 0);
    EXPECT_EQ(elements(h, kJpeg, 1), letters("Y"));
}

// A long list under puts, drops and copies at indexes near and far from each
// other, as the store finds elements from where its last look-up ended:
// every copy and the whole list in either direction agree with a plain
// vector that had the same done to it.
TEST_F(Elements, ALongListFollowsEveryChangeWhateverTheOrderOfLookUps) {
    std::vector<Bytes> model = letters("ABC");
    std::mt19937 random(7);
    auto below = [&](size_t n) { return static_cast<uint32_t>(random() % n); };
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const Bytes value = bytesOf(std::to_string(step));
        const uint32_t index = step < 300 ? static_cast<uint32_t>(model.size()) : below(model.size() + 3);
        switch (step < 300 ? 0 : below(4)) {
        case 0:
        case 1:
            putElement(h, kJpeg, 7, value, index);
            if (index < model.size()) model[index] = value;
            else model.push_back(value);
            break;
        case 2:
            EXPECT_EQ(DropPrefsElement(lib, h, kJpeg, 7, index), index < model.size() ? 1u : 0u);
            if (index < model.size()) model.erase(model.begin() + index);
            break;
        default:
            EXPECT_EQ(copyElement(h, kJpeg, 7, index), index < model.size() ? model[index] : Bytes{});
        }
        if (step % 500 == 0 || HasFailure()) {
            ASSERT_EQ(list(), model);
            for (size_t i = model.size(); i-- > 0;) ASSERT_EQ(copyElement(h, kJpeg, 7, uint32_t(i)), model[i]);
        }
    }
    EXPECT_EQ(list(), model);
    EXPECT_EQ(contents(h), (std::vector<Value>{{kJpeg, 7, true, {}, model}})) << "as the file holds it";
}

TEST_F(Elements, AMissingTagBecomesAListAndEmptyElementsAreRefused) {
    putElement(h, kJpeg, 8, {}, 0);
    // Index 1 is past the end of a list that does not exist yet, so B becomes its first element.
    // Had the empty one been stored, elements() would stop at it and return nothing.
    putElement(h, kJpeg, 8, {'B'}, 1);
    EXPECT_EQ(elements(h, kJpeg, 8), letters("B")) << "the empty element was not stored before it";
    putElement(h, kJpeg, 7, {}, 1);
    EXPECT_EQ(list(), letters("ABC")) << "nor did it replace one";
}

}  // namespace
}  // namespace prefs_test
