#include "console_text.h"

#include <string.h>

#include <algorithm>
#include <cstring>

namespace platform::detail {
namespace {

// When the text is full, it falls back to this much, so that trimming is
// rare and every reader sees the same cut.
constexpr size_t kKept = 3 * ConsoleText::kMax / 4;
// Text is taken in pieces of at most this much between trims.
constexpr size_t kPiece = 64 * 1024;
// A cut moves on to the next line start when one is this near.
constexpr size_t kLineSearch = 4096;
// Lines with rewrites a reader may still ask about.
constexpr size_t kRewritesListed = 64;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t charsIn(std::string_view bytes) {
    return size_t(std::count_if(bytes.begin(), bytes.end(), [](char c) { return !isContinuation(c); }));
}

}  // namespace

void ConsoleText::put(std::string_view bytes) {
    ++version_;
    // Most output only adds lines: taken whole, not line by line.
    if (cursor_ == end() && !std::memchr(bytes.data(), '\r', bytes.size())) return add(bytes);
    while (!bytes.empty()) {
        size_t control = bytes.find_first_of("\r\n");
        write(bytes.substr(0, control));
        if (control == std::string_view::npos) return;
        if (bytes[control] == '\n') newLine();
        else cursor_ = std::max(lineStart_, dropped_);  // back to the start of the line
        bytes.remove_prefix(control + 1);
    }
}

void ConsoleText::endLine() {
    if (!text_.empty() && text_.back() != '\n') put("\n");
}

void ConsoleText::add(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        std::string_view piece = bytes.substr(at, kPiece);
        trimFor(piece.size());
        reserveFor(text_.size() + piece.size());
        text_.append(piece);
        cursor_ = end();
        if (const void *nl = memrchr(piece.data(), '\n', piece.size()))
            lineStart_ = cursor_ - (piece.size() - size_t(static_cast<const char *>(nl) - piece.data()) - 1);
    }
}

void ConsoleText::write(std::string_view run) {
    for (size_t at = 0; at < run.size(); at += kPiece) {
        std::string_view piece = run.substr(at, kPiece);
        trimFor(piece.size());
        size_t off = size_t(cursor_ - dropped_);
        if (off == text_.size()) {
            reserveFor(text_.size() + piece.size());
            text_.append(piece);
        } else {
            // Over what the line holds, character for character, as a terminal does.
            size_t stop = off;
            for (size_t n = charsIn(piece); n > 0 && stop < text_.size(); --n) {
                ++stop;
                while (stop < text_.size() && isContinuation(text_[stop])) ++stop;
            }
            reserveFor(text_.size() - (stop - off) + piece.size());
            text_.replace(off, stop - off, piece);
            noteRewrite();
        }
        cursor_ += piece.size();
    }
}

void ConsoleText::newLine() {
    cursor_ = end();
    trimFor(1);
    reserveFor(text_.size() + 1);
    text_.push_back('\n');
    cursor_ = lineStart_ = end();
}

void ConsoleText::trimFor(size_t n) {
    if (text_.size() + n <= kMax) return;
    dropFront(std::min(text_.size(), text_.size() + n - kKept));
}

void ConsoleText::dropFront(size_t cut) {
    size_t lineEnd = text_.find('\n', cut);
    if (lineEnd != std::string::npos && lineEnd - cut < kLineSearch) cut = lineEnd + 1;
    while (cut < text_.size() && isContinuation(text_[cut])) ++cut;
    text_.erase(0, cut);
    dropped_ += cut;
    cursor_ = std::max(cursor_, dropped_);
}

// Grows the buffer within the limit: a plain append would double it past.
void ConsoleText::reserveFor(size_t size) {
    if (size <= text_.capacity()) return;
    std::string grown;
    grown.reserve(std::min(kMax, std::max(size, 2 * text_.capacity())));
    grown.append(text_);
    text_.swap(grown);
}

void ConsoleText::noteRewrite() {
    if (!rewrites_.empty() && rewrites_.back().line == lineStart_) {
        rewrites_.back().version = version_;
        return;
    }
    rewrites_.push_back({lineStart_, version_});
    if (rewrites_.size() > kRewritesListed) {
        forgottenUpTo_ = rewrites_.front().line + 1;
        rewrites_.pop_front();
    }
}

bool ConsoleText::lineRewrittenSince(std::uint64_t line, std::uint64_t version) const {
    for (auto it = rewrites_.rbegin(); it != rewrites_.rend() && it->line >= line; ++it)
        if (it->line == line) return it->version > version;
    return line < forgottenUpTo_;  // not known any more: say it changed
}

console::TextChange ConsoleText::since(console::TextCursor *cursor, size_t maxBytes) const {
    console::TextChange change;
    change.keptFrom = dropped_;
    const bool rewritten = cursor->version != version_ && lineRewrittenSince(cursor->lineStart, cursor->version);
    const std::uint64_t from = std::clamp(rewritten ? cursor->lineStart : cursor->end, dropped_, end());
    const size_t n = size_t(std::min<std::uint64_t>(maxBytes, end() - from));
    change.from = from;
    change.text = text_.substr(size_t(from - dropped_), n);
    change.more = from + n < end();

    const std::uint64_t readTo = from + n;
    if (readTo >= lineStart_) {
        cursor->lineStart = lineStart_;
    } else if (size_t nl = change.text.rfind('\n'); nl != std::string::npos) {
        cursor->lineStart = from + nl + 1;
    } else if (from != cursor->end) {
        cursor->lineStart = from;  // a line read from its start, or from where the text now begins
    }
    cursor->end = readTo;
    cursor->version = version_;
    return change;
}

void ConsoleText::shrinkTo(size_t bytes) {
    if (text_.size() > bytes) dropFront(text_.size() - bytes);
    text_.shrink_to_fit();
}

}  // namespace platform::detail
