// The datatypes service on real files: a lock in, a datatype with its header
// out; only the two ends of a file are read, whatever it is called.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dos_fixture.h"
#include "platform/datatypes.h"
#include "platform/dos.h"
#include "platform/testing.h"
#include "unprivileged.h"

using dos_test::TempDir;
using dos_test::writeFile;

namespace {

// Each test writes real files into a temporary directory, locks them and asks ObtainDataTypeA what
// they are. The helper obtain copies the answer into a plain struct, so datatype and lock are
// released before anything is compared. The fixture can also record which parts of a file were
// read, and it resets the platform after each test. Names, unreadable files and wrong arguments
// are covered besides the content itself.
const std::string kPpm = "P6\n2 1\n255\n" + std::string(6, '\xFF');

// When found is false the name and IDs keep their defaults, and ioErr holds the code from Lock or
// from ObtainDataTypeA, whichever failed.
struct Obtained {
    bool found = false;
    std::string name;
    uint32_t group = 0, id = 0;
    int32_t ioErr = 0;
};

Obtained obtain(const std::string &path) {
    Obtained result;
    BPTR lock = Lock(path.c_str(), SHARED_LOCK);
    if (!lock) {
        result.ioErr = IoErr();
        return result;
    }
    // Clears any older code, so that the one read at the end comes from this call.
    SetIoErr(0);
    if (DataType *dt = ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock), nullptr)) {
        result.found = true;
        // Copied into a string now, because the header is not used again once the datatype is
        // released.
        result.name = dt->dtn_Header->dth_Name;
        result.group = dt->dtn_Header->dth_GroupID;
        result.id = dt->dtn_Header->dth_ID;
        EXPECT_STREQ(dt->dtn_Node.ln_Name, dt->dtn_Header->dth_Name);
        EXPECT_EQ(dt->dtn_Length, sizeof(DataType));
        ReleaseDataType(dt);
    }
    // Taken before UnLock, which could otherwise change the code.
    result.ioErr = IoErr();
    UnLock(lock);
    return result;
}

class Datatypes : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so settings such as the read trace do not reach the next
    // test.
    void TearDown() override { platform::testing::reset(); }

    // The reads a detection makes, as (offset, length).
    std::vector<std::pair<int64_t, int64_t>> readsOf(const std::string &path) {
        std::vector<std::pair<int64_t, int64_t>> reads;
        platform::testing::setDatatypesReadTrace([&](int64_t offset, int64_t length) { reads.emplace_back(offset, length); });
        obtain(path);
        // The trace refers to the local vector, so it has to be removed before this function
        // returns.
        platform::testing::setDatatypesReadTrace(nullptr);
        return reads;
    }

    TempDir dir;
};

TEST_F(Datatypes, TheContentDecidesNotTheName) {
    // Written as a list of characters because a string literal would end at its first zero. The
    // 18-byte header declares 2 by 1 pixels at 24 bits, which the 6 bytes after it fill exactly.
    std::string targa = std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0} + std::string(6, '\x40');
    // The same PPM content appears under two names, one of them misleading, and must give the same
    // type both times.
    struct Case {
        const char *name;
        std::string content;
        const char *type;
        uint32_t group, id;
    } cases[] = {
        {"picture.ppm", kPpm, "PPM", GID_PICTURE, MAKE_ID('P', 'P', 'M', ' ')},
        {"picture.jpg", kPpm, "PPM", GID_PICTURE, MAKE_ID('P', 'P', 'M', ' ')},
        {"no extension", targa, "Targa", GID_PICTURE, MAKE_ID('T', 'G', 'A', ' ')},
        {"x.jpg", "just some words\n", "ascii", GID_TEXT, MAKE_ID('A', 'S', 'C', 'I')},
        {"real.jpg", "\xFF\xD8\xFF\xE0" + std::string(200, '\0'), "JPEG", GID_PICTURE, MAKE_ID('J', 'P', 'E', 'G')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, c.content);
        Obtained got = obtain(dir / c.name);
        ASSERT_TRUE(got.found);
        EXPECT_EQ(got.name, c.type);
        EXPECT_EQ(got.group, c.group);
        EXPECT_EQ(got.id, c.id);
    }
}

TEST_F(Datatypes, ReadsOnlyTheFirst64AndTheLast26Bytes) {
    // A megabyte whose middle would make it no text if it were read.
    std::string big = std::string(500000, 'a') + std::string(48576, '\0') + std::string(500000, 'b');
    writeFile(dir / "big", big);
    // The three parts add up to 1,048,576 bytes, so the second read starts at 1,048,550. The zero
    // bytes in between are never touched, and the file still counts as text.
    EXPECT_EQ(readsOf(dir / "big"), (std::vector<std::pair<int64_t, int64_t>>{{0, 64}, {int64_t(big.size()) - 26, 26}}));
    EXPECT_EQ(obtain(dir / "big").name, "ascii");

    writeFile(dir / "seventy", std::string(70, 'x'));
    // The tail starts at 70 − 26 = 44, so bytes 44 to 63 are read twice; the two reads are not
    // merged or shortened.
    EXPECT_EQ(readsOf(dir / "seventy"), (std::vector<std::pair<int64_t, int64_t>>{{0, 64}, {44, 26}}));
    // A file of at most 64 bytes is read once: its tail lies in its head.
    writeFile(dir / "short", kPpm);
    // The sample picture is 17 bytes long, 11 of header and 6 of pixels, and the single read asks
    // for just that many.
    EXPECT_EQ(readsOf(dir / "short"), (std::vector<std::pair<int64_t, int64_t>>{{0, int64_t(kPpm.size())}}));
}

TEST_F(Datatypes, FilesWithoutADatatype) {
    writeFile(dir / "empty", "");
    writeFile(dir / "one", "a");
    // Control characters and delete characters only, so it is not text either.
    writeFile(dir / "garbage", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string(100, '\x7F'));
    mkdir((dir / "folder").c_str(), 0777);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
    struct Case {
        const char *name;
        int32_t ioErr;
    } cases[] = {
        {"empty", DTERROR_UNKNOWN_DATATYPE},
        {"one", DTERROR_UNKNOWN_DATATYPE},
        {"garbage", DTERROR_UNKNOWN_DATATYPE},
        {"folder", ERROR_OBJECT_WRONG_TYPE},
        // Refused before it is opened: reading a FIFO with no writer would wait.
        {"fifo", ERROR_OBJECT_WRONG_TYPE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Obtained got = obtain(dir / c.name);
        EXPECT_FALSE(got.found);
        EXPECT_EQ(got.ioErr, c.ioErr);
    }
    // The trace shows that the refusal came without a single read. An empty file is not read
    // either, though its error is that of an unknown type.
    EXPECT_TRUE(readsOf(dir / "fifo").empty());
    EXPECT_TRUE(readsOf(dir / "empty").empty());
}

// Examined as a file and then swapped for a FIFO before its type is read:
// the open descriptor is checked, so it is refused at once, unread.
TEST_F(Datatypes, AFileSwappedForAFifoAfterItWasExaminedIsRefusedWithoutWaiting) {
    writeFile(dir / "swapped", kPpm);
    BPTR lock = Lock((dir / "swapped").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    FileInfoBlock fib;
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    ASSERT_LT(fib.fib_DirEntryType, 0);
    std::filesystem::remove(dir / "swapped");
    ASSERT_EQ(mkfifo((dir / "swapped").c_str(), 0666), 0);
    EXPECT_EQ(ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock), nullptr), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    UnLock(lock);
}

TEST_F(Datatypes, AFileGoneOrUnreadableHasNone) {
    writeFile(dir / "gone", kPpm);
    BPTR lock = Lock((dir / "gone").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    // The lock was granted while the file existed and does not keep it alive, so the error must
    // come from ObtainDataTypeA.
    std::filesystem::remove(dir / "gone");
    EXPECT_EQ(ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock), nullptr), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    UnLock(lock);

    writeFile(dir / "secret", kPpm);
    chmod((dir / "secret").c_str(), 0);
    // The directory must be open to other users, or the unprivileged one would be stopped there
    // and not at the file.
    chmod(dir.path().c_str(), 0755);
    // Root may read a file whatever its mode, so the check runs without privileges. It reports
    // through its return code, 0 only if both conditions hold.
    int code = test_support::runUnprivileged([&] {
        Obtained got = obtain(dir / "secret");
        return !got.found && got.ioErr == ERROR_READ_PROTECTED ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Datatypes, OnlyALockedFileIsASource) {
    SetIoErr(0);
    EXPECT_EQ(ObtainDataTypeA(DTST_FILE, nullptr, nullptr), nullptr);
    EXPECT_EQ(IoErr(), ERROR_REQUIRED_ARG_MISSING);
    writeFile(dir / "p.ppm", kPpm);
    BPTR lock = Lock((dir / "p.ppm").c_str(), SHARED_LOCK);
    // The lock is valid here, so the source type alone causes the refusal.
    EXPECT_EQ(ObtainDataTypeA(DTST_FILE + 1, reinterpret_cast<APTR>(lock), nullptr), nullptr);
    EXPECT_EQ(IoErr(), ERROR_NOT_IMPLEMENTED);
    // The lock stays the caller's and still names the file.
    DataType *dt = ObtainDataTypeA(DTST_FILE, reinterpret_cast<APTR>(lock), nullptr);
    ASSERT_NE(dt, nullptr);
    ReleaseDataType(dt);
    char name[4096];
    // Shows that neither the refused nor the successful call has released or altered the lock.
    EXPECT_EQ(NameFromLock(lock, name, sizeof name), DOSTRUE);
    EXPECT_EQ(name, dir / "p.ppm");
    UnLock(lock);
    // Releasing nothing must be harmless, so callers need not test for null first.
    ReleaseDataType(nullptr);
}

}  // namespace
