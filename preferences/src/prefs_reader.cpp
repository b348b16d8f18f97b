// ReadPrefsFile: merges every record of a preferences file into a handle,
// through the library's own put entries, and stops at the first damage.
#include "handles.h"
#include "platform/dos.h"
#include "pool.h"
#include "prefs_file.h"

namespace prefs {

namespace {

// Reads a group chunk's body from the front; nothing is read past its end.
class BodyCursor {
public:
    BodyCursor(const uint8_t *data, uint32_t size) : data_(data), size_(size) {}

    bool u16(uint16_t &v) {
        if (left() < 2) return false;
        v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t &v) {
        if (left() < 4) return false;
        v = (uint32_t{data_[pos_]} << 24) | (uint32_t{data_[pos_ + 1]} << 16) | (uint32_t{data_[pos_ + 2]} << 8) |
            data_[pos_ + 3];
        pos_ += 4;
        return true;
    }
    // n bytes and the pad byte after an odd n (which may be cut off at the end).
    const uint8_t *padded(uint16_t n) {
        if (left() < n) return nullptr;
        const uint8_t *p = data_ + pos_;
        pos_ += n;
        if ((n & 1) && left() > 0) ++pos_;
        return p;
    }

private:
    uint32_t left() const { return size_ - pos_; }

    const uint8_t *data_;
    uint32_t size_;
    uint32_t pos_ = 0;
};

// The elements of a list record, up to its ending 0; false at damage.
bool readList(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, BodyCursor &in) {
    for (uint32_t index = 0;; ++index) {
        uint16_t length;
        if (!in.u16(length)) return false;
        if (length == 0) return true;
        const uint8_t *bytes = in.padded(length);
        if (!bytes) return false;
        PutPrefsElement(lib, handle, id, tag, bytes, length, index);
    }
}

void readGroup(Library *lib, PrefsHandle *handle, uint32_t id, const uint8_t *body, uint32_t size) {
    BodyCursor in(body, size);
    for (;;) {
        uint32_t tag;
        uint16_t itemSize;
        if (!in.u32(tag) || tag == 0 || !in.u16(itemSize)) return;
        if (itemSize == PREFS_LIST_SIZE) {
            if (!readList(lib, handle, id, tag, in)) return;
            continue;
        }
        const uint8_t *bytes = in.padded(itemSize);
        if (!bytes) return;
        PutPrefsItem(lib, handle, id, tag, bytes, itemSize);
    }
}

// Tells the group chunks among the chunks the parser enters. A group is a
// plain chunk other than the header directly in a FORM PREF, or in a PROP PREF
// (the properties a LIST gives the FORMs it holds); that FORM or PROP must be
// the file itself or lie in CATs and LISTs only, as other IFF writers collect
// files. Nested FORMs (with all they hold) and FORMs of other types hold no
// groups. Kept as two depths, so deep nesting costs nothing per chunk.
class GroupFinder {
public:
    bool isGroup(const ContextNode *cn, int32_t depth) {
        // Forget the levels left since the last chunk.
        if (openDepth_ >= depth) openDepth_ = depth - 1;
        if (prefsDepth_ >= depth) prefsDepth_ = 0;
        bool inOpen = openDepth_ == depth - 1;  // every level above is a CAT or LIST
        if (cn->cn_ID == ID_CAT || cn->cn_ID == ID_LIST) {
            if (inOpen) openDepth_ = depth;
            return false;
        }
        if (cn->cn_ID == ID_FORM || cn->cn_ID == ID_PROP) {
            const ContextNode *parent = ParentChunk(cn);
            bool prefs = cn->cn_Type == kIdPref &&
                         (cn->cn_ID == ID_FORM || (parent && parent->cn_ID == ID_LIST));
            if (inOpen && prefs) prefsDepth_ = depth;
            return false;
        }
        return depth > 1 && prefsDepth_ == depth - 1 && cn->cn_ID != kIdPrhd;
    }

private:
    int32_t openDepth_ = 0;   // levels 1 to this are CATs and LISTs
    int32_t prefsDepth_ = 0;  // the level of the FORM PREF below them, or 0
};

void readChunks(Library *lib, PrefsHandle *handle, IFFHandle *iff) {
    PrefsBase *base = baseOf(lib);
    GroupFinder groups;
    for (;;) {
        int32_t r = ParseIFF(iff, IFFPARSE_STEP);
        if (r == IFFERR_EOC) continue;
        if (r) return;  // the end, or damage
        ContextNode *cn = CurrentChunk(iff);
        if (!groups.isGroup(cn, iff->iff_Depth)) continue;
        auto size = static_cast<uint32_t>(cn->cn_Size);
        auto *body = static_cast<uint8_t *>(allocBlock(base, size));
        if (!body) continue;  // too big for memory: the next chunks may still fit
        bool whole = ReadChunkBytes(iff, body, cn->cn_Size) == cn->cn_Size;
        if (whole) readGroup(lib, handle, cn->cn_ID, body, size);
        freeBlock(base, body);
        if (!whole) return;
    }
}

}  // namespace

void readPrefsFile(Library *lib, PrefsHandle *handle, const char *fileName) {
    if (!fileName) return;
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (!access) return;
    if (IFFHandle *iff = AllocIFF()) {
        InitIFFasDOS(iff);
        if (BPTR file = Open(fileName, MODE_OLDFILE)) {
            iff->iff_Stream = file;
            if (OpenIFF(iff, IFFF_READ) == 0) {
                readChunks(lib, handle, iff);
                CloseIFF(iff);
            }
            Close(file);
        }
        FreeIFF(iff);
    }
}

}  // namespace prefs
