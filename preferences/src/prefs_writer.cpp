// WritePrefsFile: the whole handle as one FORM PREF.
#include "handles.h"
#include "platform/dos.h"
#include "prefs_file.h"

namespace prefs {

namespace {

class ChunkWriter {
public:
    explicit ChunkWriter(IFFHandle *iff) : iff_(iff) {}

    void bytes(const void *data, uint32_t n) {
        if (n && WriteChunkBytes(iff_, data, static_cast<int32_t>(n)) != static_cast<int32_t>(n)) ok_ = false;
    }
    void u16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        bytes(b, 2);
    }
    void u32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v)};
        bytes(b, 4);
    }
    // Bytes with the zero pad an odd length needs.
    void padded(const void *data, uint16_t n) {
        bytes(data, n);
        if (n & 1) bytes("", 1);
    }
    bool ok() const { return ok_; }

private:
    IFFHandle *iff_;
    bool ok_ = true;
};

void writeItem(ChunkWriter &out, Item *item) {
    if (!isList(item)) {
        out.u32(item->tag);
        out.u16(item->size);
        out.padded(itemBytes(item), item->size);
        return;
    }
    Element *e = first<Element>(&itemElements(item)->list);
    if (!e) return;  // an empty list has no record
    out.u32(item->tag);
    out.u16(PREFS_LIST_SIZE);
    for (; e; e = next(e)) {
        out.u16(e->length);
        out.padded(elementBytes(e), e->length);
    }
    out.u16(0);
}

bool writeGroup(IFFHandle *iff, Group *g) {
    if (!writableGroupId(g->id)) return true;  // skipped, not a failure
    if (PushChunk(iff, 0, g->id, IFFSIZE_UNKNOWN)) return false;
    ChunkWriter out(iff);
    for (Item *item = first<Item>(&g->items); item; item = next(item)) writeItem(out, item);
    out.u32(0);
    return PopChunk(iff) == 0 && out.ok();
}

bool writeForm(IFFHandle *iff, PrefsHandle *handle) {
    static const uint8_t header[6] = {1, 0, 0, 0, 0, 0};  // version 1, type 0, flags 0
    if (PushChunk(iff, kIdPref, ID_FORM, IFFSIZE_UNKNOWN)) return false;
    if (PushChunk(iff, 0, kIdPrhd, IFFSIZE_UNKNOWN)) return false;
    if (WriteChunkBytes(iff, header, sizeof header) != sizeof header) return false;
    if (PopChunk(iff)) return false;
    for (Group *g = first<Group>(&handle->groups); g; g = next(g))
        if (!writeGroup(iff, g)) return false;
    return PopChunk(iff) == 0;  // writes out all that is buffered
}

// The file is written whole beside the target and then put in its place, so a
// failed or interrupted save leaves the old file (OpenReplacement).
void writeFile(PrefsHandle *handle, const char *fileName) {
    IFFHandle *iff = AllocIFF();
    if (!iff) return;
    InitIFFasDOS(iff);
    if (BPTR file = OpenReplacement(fileName)) {
        iff->iff_Stream = file;
        bool ok = OpenIFF(iff, IFFF_WRITE) == 0 && writeForm(iff, handle);
        CloseIFF(iff);
        CloseReplacement(file, ok ? DOSTRUE : DOSFALSE);
    }
    FreeIFF(iff);
}

}  // namespace

void writePrefsFile(Library *lib, PrefsHandle *handle, const char *fileName) {
    if (!fileName || !*fileName) return;
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (access) writeFile(handle, fileName);
}

}  // namespace prefs
