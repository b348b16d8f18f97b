// What the preferences tests share: the library opened by name from the
// build's libs/, a scratch directory, and a way to look at a handle's whole
// content.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/testing.h"
#include "preferences/preferences.h"

namespace prefs_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kJpeg = PREFS_ID('J', 'P', 'E', 'G');

inline Bytes bytesOf(const std::string &s) { return Bytes(s.begin(), s.end()); }
// A text with its terminator, as Kestrix stores its values.
inline Bytes textOf(const std::string &s) {
    Bytes b = bytesOf(s);
    b.push_back(0);
    return b;
}

inline Bytes readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path &path, const Bytes &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Big-endian pieces for building files by hand.
inline void be32(Bytes &b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void be16(Bytes &b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }
inline Bytes concat(Bytes a, const Bytes &b) {
    append(a, b);
    return a;
}
inline void id(Bytes &b, const char (&four)[5]) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(four[i]));
}

// A chunk: ID, length, body, pad.
inline Bytes chunk(const char (&four)[5], const Bytes &body) {
    Bytes b;
    id(b, four);
    be32(b, static_cast<uint32_t>(body.size()));
    append(b, body);
    if (body.size() & 1) b.push_back(0);
    return b;
}
inline Bytes prhd() { return chunk("PRHD", {1, 0, 0, 0, 0, 0}); }
// A FORM, LIST, CAT or PROP: ID, length, type, what it holds.
inline Bytes containerOf(const char (&four)[5], const char (&type)[5], const Bytes &inside) {
    Bytes body;
    id(body, type);
    append(body, inside);
    return chunk(four, body);
}
inline Bytes formOf(const char (&type)[5], const Bytes &inside) { return containerOf("FORM", type, inside); }
inline Bytes plainRecord(uint32_t tag, const Bytes &value) {
    Bytes b;
    be32(b, tag);
    be16(b, static_cast<uint16_t>(value.size()));
    append(b, value);
    if (value.size() & 1) b.push_back(0);
    return b;
}
inline Bytes listRecord(uint32_t tag, const std::vector<Bytes> &elements) {
    Bytes b;
    be32(b, tag);
    be16(b, 0xFFFF);
    for (const Bytes &e : elements) {
        be16(b, static_cast<uint16_t>(e.size()));
        append(b, e);
        if (e.size() & 1) b.push_back(0);
    }
    be16(b, 0);
    return b;
}
inline Bytes endMark() { return Bytes(4, 0); }

// One value of a handle as a test sees it.
struct Value {
    uint32_t id;
    uint32_t tag;
    bool list;
    Bytes bytes;                 // plain
    std::vector<Bytes> elements; // list
    bool operator==(const Value &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Value &v) {
    os << std::hex << v.id << "/" << v.tag << (v.list ? " list" : " plain") << std::dec << "[";
    auto dump = [&](const Bytes &b) {
        for (uint8_t c : b) os << ' ' << int(c);
    };
    if (v.list)
        for (const Bytes &e : v.elements) {
            os << " <";
            dump(e);
            os << ">";
        }
    else
        dump(v.bytes);
    return os << " ]";
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        scratch = fs::temp_directory_path() /
                  ("kestrix-prefs-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        lib = OpenLibrary(PREFERENCES_NAME, 39);
        ASSERT_NE(lib, nullptr);
    }
    void TearDown() override {
        if (lib) {
            CloseLibrary(lib);
            RemLibrary(lib);  // the next test starts from a fresh load
        }
        platform::testing::reset();
        fs::remove_all(scratch);
    }

    std::string path(const std::string &name) const { return (scratch / name).string(); }

    void put(PrefsHandle *h, uint32_t id, uint32_t tag, const Bytes &v) {
        PutPrefsItem(lib, h, id, tag, v.data(), static_cast<uint16_t>(v.size()));
    }
    void putElement(PrefsHandle *h, uint32_t id, uint32_t tag, const Bytes &v, uint32_t index) {
        PutPrefsElement(lib, h, id, tag, v.data(), static_cast<uint16_t>(v.size()), index);
    }
    Bytes copy(PrefsHandle *h, uint32_t id, uint32_t tag, uint16_t room = 65535) {
        Bytes buf(room);
        buf.resize(CopyPrefsItem(lib, h, id, tag, buf.data(), room));
        return buf;
    }
    Bytes copyElement(PrefsHandle *h, uint32_t id, uint32_t tag, uint32_t index) {
        Bytes buf(65535);
        buf.resize(CopyPrefsElement(lib, h, id, tag, buf.data(), 65535, index));
        return buf;
    }
    std::vector<Bytes> elements(PrefsHandle *h, uint32_t id, uint32_t tag) {
        std::vector<Bytes> out;
        for (uint32_t i = 0;; ++i) {
            Bytes e = copyElement(h, id, tag, i);
            if (e.empty()) return out;
            out.push_back(e);
        }
    }

    // The whole handle in store order. The store has no operation that lists
    // it, so this looks through the file the library writes, which keeps every
    // group and item in order (list items without elements aside).
    std::vector<Value> contents(PrefsHandle *h);

    Library *lib = nullptr;
    fs::path scratch;
};

// Parses a file as the library writes it; fails the test on any deviation.
std::vector<Value> parsePrefsFile(const Bytes &file);

inline std::vector<Value> PrefsTest::contents(PrefsHandle *h) {
    std::string file = path("contents.prefs");
    fs::remove(file);
    WritePrefsFile(lib, h, file.c_str());
    return parsePrefsFile(readFile(file));
}

}  // namespace prefs_test
