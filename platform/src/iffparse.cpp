// The IFF layer: a step parser and a writer of IFF-85 files over dos files.
//
// Reading trusts nothing in the file: every length is checked against the
// chunk around it (and a plain chunk's also against the file's length) before
// a chunk is entered, so a caller that sizes a buffer by cn_Size can read it.
// Writing collects the output in a buffer so that a file of many small records
// costs a few system calls; lengths left open are patched in the buffer when
// they are still there, or by a seek back when they are not.
#include "platform/iffparse.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/dos.h"

namespace {

constexpr int32_t kBufferSize = 8192;

bool isGroupID(uint32_t id) { return id == ID_FORM || id == ID_LIST || id == ID_CAT || id == ID_PROP; }

// A CAT or LIST only hints at what it holds, and may leave that blank ("    ").
bool goodGroupType(uint32_t id, uint32_t type) {
    return GoodType(type) || ((id == ID_CAT || id == ID_LIST) && type == ID_NULL);
}

void putBE32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

uint32_t getBE32(const unsigned char *p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Context {
    ContextNode node{};  // first: CurrentChunk hands this out
    Context *parent = nullptr;
    int64_t sizeField = 0;  // write mode: stream offset of the length field
};

Context *contextOf(ContextNode *cn) { return reinterpret_cast<Context *>(cn); }

// A dos stream with one buffer, used for reading or for writing. Offsets are
// counted from where the stream stood when OpenIFF was called.
class Stream {
public:
    void attach(BPTR fh, bool writing) {
        fh_ = fh;
        writing_ = writing;
        pos_ = bufStart_ = 0;
        bufLen_ = 0;
        length_ = -1;
    }

    // The stream's length from here to its end, when it can be found.
    void measure() {
        int32_t here = Seek(fh_, 0, OFFSET_END);
        if (here < 0) return;
        int32_t end = Seek(fh_, here, OFFSET_BEGINNING);
        if (end >= here) length_ = end - here;
        else Seek(fh_, here, OFFSET_BEGINNING);
    }

    int64_t length() const { return length_; }
    int64_t position() const { return pos_; }

    // Reads up to n bytes; returns the count, or -1 on a read error.
    int32_t read(void *dest, int32_t n) {
        auto *out = static_cast<unsigned char *>(dest);
        int32_t done = 0;
        while (done < n) {
            int64_t offset = pos_ - bufStart_;
            if (offset >= 0 && offset < bufLen_) {
                int32_t take = static_cast<int32_t>(std::min<int64_t>(bufLen_ - offset, n - done));
                std::memcpy(out + done, buf_ + offset, static_cast<size_t>(take));
                done += take;
                pos_ += take;
                continue;
            }
            if (!fill()) return done ? done : (eofHit_ ? 0 : -1);
        }
        return done;
    }

    // Moves forward by n bytes, inside the buffer or by a seek.
    bool skip(int64_t n) {
        int64_t target = pos_ + n;
        if (target <= bufStart_ + bufLen_) {
            pos_ = target;
            return true;
        }
        if (Seek(fh_, static_cast<int32_t>(origin_ + target), OFFSET_BEGINNING) < 0) return seekByReading(target);
        pos_ = bufStart_ = target;
        bufLen_ = 0;
        return true;
    }

    bool write(const void *src, int32_t n) {
        auto *in = static_cast<const unsigned char *>(src);
        while (n > 0) {
            if (bufLen_ == kBufferSize && !flush()) return false;
            int32_t take = std::min(n, kBufferSize - bufLen_);
            std::memcpy(buf_ + bufLen_, in, static_cast<size_t>(take));
            bufLen_ += take;
            in += take;
            n -= take;
            pos_ += take;
        }
        return true;
    }

    // Overwrites 4 bytes written earlier at offset.
    bool patch(int64_t offset, uint32_t value) {
        unsigned char bytes[4];
        putBE32(bytes, value);
        if (offset >= bufStart_ && offset + 4 <= bufStart_ + bufLen_) {
            std::memcpy(buf_ + (offset - bufStart_), bytes, 4);
            return true;
        }
        if (!flush()) return false;
        if (Seek(fh_, static_cast<int32_t>(origin_ + offset), OFFSET_BEGINNING) < 0) return false;
        bool ok = Write(fh_, bytes, 4) == 4;
        return Seek(fh_, static_cast<int32_t>(origin_ + pos_), OFFSET_BEGINNING) >= 0 && ok;
    }

    bool flush() {
        if (!writing_ || bufLen_ == 0) return true;
        int32_t done = 0;
        while (done < bufLen_) {
            int32_t n = Write(fh_, buf_ + done, bufLen_ - done);
            if (n <= 0) return false;
            done += n;
        }
        bufStart_ += bufLen_;
        bufLen_ = 0;
        return true;
    }

    void setOrigin(int64_t origin) { origin_ = origin; }

private:
    bool fill() {
        bufStart_ = pos_;
        bufLen_ = 0;
        int32_t n = Read(fh_, buf_, kBufferSize);
        eofHit_ = n == 0;
        if (n <= 0) return false;
        bufLen_ = n;
        return true;
    }

    // For a stream that cannot seek: reads and drops the bytes up to target.
    bool seekByReading(int64_t target) {
        while (pos_ < target) {
            int64_t have = bufStart_ + bufLen_ - pos_;
            if (have > 0) {
                pos_ += std::min(have, target - pos_);
                continue;
            }
            if (!fill()) return false;
        }
        return true;
    }

    BPTR fh_ = 0;
    bool writing_ = false;
    bool eofHit_ = false;
    int64_t origin_ = 0;
    int64_t pos_ = 0;       // logical position
    int64_t bufStart_ = 0;  // logical position of buf_[0]
    int32_t bufLen_ = 0;
    int64_t length_ = -1;
    unsigned char buf_[kBufferSize];
};

struct IFFState {
    IFFHandle pub{};  // first: callers hold a pointer to it
    bool dos = false;
    bool open = false;
    bool writing = false;
    bool endPending = false;  // the top context was reported ended
    bool finished = false;    // the outermost context has been left
    std::vector<std::unique_ptr<Context>> stack;
    Stream stream;
};

IFFState *stateOf(IFFHandle *iff) { return reinterpret_cast<IFFState *>(iff); }
const IFFState *stateOf(const IFFHandle *iff) { return reinterpret_cast<const IFFState *>(iff); }

Context *top(IFFState *s) { return s->stack.empty() ? nullptr : s->stack.back().get(); }

int32_t padOf(int32_t size) { return size & 1; }

Context *pushContext(IFFState *s, uint32_t id, uint32_t type, int32_t size) {
    auto ctx = std::make_unique<Context>();
    ctx->node.cn_ID = id;
    ctx->node.cn_Type = type;
    ctx->node.cn_Size = size;
    ctx->parent = top(s);
    s->stack.push_back(std::move(ctx));
    s->pub.iff_Depth = static_cast<int32_t>(s->stack.size());
    return s->stack.back().get();
}

void popContext(IFFState *s) {
    s->stack.pop_back();
    s->pub.iff_Depth = static_cast<int32_t>(s->stack.size());
}

// ---- reading ---------------------------------------------------------------

// Leaves the ended top context; its parent has then consumed it whole.
int32_t leaveContext(IFFState *s) {
    Context *ctx = top(s);
    int32_t consumed = 8 + ctx->node.cn_Size + padOf(ctx->node.cn_Size);
    popContext(s);
    s->endPending = false;
    if (Context *parent = top(s)) {
        // A missing pad byte at the very end of the parent is forgiven.
        int32_t room = parent->node.cn_Size - parent->node.cn_Scan;
        parent->node.cn_Scan += std::min(consumed, room);
        return 0;
    }
    s->finished = true;
    return IFFERR_EOF;
}

// Skips what is left of the top context's body and its pad byte.
int32_t finishContext(IFFState *s) {
    Context *ctx = top(s);
    int64_t rest = int64_t{ctx->node.cn_Size} - ctx->node.cn_Scan;
    int32_t pad = padOf(ctx->node.cn_Size);
    if (Context *parent = ctx->parent) {
        // The pad may be missing when the chunk ends its parent exactly.
        int64_t parentEnd = int64_t{parent->node.cn_Size} - parent->node.cn_Scan - 8;
        if (ctx->node.cn_Size + pad > parentEnd) pad = 0;
    }
    if (rest + pad > 0 && !s->stream.skip(rest + pad)) return IFFERR_SEEK;
    ctx->node.cn_Scan = ctx->node.cn_Size;
    s->endPending = true;
    return IFFERR_EOC;
}

// Reads a chunk header (and a group's type) at the current position, checks
// it and enters the chunk.
int32_t enterChunk(IFFState *s) {
    Context *parent = top(s);
    unsigned char header[12];
    int32_t got = s->stream.read(header, 8);
    if (got < 0) return IFFERR_READ;
    if (got < 8) return parent ? IFFERR_MANGLED : IFFERR_NOTIFF;
    uint32_t id = getBE32(header);
    uint32_t rawSize = getBE32(header + 4);
    if (!parent && id != ID_FORM && id != ID_LIST && id != ID_CAT) return IFFERR_NOTIFF;
    if (!GoodID(id)) return IFFERR_SYNTAX;
    if (rawSize > 0x7FFFFFFFu) return IFFERR_MANGLED;
    auto size = static_cast<int32_t>(rawSize);
    if (parent) {
        int64_t room = int64_t{parent->node.cn_Size} - parent->node.cn_Scan - 8;
        if (size > room) return IFFERR_MANGLED;
        // A plain chunk must also be in the file: a length that points past
        // its end is damage, not a promise. A group cut short is entered as
        // the outermost one is, and what it holds is checked chunk by chunk.
        int64_t length = s->stream.length();
        if (!isGroupID(id) && length >= 0 && s->stream.position() + size > length) return IFFERR_MANGLED;
        if (parent->node.cn_ID != ID_FORM && parent->node.cn_ID != ID_PROP && !isGroupID(id))
            return IFFERR_SYNTAX;
    }
    uint32_t type = parent ? parent->node.cn_Type : 0;
    int32_t scan = 0;
    if (isGroupID(id)) {
        if (size < 4) return IFFERR_MANGLED;
        got = s->stream.read(header + 8, 4);
        if (got < 0) return IFFERR_READ;
        if (got < 4) return parent ? IFFERR_MANGLED : IFFERR_NOTIFF;
        type = getBE32(header + 8);
        if (!goodGroupType(id, type)) return IFFERR_SYNTAX;
        scan = 4;
    }
    pushContext(s, id, type, size)->node.cn_Scan = scan;
    return 0;
}

int32_t parseStep(IFFState *s) {
    if (s->finished) return IFFERR_EOF;
    if (s->endPending) {
        if (int32_t r = leaveContext(s)) return r;
    }
    Context *ctx = top(s);
    if (!ctx) return enterChunk(s);
    if (!isGroupID(ctx->node.cn_ID) || ctx->node.cn_Scan >= ctx->node.cn_Size) return finishContext(s);
    int32_t left = ctx->node.cn_Size - ctx->node.cn_Scan;
    if (left < 8) return IFFERR_MANGLED;
    return enterChunk(s);
}

// ---- writing ---------------------------------------------------------------

int32_t writeBytes(IFFState *s, const void *buf, int32_t n) {
    return s->stream.write(buf, n) ? 0 : IFFERR_WRITE;
}

}  // namespace

extern "C" {

IFFHandle *AllocIFF(void) {
    auto *s = new (std::nothrow) IFFState;
    return s ? &s->pub : nullptr;
}

void FreeIFF(IFFHandle *iff) {
    if (!iff) return;
    CloseIFF(iff);
    delete stateOf(iff);
}

void InitIFFasDOS(IFFHandle *iff) {
    if (!iff) return;
    stateOf(iff)->dos = true;
    iff->iff_Flags |= IFFF_FSEEK | IFFF_RSEEK;
}

int32_t OpenIFF(IFFHandle *iff, int32_t rwMode) {
    if (!iff) return IFFERR_NOMEM;
    IFFState *s = stateOf(iff);
    if (!s->dos || !iff->iff_Stream) return IFFERR_NOHOOK;
    if (s->open) CloseIFF(iff);
    s->writing = (rwMode & IFFF_RWBITS) == IFFF_WRITE;
    iff->iff_Flags = (iff->iff_Flags & ~uint32_t{IFFF_RWBITS}) | (s->writing ? IFFF_WRITE : IFFF_READ);
    s->stream.attach(iff->iff_Stream, s->writing);
    int32_t origin = Seek(iff->iff_Stream, 0, OFFSET_CURRENT);
    s->stream.setOrigin(origin > 0 ? origin : 0);
    if (!s->writing) s->stream.measure();
    s->stack.clear();
    iff->iff_Depth = 0;
    s->endPending = s->finished = false;
    s->open = true;
    return 0;
}

void CloseIFF(IFFHandle *iff) {
    if (!iff) return;
    IFFState *s = stateOf(iff);
    if (!s->open) return;
    // Whatever is still buffered goes out; a caller that needs to know
    // whether it did pops its outermost chunk first.
    if (s->writing) s->stream.flush();
    s->stack.clear();
    iff->iff_Depth = 0;
    s->open = false;
}

int32_t ParseIFF(IFFHandle *iff, int32_t control) {
    if (!iff) return IFFERR_NOSCOPE;
    IFFState *s = stateOf(iff);
    if (!s->open || s->writing) return IFFERR_SYNTAX;
    if (control == IFFPARSE_STEP || control == IFFPARSE_RAWSTEP) return parseStep(s);
    for (;;) {
        int32_t r = parseStep(s);
        if (r != 0 && r != IFFERR_EOC) return r;
    }
}

ContextNode *CurrentChunk(const IFFHandle *iff) {
    if (!iff) return nullptr;
    const IFFState *s = stateOf(iff);
    return s->stack.empty() ? nullptr : &s->stack.back()->node;
}

ContextNode *ParentChunk(const ContextNode *contextNode) {
    if (!contextNode) return nullptr;
    Context *parent = contextOf(const_cast<ContextNode *>(contextNode))->parent;
    return parent ? &parent->node : nullptr;
}

int32_t ReadChunkBytes(IFFHandle *iff, void *buf, int32_t numBytes) {
    if (!iff) return IFFERR_NOSCOPE;
    IFFState *s = stateOf(iff);
    Context *ctx = top(s);
    if (!s->open || s->writing || !ctx) return IFFERR_NOSCOPE;
    if (numBytes < 0) return IFFERR_READ;
    int32_t want = std::min(numBytes, ctx->node.cn_Size - ctx->node.cn_Scan);
    if (want <= 0) return 0;
    int32_t got = s->stream.read(buf, want);
    if (got < 0) return IFFERR_READ;
    ctx->node.cn_Scan += got;
    return got;
}

int32_t PushChunk(IFFHandle *iff, uint32_t type, uint32_t id, int32_t size) {
    if (!iff) return IFFERR_NOSCOPE;
    IFFState *s = stateOf(iff);
    if (!s->open || !s->writing) return IFFERR_SYNTAX;
    Context *parent = top(s);
    if (!GoodID(id)) return IFFERR_SYNTAX;
    if (size < 0 && size != IFFSIZE_UNKNOWN) return IFFERR_SYNTAX;
    if (!parent && id != ID_FORM && id != ID_LIST && id != ID_CAT) return IFFERR_NOTIFF;
    if (parent && parent->node.cn_ID != ID_FORM && parent->node.cn_ID != ID_PROP && !isGroupID(id))
        return IFFERR_SYNTAX;
    bool group = isGroupID(id);
    if (group && (!goodGroupType(id, type) || (size != IFFSIZE_UNKNOWN && size < 4))) return IFFERR_SYNTAX;
    if (parent && parent->node.cn_Size != IFFSIZE_UNKNOWN && size != IFFSIZE_UNKNOWN &&
        int64_t{size} + 8 > int64_t{parent->node.cn_Size} - parent->node.cn_Scan)
        return IFFERR_SYNTAX;
    if (s->stream.position() > 0x7FFFFFF0) return IFFERR_WRITE;  // lengths and seeks are 32-bit

    unsigned char header[12];
    putBE32(header, id);
    putBE32(header + 4, size == IFFSIZE_UNKNOWN ? 0 : static_cast<uint32_t>(size));
    putBE32(header + 8, type);
    int64_t sizeField = s->stream.position() + 4;
    if (int32_t r = writeBytes(s, header, group ? 12 : 8)) return r;
    Context *ctx = pushContext(s, id, group ? type : (parent ? parent->node.cn_Type : type), size);
    ctx->sizeField = sizeField;
    ctx->node.cn_Scan = group ? 4 : 0;
    return 0;
}

int32_t WriteChunkBytes(IFFHandle *iff, const void *buf, int32_t numBytes) {
    if (!iff) return IFFERR_NOSCOPE;
    IFFState *s = stateOf(iff);
    Context *ctx = top(s);
    if (!s->open || !s->writing || !ctx) return IFFERR_NOSCOPE;
    if (numBytes < 0) return IFFERR_WRITE;
    if (ctx->node.cn_Size != IFFSIZE_UNKNOWN && numBytes > ctx->node.cn_Size - ctx->node.cn_Scan)
        return IFFERR_SYNTAX;
    if (int64_t{ctx->node.cn_Scan} + numBytes > 0x7FFFFFF0) return IFFERR_WRITE;
    if (int32_t r = writeBytes(s, buf, numBytes)) return r;
    ctx->node.cn_Scan += numBytes;
    return numBytes;
}

int32_t PopChunk(IFFHandle *iff) {
    if (!iff) return IFFERR_NOSCOPE;
    IFFState *s = stateOf(iff);
    Context *ctx = top(s);
    if (!s->open || !s->writing || !ctx) return IFFERR_NOSCOPE;
    int32_t size = ctx->node.cn_Scan;
    if (ctx->node.cn_Size == IFFSIZE_UNKNOWN) {
        if (!s->stream.patch(ctx->sizeField, static_cast<uint32_t>(size))) return IFFERR_SEEK;
    } else if (size != ctx->node.cn_Size) {
        return IFFERR_MANGLED;
    }
    if (padOf(size)) {
        const unsigned char zero = 0;
        if (int32_t r = writeBytes(s, &zero, 1)) return r;
    }
    popContext(s);
    if (Context *parent = top(s)) {
        parent->node.cn_Scan += 8 + size + padOf(size);
        return 0;
    }
    return s->stream.flush() ? 0 : IFFERR_WRITE;
}

int32_t GoodID(uint32_t id) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned c = (id >> shift) & 0xFF;
        if (c < 0x20 || c > 0x7E) return 0;
    }
    return (id >> 24) != ' ';
}

int32_t GoodType(uint32_t type) {
    if (!GoodID(type)) return 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned c = (type >> shift) & 0xFF;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
        if (!ok) return 0;
    }
    return 1;
}

char *IDtoStr(uint32_t id, char *buf) {
    for (int i = 0; i < 4; ++i) buf[i] = static_cast<char>((id >> (24 - 8 * i)) & 0xFF);
    buf[4] = '\0';
    return buf;
}

}  // extern "C"
