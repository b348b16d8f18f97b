// Damaged preferences files: reading stores what came before the damage,
// never reads outside the file's chunks, and never crashes.
#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using DamagedFile = PrefsTest;

// A group that none of the damaged files contains, so its value can only come from the test's own
// put.
const uint32_t kOther = PREFS_ID('O', 'T', 'H', 'R');

// Packs the records into one chunk. Without the end mark the records run straight into the chunk's
// end, which lets a case place a broken record last.
Bytes groupChunk(const char (&four)[5], const std::vector<Bytes> &records, bool withEnd = true) {
    Bytes body;
    for (const Bytes &r : records) append(body, r);
    if (withEnd) append(body, endMark());
    return chunk(four, body);
}

// Builds a well-formed file: the header chunk comes first, then the given chunks, whose own
// contents may be damaged.
Bytes prefsOf(const std::vector<Bytes> &chunks) {
    Bytes inside = prhd();
    for (const Bytes &c : chunks) append(inside, c);
    return formOf("PREF", inside);
}

// A chunk whose length field says something else than its body.
Bytes lyingChunk(const char (&four)[5], uint32_t length, const Bytes &body) {
    Bytes b;
    id(b, four);
    // Written as given and never compared with the body, so it can claim too much, or have its top
    // bit set.
    be32(b, length);
    append(b, body);
    return b;
}

// A FORM whose length field says something else than what follows.
Bytes lyingForm(uint32_t length, const Bytes &inside) {
    Bytes b;
    id(b, "FORM");
    // A true length would be 4 for the type plus the size of inside; callers pass something else
    // on purpose.
    be32(b, length);
    id(b, "PREF");
    append(b, inside);
    return b;
}

// What the handle holds before each read. It has to survive every damaged file, and it comes first
// because it was stored first.
const Value kept{kOther, 1, false, textOf("kept"), {}};
const Value jpeg1{kJpeg, 1, false, textOf("one"), {}};
const Value jpeg2{kJpeg, 2, false, textOf("two"), {}};

struct Case {
    const char *what;
    Bytes file;
    std::vector<Value> want;  // after the value the handle held already
};

std::vector<Case> cases() {
    const Bytes good1 = groupChunk("JPEG", {plainRecord(1, textOf("one"))});
    const Bytes good2 = groupChunk("SECO", {plainRecord(2, textOf("two"))});
    const Value seco2{PREFS_ID('S', 'E', 'C', 'O'), 2, false, textOf("two"), {}};
    Bytes garbage;
    for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    return {
        {"empty file", {}, {}},
        {"garbage", garbage, {}},
        {"text", bytesOf("FORMAT C: and other words"), {}},
        {"a FORM of another type", formOf("ILBM", concat(prhd(), good1)), {}},
        {"a bare group chunk", good1, {}},
        {"only the FORM header", lyingForm(400, {}), {}},
        {"records after a cut-off FORM", lyingForm(4000, concat(prhd(), concat(good1, good2))), {jpeg1, seco2}},
        {"a FORM shorter than its chunks", lyingForm(4 + 14 + static_cast<uint32_t>(good1.size()), concat(prhd(), concat(good1, good2))),
         {jpeg1}},
        {"a chunk longer than its FORM", prefsOf({good1, lyingChunk("SECO", 1000, {0, 0, 0, 2, 0, 1, 'x', 0})}), {jpeg1}},
        {"a chunk longer than the file", lyingForm(0x7FFFFFF0, concat(prhd(), concat(good1, lyingChunk("SECO", 0x7FFFFF00, Bytes(64, 1))))),
         {jpeg1}},
        {"a length with the top bit set", prefsOf({good1, lyingChunk("SECO", 0xFFFFFFF0, Bytes(16, 0))}), {jpeg1}},
        {"a record longer than its chunk", prefsOf({groupChunk("JPEG", {plainRecord(1, textOf("one")), {0, 0, 0, 2, 0, 40, 'x', 'y'}}, false), good2}),
         {jpeg1, seco2}},
        {"a chunk without its end mark", prefsOf({groupChunk("JPEG", {plainRecord(1, textOf("one")), plainRecord(2, textOf("two"))}, false)}),
         {jpeg1, jpeg2}},
        {"a record cut inside its tag", prefsOf({groupChunk("JPEG", {plainRecord(1, textOf("one")), {0, 0}}, false)}), {jpeg1}},
        {"a list without its end",
         prefsOf({groupChunk("JPEG", {plainRecord(1, textOf("one")), {0, 0, 0, 7, 0xFF, 0xFF, 0, 2, 'a', 'b'}}, false)}),
         {jpeg1, {kJpeg, 7, true, {}, {bytesOf("ab")}}}},
        {"a list element longer than its chunk",
         prefsOf({groupChunk("JPEG", {{0, 0, 0, 7, 0xFF, 0xFF, 0, 2, 'a', 'b', 0, 9, 'x'}}, false), good2}),
         {{kJpeg, 7, true, {}, {bytesOf("ab")}}, seco2}},
        {"a PRHD chunk and a nested FORM inside (whose groups are read)",
         prefsOf({groupChunk("PRHD", {plainRecord(5, textOf("hdr"))}), formOf("PREF", groupChunk("SECO", {plainRecord(2, textOf("two"))})),
                  good1}),
         {seco2, jpeg1}},
        {"LIST and CAT chunks inside (the FORMs in them are read)",
         prefsOf({chunk("LIST", concat(bytesOf("PREF"), formOf("PREF", good2))), chunk("CAT ", concat(bytesOf("PREF"), formOf("PREF", good2))),
                  good1}),
         {seco2, jpeg1}},
        {"a nested FORM cut short", lyingForm(200, concat(prhd(), concat(good1, lyingForm(150, concat(prhd(), good2))))),
         {jpeg1, seco2}},
        {"a bad chunk ID", prefsOf({good1, groupChunk("\x01" "BAD", {plainRecord(3, textOf("bad"))}), good2}), {jpeg1}},
        {"a chunk ID with a leading blank", prefsOf({good1, groupChunk(" BAD", {plainRecord(3, textOf("bad"))}), good2}), {jpeg1}},
        {"a short chunk header at the end", concat(prefsOf({good1}), {'S', 'E'}), {jpeg1}},
        {"a FORM type that is not a type", formOf("pr#f", concat(prhd(), good1)), {}},
        {"bytes after the FORM", concat(prefsOf({good1}), garbage), {jpeg1}},
        {"a tag of 0 ends the chunk", prefsOf({groupChunk("JPEG", {plainRecord(1, textOf("one")), endMark(), plainRecord(2, textOf("two"))})}),
         {jpeg1}},
        {"a group chunk directly in a CAT", containerOf("CAT ", "PREF", concat(prefsOf({good1}), concat(good2, prefsOf({good2})))),
         {jpeg1}},
        {"a CAT longer than the file", lyingChunk("CAT ", 5000, concat(bytesOf("PREF"), prefsOf({good1}))), {jpeg1}},
        {"a FORM in a CAT longer than the CAT",
         containerOf("CAT ", "PREF", concat(prefsOf({good1}), lyingChunk("FORM", 400, concat(bytesOf("PREF"), good2)))), {jpeg1}},
        {"a chunk in a collected file longer than the file",
         lyingChunk("CAT ", 900, concat(bytesOf("PREF"), lyingForm(800, concat(prhd(), concat(good1, lyingChunk("SECO", 700, Bytes(8, 1))))))),
         {jpeg1}},
        {"a CAT type that is not a type", containerOf("CAT ", "pr f", prefsOf({good1})), {}},
    };
}

TEST_F(DamagedFile, StoresWhatCameBeforeTheDamage) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        // A new handle for each case, so no value from an earlier file can hide a missing one.
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        // Reading adds to what a handle holds; without a value here, a read that emptied the
        // handle first would go unnoticed.
        put(h, kOther, 1, textOf("kept"));
        writeFile(path("damaged.prefs"), c.file);
        ReadPrefsFile(lib, h, path("damaged.prefs").c_str());
        std::vector<Value> want{kept};
        want.insert(want.end(), c.want.begin(), c.want.end());
        // Only the contents are judged; what ReadPrefsFile returns is not checked.
        EXPECT_EQ(contents(h), want);
        ReleasePrefs(lib, h);
    }
}

// Every cut of a good file yields exactly the groups whose chunks were whole,
// whether the file is one FORM or files collected in a CAT or a LIST.
TEST_F(DamagedFile, ACutFileYieldsTheWholeChunksBeforeTheCut) {
    // The list makes some cuts fall between and inside elements; even then the group must be
    // missing as a whole, its complete first record included.
    const Bytes first = groupChunk("JPEG", {plainRecord(1, textOf("one")), listRecord(7, {bytesOf("ab"), bytesOf("xyz")})});
    const Bytes second = groupChunk("SECO", {plainRecord(2, bytesOf("odd"))});
    const std::vector<Value> one{{kJpeg, 1, false, textOf("one"), {}}, {kJpeg, 7, true, {}, {bytesOf("ab"), bytesOf("xyz")}}};
    // A whole file adds the second group after the first, in file order.
    std::vector<Value> both = one;
    both.push_back({PREFS_ID('S', 'E', 'C', 'O'), 2, false, bytesOf("odd"), {}});
    struct Cut {
        const char *what;
        Bytes file;
        size_t firstEnd;  // where the first group chunk ends
    };
    // Each offset adds up what stands before the first group's end: 12 bytes for each container
    // header (ID, length and type) and 14 for the header chunk. The CAT has two container headers
    // and a header chunk, so 12 + 12 + 14; the PROP holds no header chunk, so the LIST needs only
    // 12 + 12.
    const Cut files[] = {
        {"one FORM", prefsOf({first, second}), 12 + 14 + first.size()},
        {"a CAT of two FORMs", containerOf("CAT ", "PREF", concat(prefsOf({first}), prefsOf({second}))), 12 + 12 + 14 + first.size()},
        {"a LIST with a PROP", containerOf("LIST", "PREF", concat(containerOf("PROP", "PREF", first), prefsOf({second}))),
         12 + 12 + first.size()},
    };
    for (const Cut &f : files) {
        // Runs from the empty file up to and including the uncut one, which shows that the full
        // file does yield both groups.
        for (size_t cut = 0; cut <= f.file.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << f.what << " cut at " << cut << " of " << f.file.size());
            writeFile(path("cut.prefs"), Bytes(f.file.begin(), f.file.begin() + static_cast<long>(cut)));
            PrefsHandle *h = ObtainPrefs(lib, nullptr);
            ReadPrefsFile(lib, h, path("cut.prefs").c_str());
            // Three ranges: nothing before firstEnd, the first group from there on, and both only
            // when no byte is missing. Losing just the last byte already costs the second group.
            const std::vector<Value> &want = cut == f.file.size() ? both : cut >= f.firstEnd ? one : std::vector<Value>{};
            EXPECT_EQ(contents(h), want);
            ReleasePrefs(lib, h);
            // The first failing cut is enough; the many cuts after it would mostly repeat the same
            // report. The handle has been released by then.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace prefs_test
