// Icons: the PNG beside a file, and the built-in default.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "dos_fixture.h"
#include "platform/icon.h"

using dos_test::TempDir;
using dos_test::writeFile;

namespace {

// The eight bytes that begin a PNG file.
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// Widens each byte before shifting, since a byte of 0x80 or more shifted by 24 as a signed int
// would not fit.
uint32_t bigEndian(const unsigned char *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

TEST(Icon, GetDiskObjectReadsThePngBesideTheFile) {
    TempDir dir;
    // The length 31 is 19 characters, the zero and 11 more. With a zero inside, only do_ImageSize
    // can tell where the picture ends.
    const std::string png = kSignature + std::string("rest of the picture\0with a zero", 31);
    writeFile(dir / "Kestrix.png", png);

    DiskObject *icon = GetDiskObject((dir / "Kestrix").c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->do_Type, WBTOOL);
    ASSERT_EQ(icon->do_ImageSize, png.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(icon->do_Image), icon->do_ImageSize), png);
    EXPECT_STREQ(icon->do_Path, (dir / "Kestrix.png").c_str());
    FreeDiskObject(icon);
}

TEST(Icon, NoIconWithoutAPngFile) {
    TempDir dir;
    writeFile(dir / "text.png", "not a picture at all");
    writeFile(dir / "empty.png", "");
    mkdir((dir / "drawer.png").c_str(), 0777);
    writeFile(dir / "Kestrix", kSignature);  // the program itself is not its icon
    // In turn: no file, wrong first bytes, no bytes, a directory, and a name that already has the
    // extension.
    for (const char *name : {"missing", "text", "empty", "drawer", "Kestrix.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetDiskObject((dir / name).c_str()), nullptr);
    }
    EXPECT_EQ(GetDiskObject(nullptr), nullptr);
}

TEST(Icon, DefaultToolIconIsA32By32Png) {
    DiskObject *icon = GetDefDiskObject(WBTOOL);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->do_Type, WBTOOL);
    EXPECT_EQ(icon->do_Path, nullptr);
    // 33 bytes are the signature (8) and a whole IHDR chunk (25), so the fixed offsets read below
    // lie inside the image.
    ASSERT_GT(icon->do_ImageSize, 33u);
    const unsigned char *png = icon->do_Image;
    EXPECT_EQ(std::memcmp(png, kSignature.data(), 8), 0);
    // The chunk type follows the signature and a 4-byte length, 8 + 4 = 12. Width and height come
    // next, at 16 and 20.
    EXPECT_EQ(std::memcmp(png + 12, "IHDR", 4), 0);
    EXPECT_EQ(bigEndian(png + 16), 32u);
    EXPECT_EQ(bigEndian(png + 20), 32u);
    // An IEND chunk has no data, so its type stands just before the final 4-byte checksum, 8 bytes
    // from the end.
    EXPECT_EQ(std::memcmp(png + icon->do_ImageSize - 8, "IEND", 4), 0);
    FreeDiskObject(icon);

    EXPECT_EQ(GetDefDiskObject(1), nullptr);  // no other kind has a default
    FreeDiskObject(nullptr);
}
