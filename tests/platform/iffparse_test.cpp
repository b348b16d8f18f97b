// The IFF layer over dos files: what it writes byte for byte, how it steps
// through a file, and how it meets files that break the rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/iffparse.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as IFF stores its lengths: 20 becomes 0, 0, 0, 20.
Bytes be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}
// The left side is taken by value and extended, so neither operand changes and calls can be
// chained.
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }
// Builds the expected bytes independently of the layer under test. The length counts the body
// without its pad byte: "ODD " with "abc" is 4 + 4 + 3 + 1 = 12 bytes long but says 3. Inside a
// group those 12 bytes all count towards the length of the group.
Bytes chunk(const std::string &id, const Bytes &body) {
    Bytes b = text(id) + be32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() & 1) b.push_back(0);
    return b;
}

// Holds one file and at most one open IFF handle on it. A non-null iff means a session is open; a
// test may run several in a row by calling finish between them.
class Iff : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("kestrix-iff-" + std::to_string(getpid()) + ".iff");
    }
    void TearDown() override {
        // Closes what a test left open, whether it ended normally or at a failed ASSERT, before
        // the file is removed.
        if (iff) finish();
        fs::remove(file);
    }

    void start(int32_t mode) {
        fh = Open(file.c_str(), mode == IFFF_WRITE ? MODE_NEWFILE : MODE_OLDFILE);
        ASSERT_NE(fh, 0u);
        iff = AllocIFF();
        ASSERT_NE(iff, nullptr);
        // The stream has to be in place before OpenIFF, which starts work on it.
        iff->iff_Stream = fh;
        InitIFFasDOS(iff);
        ASSERT_EQ(OpenIFF(iff, mode), 0);
    }
    void startReading(const Bytes &bytes) {
        // The temporary stream is closed when this statement ends, so all bytes are in the file
        // when start opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        start(IFFF_READ);
    }
    void finish() {
        // The IFF layer is closed while its stream is still open, and the handle is freed last.
        // Clearing iff tells TearDown that nothing is left to do.
        CloseIFF(iff);
        Close(fh);
        FreeIFF(iff);
        iff = nullptr;
    }
    Bytes written() {
        // The session has to end first so that everything written reaches the file; iff is null
        // afterwards.
        finish();
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void write(const Bytes &b) {
        ASSERT_EQ(WriteChunkBytes(iff, b.data(), static_cast<int32_t>(b.size())), static_cast<int32_t>(b.size()));
    }

    // Steps to the end: "+ID TYPE size depth" on entering, "-ID" at its end.
    std::vector<std::string> steps(int32_t *last = nullptr) {
        std::vector<std::string> out;
        // Four characters and the terminating zero.
        char id[5], type[5];
        // Ends the walk if the parser never reports an end. The longest walk expected here has 14
        // steps.
        for (int guard = 0; guard < 100; ++guard) {
            int32_t r = ParseIFF(iff, IFFPARSE_STEP);
            ContextNode *cn = CurrentChunk(iff);
            if (r == 0) {
                std::string step = "+";
                step += IDtoStr(cn->cn_ID, id);
                out.push_back(step + " " + IDtoStr(cn->cn_Type, type) + " " + std::to_string(cn->cn_Size) + " " +
                              std::to_string(iff->iff_Depth));
            } else if (r == IFFERR_EOC) {
                // At IFFERR_EOC the finished chunk is still the current one, so its ID can be
                // read; the next ParseIFF moves on from it.
                out.push_back(std::string("-").append(IDtoStr(cn->cn_ID, id)));
            } else {
                // Every other result ends the walk, be it IFFERR_EOF or an error. The steps made
                // before it are still returned.
                if (last) *last = r;
                return out;
            }
        }
        ADD_FAILURE() << "no end";
        return out;
    }

    fs::path file;
    BPTR fh = 0;
    IFFHandle *iff = nullptr;
};

TEST_F(Iff, WritesLengthsAtPopAndPadsOddChunks) {
    start(IFFF_WRITE);
    // With IFFSIZE_UNKNOWN the length is settled only by the matching PopChunk, whereas KNOW below
    // states its 2 bytes beforehand.
    ASSERT_EQ(PushChunk(iff, MAKE_ID('T', 'E', 'S', 'T'), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(PushChunk(iff, 0, MAKE_ID('O', 'D', 'D', ' '), IFFSIZE_UNKNOWN), 0);
    write(text("abc"));
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PushChunk(iff, 0, MAKE_ID('K', 'N', 'O', 'W'), 2), 0);
    write(text("xy"));
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PushChunk(iff, MAKE_ID('I', 'N', 'N', 'R'), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(PushChunk(iff, 0, MAKE_ID('E', 'M', 'P', 'T'), IFFSIZE_UNKNOWN), 0);
    // Pops go from the inside out: EMPT with length 0, then the INNR form, then the outer FORM
    // with 4 + 12 + 10 + 20 = 46.
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PopChunk(iff), 0);
    const Bytes inner = text("INNR") + chunk("EMPT", {});
    EXPECT_EQ(written(), chunk("FORM", text("TEST") + chunk("ODD ", text("abc")) + chunk("KNOW", text("xy")) +
                                           chunk("FORM", inner)));
}

TEST_F(Iff, FillsInALengthLongSinceWrittenOut) {
    Bytes big(30000);
    // A period of 251 does not divide the 1000-byte pieces, so a lost, repeated or swapped piece
    // changes the result.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 251);
    start(IFFF_WRITE);
    ASSERT_EQ(PushChunk(iff, MAKE_ID('B', 'I', 'G', ' '), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(PushChunk(iff, 0, MAKE_ID('D', 'A', 'T', 'A'), IFFSIZE_UNKNOWN), 0);
    // Thirty writes lie between the headers and their pops. The layer then has to go back to
    // offsets 4 and 16 to enter 30012 and 30000.
    for (size_t at = 0; at < big.size(); at += 1000) write(Bytes(big.begin() + at, big.begin() + at + 1000));
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PopChunk(iff), 0);
    EXPECT_EQ(written(), chunk("FORM", text("BIG ") + chunk("DATA", big)));
}

TEST_F(Iff, RefusesWhatIsNotIff) {
    start(IFFF_WRITE);
    EXPECT_EQ(PushChunk(iff, 0, MAKE_ID('D', 'A', 'T', 'A'), IFFSIZE_UNKNOWN), IFFERR_NOTIFF) << "a plain chunk at the top";
    EXPECT_EQ(PushChunk(iff, MAKE_ID('l', 'o', 'w', ' '), ID_FORM, IFFSIZE_UNKNOWN), IFFERR_SYNTAX) << "a bad type";
    // Succeeds only if the refused pushes above left nothing open.
    ASSERT_EQ(PushChunk(iff, MAKE_ID('T', 'E', 'S', 'T'), ID_FORM, IFFSIZE_UNKNOWN), 0);
    EXPECT_EQ(PushChunk(iff, 0, MAKE_ID(1, 'B', 'A', 'D'), IFFSIZE_UNKNOWN), IFFERR_SYNTAX) << "a bad ID";
    EXPECT_EQ(PushChunk(iff, 0, MAKE_ID(' ', 'B', 'A', 'D'), IFFSIZE_UNKNOWN), IFFERR_SYNTAX);
    ASSERT_EQ(PushChunk(iff, 0, MAKE_ID('F', 'I', 'X', 'D'), 2), 0);
    EXPECT_EQ(WriteChunkBytes(iff, "abc", 3), IFFERR_SYNTAX) << "more than the length given";
    // The refused write must have stored nothing, or this byte would no longer fit into the 2
    // promised.
    EXPECT_EQ(WriteChunkBytes(iff, "a", 1), 1);
    EXPECT_EQ(PopChunk(iff), IFFERR_MANGLED) << "less than the length given";
    EXPECT_EQ(ParseIFF(iff, IFFPARSE_STEP), IFFERR_SYNTAX) << "no parsing while writing";
}

// The FORM's length is 4 for the type, 14 for PRHD, 12 for ODD with its pad, 22 for the inner FORM
// and 20008 for LAST: 20060.
const Bytes kSample = chunk("FORM", text("PREF") + chunk("PRHD", {1, 0, 0, 0, 0, 0}) + chunk("ODD ", text("abc")) +
                                        chunk("FORM", text("INNR") + chunk("DEEP", text("xy"))) +
                                        chunk("LAST", Bytes(20000, 7)));

TEST_F(Iff, StepsIntoEveryChunkAndOutAgain) {
    startReading(kSample);
    int32_t last = 0;
    // The sizes are the lengths as stored, so ODD shows 3 although it fills 4 bytes. The number
    // after it is the depth, which starts at 1 for the outer FORM.
    EXPECT_EQ(steps(&last), (std::vector<std::string>{"+FORM PREF 20060 1", "+PRHD PREF 6 2", "-PRHD", "+ODD  PREF 3 2",
                                                      "-ODD ", "+FORM INNR 14 2", "+DEEP INNR 2 3", "-DEEP", "-FORM",
                                                      "+LAST PREF 20000 2", "-LAST", "-FORM"}));
    EXPECT_EQ(last, IFFERR_EOF);
    // The end is lasting: asking again gives the same answer.
    EXPECT_EQ(ParseIFF(iff, IFFPARSE_STEP), IFFERR_EOF);
}

TEST_F(Iff, ReadsNoFurtherThanTheCurrentChunk) {
    startReading(kSample);
    // Four steps lead to ODD: into the FORM, into PRHD, to the end of PRHD, and into the next
    // chunk.
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), 0);
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), 0);
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), IFFERR_EOC);
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), 0);  // ODD
    ContextNode *odd = CurrentChunk(iff);
    EXPECT_EQ(ParentChunk(odd)->cn_ID, ID_FORM);
    EXPECT_EQ(ParentChunk(ParentChunk(odd)), nullptr);
    char buf[16] = {};
    EXPECT_EQ(ReadChunkBytes(iff, buf, 1), 1);
    // Asks for 15 bytes and gets the 2 that are left. The buffer was zeroed, so it can be compared
    // as a string afterwards.
    EXPECT_EQ(ReadChunkBytes(iff, buf + 1, sizeof buf - 1), 2) << "only the rest of the body";
    EXPECT_EQ(std::string(buf), "abc");
    EXPECT_EQ(ReadChunkBytes(iff, buf, sizeof buf), 0);
    EXPECT_EQ(odd->cn_Scan, 3);
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), IFFERR_EOC);
    ASSERT_EQ(ParseIFF(iff, IFFPARSE_STEP), 0);
    EXPECT_EQ(CurrentChunk(iff)->cn_ID, ID_FORM) << "the pad byte was skipped";
}

TEST_F(Iff, CatsAndListsMayLeaveTheirContentsTypeBlank) {
    // This form takes 22 bytes. With a PROP of 12 the LIST says 4 + 12 + 22 = 38, and the CAT says
    // 4 + 22 + 46 = 72.
    const Bytes form = chunk("FORM", text("PREF") + chunk("DATA", text("ab")));
    startReading(chunk("CAT ", text("    ") + form + chunk("LIST", text("    ") + chunk("PROP", text("PREF")) + form)));
    int32_t last = 0;
    // A blank type is printed as four spaces, hence the wide gaps after CAT and LIST.
    EXPECT_EQ(steps(&last), (std::vector<std::string>{"+CAT       72 1", "+FORM PREF 14 2", "+DATA PREF 2 3", "-DATA",
                                                      "-FORM", "+LIST      38 2", "+PROP PREF 4 3", "-PROP",
                                                      "+FORM PREF 14 3", "+DATA PREF 2 4", "-DATA", "-FORM", "-LIST",
                                                      "-CAT "}));
    EXPECT_EQ(last, IFFERR_EOF);
    // Ends the session, since start would overwrite the open handles.
    finish();

    startReading(chunk("FORM", text("    ") + chunk("DATA", text("ab"))));
    EXPECT_EQ(steps(&last), std::vector<std::string>{});
    EXPECT_EQ(last, IFFERR_SYNTAX) << "a FORM's type is never blank";
    finish();

    start(IFFF_WRITE);
    // Blank types are refused for FORM here and for PROP below, but accepted for CAT and LIST,
    // where ID_NULL is written as four spaces.
    EXPECT_EQ(PushChunk(iff, ID_NULL, ID_FORM, IFFSIZE_UNKNOWN), IFFERR_SYNTAX);
    ASSERT_EQ(PushChunk(iff, ID_NULL, ID_CAT, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(PushChunk(iff, ID_NULL, ID_LIST, IFFSIZE_UNKNOWN), 0);
    EXPECT_EQ(PushChunk(iff, ID_NULL, ID_PROP, IFFSIZE_UNKNOWN), IFFERR_SYNTAX);
    ASSERT_EQ(PopChunk(iff), 0);
    ASSERT_EQ(PopChunk(iff), 0);
    EXPECT_EQ(written(), chunk("CAT ", text("    ") + chunk("LIST", text("    "))));
}

TEST_F(Iff, ReportsDamageInsteadOfEnteringIt) {
    // Both headers promise more than the files hold, 100 bytes here and 80 in the inner one, so a
    // case can end early at any point.
    const Bytes head = text("FORM") + be32(100) + text("PREF");
    const Bytes inner = text("FORM") + be32(80) + text("PREF");
    struct Case {
        const char *what;
        Bytes file;
        std::vector<std::string> steps;
        int32_t last;
    };
    // Each row gives the steps still made before the damage is met. A length is checked against
    // the enclosing chunk and the file: DATA of 60 fits into the inner FORM's 80, but not into the
    // file. When only the group is cut short, its complete DATA chunk is still entered and left
    // first. The literal "A\x01" "CD" is split because the hex escape would otherwise swallow C
    // and D as digits.
    const Case cases[] = {
        {"empty", {}, {}, IFFERR_NOTIFF},
        {"not a group at the top", chunk("DATA", text("ab")), {}, IFFERR_NOTIFF},
        {"a cut header", text("FORM") + be32(4), {}, IFFERR_NOTIFF},
        {"a bad form type", chunk("FORM", text("pr f")), {}, IFFERR_SYNTAX},
        {"a bad chunk ID", chunk("FORM", text("PREF") + chunk("A\x01" "CD", {})), {"+FORM PREF 12 1"}, IFFERR_SYNTAX},
        {"longer than its FORM", chunk("FORM", text("PREF") + text("DATA") + be32(20) + Bytes(9, 0)),
         {"+FORM PREF 21 1"}, IFFERR_MANGLED},
        {"longer than the file", head + text("DATA") + be32(50) + Bytes(10, 0), {"+FORM PREF 100 1"}, IFFERR_MANGLED},
        {"top bit set", head + text("DATA") + be32(0x80000000u), {"+FORM PREF 100 1"}, IFFERR_MANGLED},
        {"a cut chunk header", head + text("DA"), {"+FORM PREF 100 1"}, IFFERR_MANGLED},
        {"a plain chunk in a LIST", chunk("LIST", text("PREF") + chunk("DATA", {})), {"+LIST PREF 12 1"},
         IFFERR_SYNTAX},
        {"a FORM cut short", head + chunk("DATA", text("ab")),
         {"+FORM PREF 100 1", "+DATA PREF 2 2", "-DATA"}, IFFERR_MANGLED},
        {"a FORM in a CAT cut short", text("CAT ") + be32(100) + text("PREF") + inner + chunk("DATA", text("ab")),
         {"+CAT  PREF 100 1", "+FORM PREF 80 2", "+DATA PREF 2 3", "-DATA"}, IFFERR_MANGLED},
        {"a chunk in it longer than the file", text("CAT ") + be32(100) + text("PREF") + inner + text("DATA") + be32(60),
         {"+CAT  PREF 100 1", "+FORM PREF 80 2"}, IFFERR_MANGLED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startReading(c.file);
        int32_t last = 0;
        EXPECT_EQ(steps(&last), c.steps);
        EXPECT_EQ(last, c.last);
        // Closes the file so that the next row starts with a fresh handle.
        finish();
    }
}

TEST_F(Iff, KnowsGoodIdsAndTypes) {
    struct Case {
        uint32_t id;
        bool goodId, goodType;
    };
    // An ID may hold printable characters, so 0x1F and 0x7F fall just outside, and may not begin
    // with a space, though it may end with one. A type is stricter: lower case and punctuation are
    // refused.
    const Case cases[] = {
        {MAKE_ID('J', 'P', 'E', 'G'), true, true},  {MAKE_ID('A', 'B', 'C', ' '), true, true},
        {MAKE_ID('a', 'b', 'c', 'd'), true, false}, {MAKE_ID('A', '#', '~', '!'), true, false},
        {MAKE_ID(' ', 'A', 'B', 'C'), false, false}, {MAKE_ID('A', 'B', 'C', 0x7F), false, false},
        {MAKE_ID('A', 0x1F, 'C', 'D'), false, false}, {0, false, false},
    };
    for (const Case &c : cases) {
        char s[5];
        SCOPED_TRACE(IDtoStr(c.id, s));
        // Compared with 0 first, because any non-zero result counts as yes.
        EXPECT_EQ(GoodID(c.id) != 0, c.goodId);
        EXPECT_EQ(GoodType(c.id) != 0, c.goodType);
    }
}

}  // namespace
