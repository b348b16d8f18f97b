// The preferences file as the library writes and reads it: exact bytes,
// round trips, merging into a handle.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using PrefsFile = PrefsTest;

// Puts the header chunk ahead of the groups, so callers pass only finished group chunks, already
// in the order they should have in the file.
Bytes prefsFile(const Bytes &groups) {
    Bytes inside = prhd();
    append(inside, groups);
    return formOf("PREF", inside);
}

// The records must already carry their own tag, size and pad bytes. The end mark is added here, so
// an empty list of records still gives a chunk holding just that mark. The array type takes a
// literal of exactly four characters plus its closing zero.
Bytes group(const char (&four)[5], const std::vector<Bytes> &records) {
    Bytes body;
    for (const Bytes &r : records) append(body, r);
    append(body, endMark());
    return chunk(four, body);
}

TEST_F(PrefsFile, AnEmptyHandleIsThe26ByteFileAndReadingItChangesNothing) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    WritePrefsFile(lib, h, path("empty.prefs").c_str());
    // The length counts what follows it: 4 bytes of PREF, 8 of the PRHD chunk's ID and length and
    // 6 of its body make 18. With the 8 bytes of FORM and the length itself the file has 26.
    const Bytes want = {'F', 'O', 'R', 'M', 0, 0, 0, 18, 'P', 'R', 'E', 'F', 'P', 'R', 'H', 'D',
                        0,   0,   0,   6,   1, 0, 0, 0,  0,   0};
    EXPECT_EQ(readFile(path("empty.prefs")), want);

    // Stored after the write, so the file does not hold it. A read that emptied the handle before
    // merging would lose this item.
    put(h, kJpeg, 1, textOf("stays"));
    ReadPrefsFile(lib, h, path("empty.prefs").c_str());
    EXPECT_EQ(contents(h), (std::vector<Value>{{kJpeg, 1, false, textOf("stays"), {}}}));
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, OneTextItemIsThe48ByteFile) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, textOf("abc"));
    WritePrefsFile(lib, h, path("one.prefs").c_str());
    // The JPEG body is a 4-byte tag, a 2-byte size, four bytes of text with its closing zero, and
    // a 4-byte end mark: 14. The FORM length is then 4 + 14 for the PRHD chunk + 22 for the JPEG
    // chunk = 40.
    const Bytes want = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'P', 'R', 'E', 'F', 'P', 'R', 'H', 'D', 0, 0, 0, 6, 1, 0, 0, 0,
                        0,   0,   'J', 'P', 'E', 'G', 0, 0, 0, 14, 0, 0, 0, 1, 0, 4, 'a', 'b', 'c', 0, 0, 0, 0, 0};
    EXPECT_EQ(readFile(path("one.prefs")), want);
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, AListRecordHasItsMarkPaddedElementsAndEnd) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    putElement(h, kJpeg, 7, bytesOf("ab"), 0);
    putElement(h, kJpeg, 7, bytesOf("xyz"), 1);
    WritePrefsFile(lib, h, path("list.prefs").c_str());
    // 0xFFFF stands where a plain record has its size. Each element then has its own size: "ab"
    // needs no padding, "xyz" has size 3 and one pad byte that the size does not count. A size of
    // 0 ends the list, which is why an element cannot be empty in the file.
    const Bytes record = {0, 0, 0, 7, 0xFF, 0xFF, 0, 2, 'a', 'b', 0, 3, 'x', 'y', 'z', 0, 0, 0};
    Bytes body = record;
    append(body, endMark());
    EXPECT_EQ(readFile(path("list.prefs")), prefsFile(chunk("JPEG", body)));
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, OddAndEmptyValuesArePaddedAndReadBack) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, bytesOf("odd"));
    put(h, kJpeg, 2, {});
    put(h, kJpeg, 3, bytesOf("x"));
    WritePrefsFile(lib, h, path("odd.prefs").c_str());
    // The size field holds the real length, 3 for "odd", though four bytes follow it. The empty
    // value is only a tag and a zero size, with no pad byte.
    EXPECT_EQ(readFile(path("odd.prefs")),
              prefsFile(group("JPEG", {{0, 0, 0, 1, 0, 3, 'o', 'd', 'd', 0}, {0, 0, 0, 2, 0, 0}, {0, 0, 0, 3, 0, 1, 'x', 0}})));

    PrefsHandle *back = ObtainPrefs(lib, nullptr);
    ReadPrefsFile(lib, back, path("odd.prefs").c_str());
    EXPECT_EQ(copy(back, kJpeg, 1), bytesOf("odd"));
    // Looked up instead of copied, because CopyPrefsItem also gives 0 for an item that is not
    // there. Only the pointer tells an empty item from a lost one.
    const PrefsValue *empty = LocatePrefsItem(lib, back, kJpeg, 2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pv_Size, 0);
    EXPECT_EQ(copy(back, kJpeg, 3), bytesOf("x"));
    ReleasePrefs(lib, back);
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, ListsWithoutElementsAreNotWritten) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    // Adding one element and dropping it again is one way to a list without elements; storing a
    // null value with PREFS_LIST_SIZE below is the other.
    putElement(h, kJpeg, 7, bytesOf("a"), 0);
    DropPrefsElement(lib, h, kJpeg, 7, 0);
    PutPrefsItem(lib, h, PREFS_ID('E', 'M', 'P', 'T'), 1, nullptr, PREFS_LIST_SIZE);
    WritePrefsFile(lib, h, path("nolist.prefs").c_str());
    // The groups stay, each a chunk of just its end mark.
    EXPECT_EQ(readFile(path("nolist.prefs")), prefsFile(concat(group("JPEG", {}), group("EMPT", {}))));

    PrefsHandle *back = ObtainPrefs(lib, nullptr);
    ReadPrefsFile(lib, back, path("nolist.prefs").c_str());
    WritePrefsFile(lib, back, path("again.prefs").c_str());
    // 26 bytes is the header alone. Had the read created JPEG or EMPT, each would have added a
    // chunk of 12 bytes.
    EXPECT_EQ(readFile(path("again.prefs")).size(), 26u) << "reading chunks of only an end mark creates no group";
    ReleasePrefs(lib, back);
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, AHandleReadBackIsTheHandleWritten) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    const uint32_t other = PREFS_ID('o', 't', 'h', '!');  // lower case and punctuation are good chunk IDs
    // The texts run from 0 to 6 letters plus the closing zero, so padded and unpadded records
    // alternate: tag 7 stores 1 byte, tag 8 stores 'i' and a zero.
    for (uint32_t tag = 1; tag <= 53; ++tag) put(h, kJpeg, tag, textOf(std::string(tag % 7, 'a' + tag % 26)));
    put(h, kJpeg, 90, textOf("viewer"));
    putElement(h, other, 1, bytesOf("first"), 0);
    // 300 is 0x012C, so both bytes of the element's size matter and a swapped order would show.
    putElement(h, other, 1, Bytes(300, 0xAB), 1);
    // The highest tag together with the largest plain value. A plain size has to stay below
    // 0xFFFF, which would be read as the list mark.
    put(h, other, 0xFFFFFFFF, Bytes(PREFS_MAX_SIZE, 0x5A));
    // Storing tag 3 again replaces it and adds no item. The count is therefore 53 + 1 for tag 90 +
    // 2 in the other group = 56.
    put(h, kJpeg, 3, textOf("moved to the end"));
    std::vector<Value> written = contents(h);
    ASSERT_EQ(written.size(), 56u);

    PrefsHandle *back = ObtainPrefs(lib, nullptr);
    // The file read here is the one contents() wrote for the handle, so that call has to come
    // first.
    ReadPrefsFile(lib, back, path("contents.prefs").c_str());
    EXPECT_EQ(contents(back), written);
    ReadPrefsFile(lib, back, path("contents.prefs").c_str());
    EXPECT_EQ(contents(back), written) << "reading the same file twice";
    ReleasePrefs(lib, back);
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, ReadingMergesUnderTheReStoreRules) {
    const uint32_t mine = PREFS_ID('M', 'I', 'N', 'E');
    // The file has JPEG tags 1 to 4 only. Tag 9 and the whole MINE group are missing from it and
    // must come through the read untouched.
    writeFile(path("merge.prefs"),
              prefsFile(group("JPEG", {plainRecord(1, textOf("file")), listRecord(2, {{'a'}, {'b'}, {'c'}}),
                                       listRecord(3, {{'x'}}), plainRecord(4, textOf("plain"))})));
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, mine, 1, textOf("mine"));
    put(h, kJpeg, 9, textOf("nine"));
    put(h, kJpeg, 1, textOf("old"));
    // Five one-byte elements '1' to '5'. The file's list has three, so indexes 0 to 2 are
    // overwritten and '4' and '5' remain.
    for (uint32_t i = 0; i < 5; ++i) putElement(h, kJpeg, 2, {static_cast<uint8_t>('1' + i)}, i);
    put(h, kJpeg, 3, textOf("plain stays"));
    // Tags 3 and 4 are the two clashes of kind: plain in the handle against a list in the file,
    // and the reverse.
    putElement(h, kJpeg, 4, {'L'}, 0);

    ReadPrefsFile(lib, h, path("merge.prefs").c_str());
    EXPECT_EQ(copy(h, mine, 1), textOf("mine"));
    EXPECT_EQ(copy(h, kJpeg, 9), textOf("nine"));
    EXPECT_EQ(copy(h, kJpeg, 1), textOf("file"));
    EXPECT_EQ(elements(h, kJpeg, 2), (std::vector<Bytes>{{'a'}, {'b'}, {'c'}, {'4'}, {'5'}}))
        << "three elements replace the first three of five";
    EXPECT_EQ(copy(h, kJpeg, 3), textOf("plain stays")) << "a list record leaves a plain item";
    EXPECT_EQ(copy(h, kJpeg, 4), textOf("plain")) << "a plain record replaces a list";
    ReleasePrefs(lib, h);
}

// Other IFF writers collect files in a CAT or a LIST (whose PROP holds what
// the FORMs in it share), or nest a FORM in a FORM: the reader steps into
// every FORM, and every FORM PREF is read wherever it lies, in file order.
// What lies directly in a FORM of another type is not a group.
TEST_F(PrefsFile, FormsPrefCollectedInACatOrAListOrNestedAreRead) {
    const uint32_t seco = PREFS_ID('S', 'E', 'C', 'O');
    const Bytes groupOne = group("JPEG", {plainRecord(1, textOf("one"))});
    const Bytes groupTwo = group("SECO", {plainRecord(2, textOf("two")), listRecord(3, {{'a'}, {'b'}})});
    const Bytes one = prefsFile(groupOne);
    const Bytes two = prefsFile(groupTwo);
    const Value v1{kJpeg, 1, false, textOf("one"), {}};
    const Value v2{seco, 2, false, textOf("two"), {}};
    const Value v3{seco, 3, true, {}, {{'a'}, {'b'}}};
    const Bytes shared = containerOf("PROP", "PREF", group("JPEG", {plainRecord(1, textOf("shared")), plainRecord(4, textOf("prop"))}));
    const Bytes stray = group("JPEG", {plainRecord(9, textOf("stray"))});
    const Value strayValue{kJpeg, 9, false, textOf("stray"), {}};
    struct Case {
        const char *what;
        Bytes file;
        std::vector<Value> want;
    };
    const Case cases[] = {
        {"a CAT of two files", containerOf("CAT ", "PREF", concat(one, two)), {v1, v2, v3}},
        {"a CAT without a contents type", containerOf("CAT ", "    ", concat(two, one)), {v2, v3, v1}},
        {"a LIST of one file", containerOf("LIST", "PREF", one), {v1}},
        {"a LIST whose PROP a file overrides", containerOf("LIST", "PREF", concat(shared, one)),
         {{kJpeg, 4, false, textOf("prop"), {}}, v1}},
        {"FORMs of another type are passed over", containerOf("CAT ", "    ", concat(formOf("ILBM", stray), one)), {v1}},
        {"CATs and LISTs inside each other",
         containerOf("CAT ", "PREF", containerOf("LIST", "PREF", containerOf("CAT ", "PREF", concat(two, one)))),
         {v2, v3, v1}},
        {"a PROP outside a LIST holds no groups", containerOf("CAT ", "PREF", concat(containerOf("PROP", "PREF", stray), one)),
         {v1}},
        {"a FORM PREF nested before the file's groups", prefsFile(concat(two, groupOne)), {v2, v3, v1}},
        {"a FORM PREF nested after them", prefsFile(concat(groupOne, two)), {v1, v2, v3}},
        {"a nested FORM PREF without a header", prefsFile(concat(formOf("PREF", groupTwo), groupOne)), {v2, v3, v1}},
        {"FORMs PREF nested three deep", prefsFile(prefsFile(prefsFile(concat(groupTwo, groupOne)))), {v2, v3, v1}},
        {"a FORM PREF nested in a collected file", containerOf("CAT ", "PREF", prefsFile(concat(prefsFile(stray), groupOne))),
         {strayValue, v1}},
        {"a FORM PREF in a FORM of another type", formOf("ILBM", concat(stray, one)), {v1}},
        {"a FORM of another type in the FORM PREF", prefsFile(concat(formOf("ILBM", stray), groupOne)), {v1}},
        {"a nested value read after the file's own replaces it",
         prefsFile(concat(groupOne, formOf("PREF", group("JPEG", {plainRecord(1, textOf("later"))})))),
         {{kJpeg, 1, false, textOf("later"), {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("collected.prefs"), c.file);
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        ReadPrefsFile(lib, h, path("collected.prefs").c_str());
        EXPECT_EQ(contents(h), c.want);
        ReleasePrefs(lib, h);
    }
}

TEST_F(PrefsFile, GroupsWhoseIdCannotBeAChunkAreNotWritten) {
    // The first four have a byte outside the printable range or begin with a blank; the ID 1, for
    // example, starts with three zero bytes. The others are well formed but name IFF containers,
    // which a reader would take for nested structure.
    const uint32_t bad[] = {1, PREFS_ID(' ', 'A', 'B', 'C'), PREFS_ID('A', 'B', 'C', 0x7F), PREFS_ID('A', 0x80, 'C', 'D'),
                            PREFS_ID('F', 'O', 'R', 'M'), PREFS_ID('L', 'I', 'S', 'T'), PREFS_ID('C', 'A', 'T', ' '),
                            PREFS_ID('P', 'R', 'O', 'P')};
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, textOf("before"));
    for (uint32_t id : bad) put(h, id, 1, textOf("bad"));
    put(h, PREFS_ID('A', 'B', 'C', ' '), 1, textOf("after"));  // a trailing blank is allowed
    // contents() sees only what reached the file. Finding "after" shows that a refused group does
    // not stop the groups behind it from being written.
    EXPECT_EQ(contents(h), (std::vector<Value>{{kJpeg, 1, false, textOf("before"), {}},
                                               {PREFS_ID('A', 'B', 'C', ' '), 1, false, textOf("after"), {}}}));
    ReleasePrefs(lib, h);
}

TEST_F(PrefsFile, AGroupNamedLikeTheHeaderIsWrittenButNotReadBack) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, PREFS_ID('P', 'R', 'H', 'D'), 1, textOf("hidden"));
    put(h, kJpeg, 1, textOf("seen"));
    // The parser takes the first PRHD by its position and any later one as an ordinary group, so a
    // count of 2 proves that the group is in the file.
    ASSERT_EQ(contents(h).size(), 2u);
    PrefsHandle *back = ObtainPrefs(lib, nullptr);
    ReadPrefsFile(lib, back, path("contents.prefs").c_str());
    EXPECT_EQ(contents(back), (std::vector<Value>{{kJpeg, 1, false, textOf("seen"), {}}}));
    ReleasePrefs(lib, back);
    ReleasePrefs(lib, h);
}

// The only sign checked is the handle itself: neither a path that does not exist nor one that
// cannot be read as a file may clear or change it.
TEST_F(PrefsFile, AMissingFileLeavesTheHandleAsItWas) {
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, textOf("kept"));
    ReadPrefsFile(lib, h, path("nothing.prefs").c_str());
    ReadPrefsFile(lib, h, scratch.string().c_str());  // a directory
    EXPECT_EQ(contents(h), (std::vector<Value>{{kJpeg, 1, false, textOf("kept"), {}}}));
    ReleasePrefs(lib, h);
}

// Nobody writes to this pipe: a read that opened it would wait for ever. It
// reads as a missing file, at once. The read runs in a child whose alarm
// ends it, so that a reader that waits fails the test instead of hanging it.
TEST_F(PrefsFile, ANamedPipeReadsAsMissingAndAtOnce) {
    const std::string pipe = path("pipe.prefs");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    put(h, kJpeg, 1, textOf("kept"));
    const std::vector<Value> before = contents(h);
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        ReadPrefsFile(lib, h, pipe.c_str());
        _exit(contents(h) == before ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the read was still waiting";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the handle changed";
    EXPECT_TRUE(fs::is_fifo(pipe));
    ReleasePrefs(lib, h);
}

}  // namespace
}  // namespace prefs_test
