// Records its arguments as "<length>:<bytes>" lines into $KESTRIX_RECORD.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    const char *to = std::getenv("KESTRIX_RECORD");
    if (!to) return 2;
    std::FILE *f = std::fopen(to, "wb");
    if (!f) return 3;
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%zu:%s\n", std::strlen(argv[i]), argv[i]);
    return std::fclose(f) == 0 ? 0 : 4;
}
