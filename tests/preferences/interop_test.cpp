// Files of the library against an IFF reader and writer of their own
// (Python's chunk module and struct): each reads what the other writes.
#include <cstdio>
#include <sstream>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using Interop = PrefsTest;

// Gives two lower-case digits for each byte, high half first, so 0xAB becomes "ab". Empty input
// gives an empty string.
std::string hex(const Bytes &b) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t c : b) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes the highest byte first, the order in which the ID stands in the file. The shift must be
// signed, as the loop ends when it reaches -8.
std::string idText(uint32_t id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(id >> shift);
    return s;
}

// The values in the dump format of prefs_iff.py.
std::string dumpOf(const std::vector<Value> &values) {
    std::ostringstream out;
    uint32_t group = 0;
    for (const Value &v : values) {
        // A group line is written when the ID changes, and the assignment inside the call
        // remembers it. Values of one group must therefore be adjacent, or its line would appear
        // twice.
        if (v.id != group) out << "G " << idText(group = v.id) << "\n";
        if (v.list) {
            out << "L " << v.tag;
            for (const Bytes &e : v.elements) out << " " << hex(e);
            out << "\n";
        } else {
            // An empty value still leaves the blank after its tag, and the comparison with the
            // script's dump is exact.
            out << "P " << v.tag << " " << hex(v.bytes) << "\n";
        }
    }
    return out.str();
}

// Runs prefs_iff.py; its standard output, and whether it ended well.
std::pair<std::string, bool> runScript(const std::string &command, const std::string &file) {
    std::string line = "'" PYTHON_EXECUTABLE "' '" PREFS_IFF_SCRIPT "' " + command + " '" + file + "'";
    FILE *p = popen(line.c_str(), "r");
    if (!p) return {"", false};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The output has been read to its end by now, so the script cannot block on a full pipe.
    // pclose gives 0 only if the script exited with 0.
    return {out, pclose(p) == 0};
}

TEST_F(Interop, AnotherReaderReadsWhatTheLibraryWrites) {
    const uint32_t other = PREFS_ID('O', 'T', 'H', 'R');
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    // These must be in the order the library keeps them, since the dumps are compared as text. The
    // 301 bytes of 0xFF need padding and also hold the list mark's pattern as plain data.
    std::vector<Value> values = {
        {kJpeg, 1, false, textOf("abc"), {}},
        {kJpeg, 2, false, bytesOf("odd"), {}},
        {kJpeg, 3, false, {}, {}},
        {kJpeg, 7, true, {}, {bytesOf("ab"), bytesOf("xyz"), Bytes(301, 0xFF)}},
        {other, 0xFFFFFFFF, false, Bytes(PREFS_MAX_SIZE, 0x42), {}},
    };
    for (const Value &v : values) {
        if (!v.list) put(h, v.id, v.tag, v.bytes);
        // Plain values have no elements, so this loop runs for lists only; rising indexes build
        // each list from its start.
        for (uint32_t i = 0; i < v.elements.size(); ++i) putElement(h, v.id, v.tag, v.elements[i], i);
    }
    const std::string file = path("library.prefs");
    WritePrefsFile(lib, h, file.c_str());
    auto [dump, ok] = runScript("dump", file);
    EXPECT_TRUE(ok) << dump;
    EXPECT_EQ(dump, dumpOf(values));
    ReleasePrefs(lib, h);
}

TEST_F(Interop, TheLibraryReadsWhatAnotherWriterWrites) {
    for (const char *form : {"write", "cat", "nested"}) {
        SCOPED_TRACE(form);
        const std::string file = path("python.prefs");
        auto [written, ok] = runScript(form, file);
        ASSERT_TRUE(ok) << written;
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        ReadPrefsFile(lib, h, file.c_str());
        EXPECT_EQ(dumpOf(contents(h)), written);
        ReleasePrefs(lib, h);
    }
}

}  // namespace
}  // namespace prefs_test
