// Saves the two contents of save_content.h to one file in turn, for ever,
// until it is killed. Says "ready" on its output before the first save.
#include <cstdio>

#include "platform/testing.h"
#include "save_content.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    platform::testing::setProgramDir(KESTRIX_RUN_DIR);
    Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
    if (!lib) return 1;
    PrefsHandle *variants[2];
    for (int v = 0; v < 2; ++v) {
        variants[v] = ObtainPrefs(lib, nullptr);
        prefs_test::fillSaveContent(lib, variants[v], v);
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (unsigned n = 1;; ++n) WritePrefsFile(lib, variants[n % 2], argv[1]);
}
