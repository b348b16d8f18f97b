/*
 * Reads a preferences file into a flat list of values without calling the library, and checks the
 * layout as it goes. A cursor moves from front to back and tests the remaining length before each
 * read; when bytes run out it records a test failure and returns zero or nothing. Such failures do
 * not stop the test, so the parsing loops look for them and end early.
 */
#include "prefs_fixture.h"

namespace prefs_test {

namespace {

struct Cursor {
    const Bytes &b;
    size_t pos = 0;
    bool need(size_t n) {
        // Subtracting cannot wrap, because pos moves on only after this check and so never passes
        // the end.
        if (b.size() - pos >= n) return true;
        ADD_FAILURE() << "file ends at " << b.size() << ", wanted " << n << " bytes at " << pos;
        return false;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = (uint32_t{b[pos]} << 24) | (uint32_t{b[pos + 1]} << 16) | (uint32_t{b[pos + 2]} << 8) | b[pos + 3];
        pos += 4;
        return v;
    }
    uint16_t u16() {
        if (!need(2)) return 0;
        auto v = static_cast<uint16_t>((b[pos] << 8) | b[pos + 1]);
        pos += 2;
        return v;
    }
    Bytes take(size_t n) {
        if (!need(n)) return {};
        Bytes out(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + n));
        pos += n;
        return out;
    }
    void pad(size_t n) {
        if (n & 1) {
            EXPECT_EQ(take(1), Bytes{0}) << "pad byte at " << pos;
        }
    }
};

}  // namespace

std::vector<Value> parsePrefsFile(const Bytes &file) {
    std::vector<Value> out;
    Cursor c{file};
    EXPECT_EQ(c.u32(), PREFS_ID('F', 'O', 'R', 'M'));
    EXPECT_EQ(c.u32(), file.size() - 8) << "FORM length";
    EXPECT_EQ(c.u32(), PREFS_ID('P', 'R', 'E', 'F'));
    EXPECT_EQ(c.u32(), PREFS_ID('P', 'R', 'H', 'D'));
    EXPECT_EQ(c.u32(), 6u);
    EXPECT_EQ(c.take(6), (Bytes{1, 0, 0, 0, 0, 0}));
    // A failure recorded earlier in the same test also ends this loop, and the list then stays
    // short.
    while (c.pos < file.size() && !::testing::Test::HasFailure()) {
        uint32_t group = c.u32();
        uint32_t length = c.u32();
        size_t end = c.pos + length;
        EXPECT_EQ(length % 2, 0u) << "group bodies are even";
        for (;;) {
            uint32_t tag = c.u32();
            if (tag == 0 || ::testing::Test::HasFailure()) break;
            uint16_t size = c.u16();
            Value v{group, tag, size == 0xFFFF, {}, {}};
            if (v.list) {
                while (uint16_t n = c.u16()) {
                    v.elements.push_back(c.take(n));
                    c.pad(n);
                    if (::testing::Test::HasFailure()) break;
                }
            } else {
                v.bytes = c.take(size);
                c.pad(size);
            }
            out.push_back(v);
        }
        // The records end at their zero tag, independently of the chunk's length, so both must
        // lead to the same place.
        EXPECT_EQ(c.pos, end) << "group chunk length";
    }
    return out;
}

}  // namespace prefs_test
