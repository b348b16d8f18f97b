/* The least a front can do: run the installed cjpeg in its place (the
   path in FRONT_BENCH_TOOL), statically linked like the fronts. What it costs
   over the tool alone is what any front costs. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char **argv) {
    const char *tool = getenv("FRONT_BENCH_TOOL");
    (void)argc;
    if (!tool) return 2;
    argv[0] = "cjpeg";
    execv(tool, argv);
    perror("hand_over");
    return 1;
}
