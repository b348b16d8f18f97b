// Prints what the program finds of itself at start-up (its directory, full
// name, settings and guide names, icon) and, given a command line, what that
// command prints when started as the program starts commands. The start-up
// tests run it under long names and in odd places.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/icon.h"
#include "shell/paths.h"
#include "shell/program_icon.h"

int main(int argc, char **argv) {
    const kestrix::ProgramFiles files = kestrix::findProgramDirectory();
    DiskObject *icon = kestrix::get_MyDiskObject();
    std::printf("dir=%s\nprogname=%s\nprefs=%s\nguide=%s\nicon=%s\n", files.current_Dir.c_str(),
                kestrix::getprogname().c_str(), files.my_prefs.c_str(), files.my_Guide.c_str(),
                icon && icon->do_Path ? icon->do_Path : "");
    if (icon) FreeDiskObject(icon);
    if (argc > 1) {
        BPTR console = Open("CON:0/0/520/200/probe/AUTO/CLOSE/WAIT", MODE_NEWFILE);
        const platform::console::Id id = platform::console::lastOpened();
        const TagItem tags[] = {{SYS_Input, console}, {TAG_DONE, 0}};
        if (SystemTagList(argv[1], tags) == -1) Close(console);
        std::printf("%s", platform::console::text(id).c_str());
        platform::console::closeWindow(id);
    }
    return 0;
}
