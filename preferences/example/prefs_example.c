/* Opens preferences.library by name, keeps a value and a list, writes them
 * to a file and reads them back into a new handle. */
#include <stdio.h>

#include "preferences/preferences.h"

#define ID_DEMO PREFS_ID('D', 'E', 'M', 'O')

int main(int argc, char **argv) {
    const char *file = argc > 1 ? argv[1] : "T:demo.prefs";
    struct Library *prefs = OpenLibrary(PREFERENCES_NAME, 39);
    if (!prefs) {
        fprintf(stderr, "Can't open %s\n", PREFERENCES_NAME);
        return 20;
    }

    struct PrefsHandle *h = ObtainPrefs(prefs, NULL);
    if (!h) {
        fprintf(stderr, "Out of memory\n");
        CloseLibrary(prefs);
        return 20;
    }
    PutPrefsItem(prefs, h, ID_DEMO, 1, "hello", 6); /* the text and its terminator */
    PutPrefsElement(prefs, h, ID_DEMO, 2, "first", 6, 0);
    PutPrefsElement(prefs, h, ID_DEMO, 2, "second", 7, 1);
    WritePrefsFile(prefs, h, file);
    ReleasePrefs(prefs, h);

    h = ObtainPrefs(prefs, NULL); /* a null handle makes every call do nothing */
    ReadPrefsFile(prefs, h, file);
    char text[64] = "";
    CopyPrefsItem(prefs, h, ID_DEMO, 1, text, sizeof text - 1);
    printf("1: %s\n", text);
    for (uint32_t i = 0; CopyPrefsElement(prefs, h, ID_DEMO, 2, text, sizeof text - 1, i); i++)
        printf("2[%u]: %s\n", (unsigned)i, text);
    ReleasePrefs(prefs, h);

    CloseLibrary(prefs);
    return 0;
}
