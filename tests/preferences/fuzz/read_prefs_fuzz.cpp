// libFuzzer target: ReadPrefsFile over any bytes. Besides not crashing (the
// sanitizers watch every access), what it read must survive a round trip:
// written out, read into a new handle and written again, the file is the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "preferences/preferences.h"

namespace {

std::vector<char> slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

struct Session {
    Library *lib = nullptr;
    std::string input, first, second;

    Session() {
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        lib = OpenLibrary(PREFERENCES_NAME, 39);
        if (!lib) std::abort();
        std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
        std::string stem = dir + "kestrix-prefs-fuzz-" + std::to_string(getpid());
        input = stem + ".in";
        first = stem + ".1";
        second = stem + ".2";
    }
    ~Session() {
        for (const std::string *p : {&input, &first, &second}) unlink(p->c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Session s;
    {
        std::ofstream out(s.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    PrefsHandle *h = ObtainPrefs(s.lib, nullptr);
    ReadPrefsFile(s.lib, h, s.input.c_str());
    WritePrefsFile(s.lib, h, s.first.c_str());
    ReleasePrefs(s.lib, h);

    PrefsHandle *back = ObtainPrefs(s.lib, nullptr);
    ReadPrefsFile(s.lib, back, s.first.c_str());
    WritePrefsFile(s.lib, back, s.second.c_str());
    ReleasePrefs(s.lib, back);
    if (slurp(s.first) != slurp(s.second)) std::abort();  // the reader and the writer disagree
    return 0;
}
