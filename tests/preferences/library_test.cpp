// The library as the platform loads it: its resident tag and base, the
// support libraries, and Open, Close and Expunge with the delayed expunge.
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

// Does not build on PrefsTest, because each test here opens, closes and expunges the library
// itself. The trace gathers one "event name" string per step, and tests compare these strings in
// order.
class LibraryLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        platform::testing::setLibraryTrace([this](std::string_view e, std::string_view n) {
            events.push_back(std::string(e) + " " + std::string(n));
        });
    }
    void TearDown() override { platform::testing::reset(); }

    static bool loaded() {
        // RTLD_NOLOAD finds the library only if it is already in memory. A hit adds a reference,
        // which must be closed again or this check would itself keep the library loaded.
        void *h = dlopen(KESTRIX_RUN_DIR "libs/" PREFERENCES_NAME, RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    // The events of the support libraries and of the library's own unload.
    std::vector<std::string> supportEvents() const {
        std::vector<std::string> out;
        for (const std::string &e : events)
            if (e.find(PREFERENCES_NAME) == std::string::npos || e.starts_with("unload")) out.push_back(e);
        return out;
    }
    // Closes and expunges, so that the next test loads the library afresh.
    static void unload(Library *lib) {
        // The caller must hold the last open. Closing first brings the count to 0, so that
        // RemLibrary can expunge at once; with another opener left it would only set the delayed
        // expunge mark.
        CloseLibrary(lib);
        RemLibrary(lib);
    }

    std::vector<std::string> events;
};

TEST_F(LibraryLifecycle, TheResidentTagIsTheOnlyWayIn) {
    void *object = dlopen(KESTRIX_RUN_DIR "libs/" PREFERENCES_NAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(object, nullptr) << dlerror();
    auto *tag = static_cast<const Resident *>(dlsym(object, RESIDENT_SYMBOL));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->rt_MatchWord, 0x4AFC);
    // A resident tag points to itself, which tells a real one from a chance match of the word
    // before it.
    EXPECT_EQ(tag->rt_MatchTag, tag);
    EXPECT_EQ(tag->rt_Flags, 0x88);
    EXPECT_EQ(tag->rt_Version, 41);
    EXPECT_EQ(tag->rt_Type, 9);
    EXPECT_EQ(tag->rt_Pri, 0);
    EXPECT_STREQ(tag->rt_Name, "preferences.library");
    const std::string idString = tag->rt_IdString;
    EXPECT_TRUE(idString.starts_with("$VER: preferences.library 41.2 (16 Dec 2005 21:16:25)  ")) << idString;
    EXPECT_TRUE(idString.ends_with("\r\n")) << "the maker's line ends it";
    // The string is the mangled C++ name and must follow the function's name and parameters, since
    // dlsym gives null for any unknown name too.
    EXPECT_EQ(dlsym(object, "_ZN5prefs12obtainPrefsEP7LibraryPKc"), nullptr) << "entries are not exported";
    dlclose(object);
}

TEST_F(LibraryLifecycle, OpenSetsUpTheBaseAndTheSupportLibrariesInOrder) {
    Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Version, 41);
    EXPECT_EQ(lib->lib_Revision, 2);
    EXPECT_EQ(lib->lib_OpenCnt, 1);
    EXPECT_TRUE(std::string(lib->lib_IdString).starts_with("$VER: preferences.library 41.2 ("));
    EXPECT_EQ(reinterpret_cast<LibReservedFunc>(LIB_ENTRY(lib, LIB_RESERVED))(lib), 0u);
    EXPECT_EQ(OpenLibrary(PREFERENCES_NAME, 41), lib) << "openers share one base";
    EXPECT_EQ(lib->lib_OpenCnt, 2);
    // Asks for more than version 41. The refused call must not raise the count: it stands at 2,
    // and the two closes that follow have to reach 0 for the expunge to unload the library.
    EXPECT_EQ(OpenLibrary(PREFERENCES_NAME, 42), nullptr);
    CloseLibrary(lib);
    unload(lib);
    EXPECT_EQ(supportEvents(), (std::vector<std::string>{
                                   "open intuition.library", "open utility.library", "open iffparse.library",
                                   "open dos.library",
                                   // at the expunge, in this order
                                   "close iffparse.library", "close utility.library", "close intuition.library",
                                   "close dos.library", "unload preferences.library"}));
    EXPECT_FALSE(loaded());
}

TEST_F(LibraryLifecycle, OpenFailsWithoutASupportLibraryAndLeavesNothingBehind) {
    // Must be in the order the library opens them, as the expected list is cut from the front of
    // this array.
    const char *names[] = {"intuition.library", "utility.library", "iffparse.library", "dos.library"};
    for (const char *missing : names) {
        SCOPED_TRACE(missing);
        events.clear();
        platform::testing::failLibraryOpen(missing, true);
        EXPECT_EQ(OpenLibrary(PREFERENCES_NAME, 39), nullptr);
        std::vector<std::string> opened, closed;
        // An unload event would land in closed as "preferences.library" and spoil the comparison,
        // so the failed Open must not be traced as an unload.
        for (const std::string &e : supportEvents())
            (e.starts_with("open ") ? opened : closed).push_back(e.substr(e.find(' ') + 1));
        // With iffparse.library missing this is intuition and utility, the two opened before it.
        std::vector<std::string> before(names, std::find(std::begin(names), std::end(names), std::string(missing)));
        EXPECT_EQ(opened, before) << "opened in order up to the missing one";
        // Sorted because only the set of closed libraries matters here, not the order of closing.
        std::sort(opened.begin(), opened.end());
        std::sort(closed.begin(), closed.end());
        EXPECT_EQ(closed, opened) << "and closed again";

        platform::testing::failLibraryOpen(missing, false);
        Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
        ASSERT_NE(lib, nullptr) << "a later Open tries again";
        EXPECT_EQ(lib->lib_OpenCnt, 1) << "the failed Open left the count as it was";
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        EXPECT_NE(h, nullptr) << "the pool is there now";
        ReleasePrefs(lib, h);
        unload(lib);
    }
}

TEST_F(LibraryLifecycle, ExpungeWhileOpenWaitsForTheLastClose) {
    Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(OpenLibrary(PREFERENCES_NAME, 39), lib);
    // The count is 2, so this sets the mark only. The first Close leaves 1 and the library stays;
    // the second reaches 0 and carries out the expunge, after which lib must not be used.
    RemLibrary(lib);
    EXPECT_TRUE(lib->lib_Flags & LIBF_DELEXP) << "only marked";
    PrefsHandle *h = ObtainPrefs(lib, "still");
    ASSERT_NE(h, nullptr) << "and still working";
    ReleasePrefs(lib, h);
    CloseLibrary(lib);
    EXPECT_TRUE(loaded());
    CloseLibrary(lib);
    EXPECT_FALSE(loaded()) << "the last Close expunged it";
    EXPECT_EQ(events.back(), "unload preferences.library");
}

TEST_F(LibraryLifecycle, AnOpenAfterTheExpungeMarkCancelsIt) {
    Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_NE(lib, nullptr);
    RemLibrary(lib);
    ASSERT_EQ(OpenLibrary(PREFERENCES_NAME, 39), lib);
    // Opening again cleared the mark, so the two closes below reach 0 without an expunge. The
    // later Open gets the same base back and gives unload() an open to close.
    EXPECT_FALSE(lib->lib_Flags & LIBF_DELEXP);
    CloseLibrary(lib);
    CloseLibrary(lib);
    EXPECT_TRUE(loaded()) << "closed to 0 but kept";
    EXPECT_EQ(OpenLibrary(PREFERENCES_NAME, 39), lib);
    unload(lib);
    EXPECT_FALSE(loaded());
}

TEST_F(LibraryLifecycle, ExpungeDropsEveryHandle) {
    Library *lib = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_NE(lib, nullptr);
    PrefsHandle *h = ObtainPrefs(lib, "gone");
    PutPrefsItem(lib, h, kJpeg, 1, "x", 1);
    // From here both lib and h are dangling and are assigned anew before their next use. Taking
    // the same name again shows that no named handle outlives the expunge.
    unload(lib);  // the handle is still obtained: its memory goes with the pool

    lib = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_NE(lib, nullptr);
    h = ObtainPrefs(lib, "gone");
    char c = 0;
    EXPECT_EQ(CopyPrefsItem(lib, h, kJpeg, 1, &c, 1), 0u) << "a new load starts empty";
    ReleasePrefs(lib, h);
    unload(lib);
}

}  // namespace
}  // namespace prefs_test
