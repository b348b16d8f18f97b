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

// Whether the chunk the parser stands in is a group: a plain chunk other than
// the header whose type is PREF, that is, one that lies directly in a FORM
// PREF, wherever that FORM lies (the file itself, a CAT or LIST collecting
// files, another FORM), or in a PROP PREF of a LIST (the properties the LIST
// gives the FORMs it holds). The parser steps into every FORM, so a FORM
// PREF nested in the file's gives its groups too.
bool isGroup(const ContextNode *cn) {
    if (isContainerId(cn->cn_ID) || cn->cn_ID == kIdPrhd) return false;
    const ContextNode *parent = ParentChunk(cn);
    if (!parent || parent->cn_Type != kIdPref) return false;
    if (parent->cn_ID == ID_FORM) return true;
    const ContextNode *list = ParentChunk(parent);
    return parent->cn_ID == ID_PROP && list && list->cn_ID == ID_LIST;
}

void readChunks(Library *lib, PrefsHandle *handle, IFFHandle *iff) {
    PrefsBase *base = baseOf(lib);
    for (;;) {
        int32_t r = ParseIFF(iff, IFFPARSE_STEP);
        if (r == IFFERR_EOC) continue;
        if (r) return;  // the end, or damage
        ContextNode *cn = CurrentChunk(iff);
        if (!isGroup(cn)) continue;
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
