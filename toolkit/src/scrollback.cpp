#include "toolkit/scrollback.h"

#include <algorithm>
#include <cstring>

namespace mui {
namespace {

// The console keeps no more than this; neither does its window.
constexpr size_t kLimit = size_t(1) << 20;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// What shows as a blank where a line may break (a tab shows as one).
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::uint64_t Scrollback::rowsOf(std::uint64_t chars) const {
    return chars == 0 ? 1 : (chars + std::uint64_t(columns_) - 1) / std::uint64_t(columns_);
}

// The end of the row that begins at rowStart in a line that ends at lineEnd.
std::uint64_t Scrollback::rowEnd(std::uint64_t rowStart, std::uint64_t lineEnd, bool byWords) const {
    const std::uint64_t full = positionAt(Row{rowStart, lineEnd}, columns_);
    if (full >= lineEnd || !byWords) return full;
    // The blank after a full row is the row's own.
    for (std::uint64_t p = full + 1; p > rowStart; --p)
        if (isBlank(bytes_[size_t(p - 1 - base_)])) return p;
    return full;
}

std::uint64_t Scrollback::rowsOfLine(std::uint64_t start, std::uint64_t end) const {
    const std::uint64_t chars = charsIn(start, end);
    if (chars > kWordWrapChars) return rowsOf(chars);
    std::uint64_t rows = 1;
    for (std::uint64_t row = start; (row = rowEnd(row, end, true)) < end;) ++rows;
    return rows;
}

// The open line's complete rows up to lineEnd, from where the last count
// left off: a row that the line now goes on past is complete.
void Scrollback::wrapOpen(std::uint64_t lineEnd) {
    if (openChars_ > kWordWrapChars) return;
    for (std::uint64_t e; (e = rowEnd(openRowStart_, lineEnd, true)) < lineEnd; ++openFullRows_) openRowStart_ = e;
}

void Scrollback::rewrapOpen() {
    openFullRows_ = 0;
    openRowStart_ = openStart_;
    wrapOpen(end());
}

std::uint64_t Scrollback::openRows() const {
    return openChars_ > kWordWrapChars ? rowsOf(openChars_) : openFullRows_ + 1;
}

std::uint64_t Scrollback::charsIn(std::uint64_t from, std::uint64_t to) const {
    const char *p = bytes_.data() + (from - base_), *e = bytes_.data() + (to - base_);
    return std::uint64_t(std::count_if(p, e, [](char c) { return !isContinuation(c); }));
}

std::uint64_t Scrollback::groupEnd(size_t group) const {
    return group + 1 < groups_.size() ? groups_[group + 1].start : openStart_;
}

// Counts the lines and rows of a group again, from `from` on.
void Scrollback::recount(size_t group, std::uint64_t from) {
    Group &g = groups_[group];
    groupRows_ -= g.rows;
    g.start = from;
    g.lines = 0;
    g.rows = 0;
    const std::uint64_t end = groupEnd(group);
    for (std::uint64_t line = from; line < end;) {
        const char *p = bytes_.data() + (line - base_);
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - line)));
        std::uint64_t lineEnd = nl ? line + std::uint64_t(nl - p) : end;
        g.rows += rowsOfLine(line, lineEnd);
        ++g.lines;
        line = lineEnd + 1;
    }
    groupRows_ += g.rows;
}

std::uint64_t Scrollback::rowCount() const { return groupRows_ + openRows(); }

void Scrollback::setColumns(int columns) {
    columns = std::max(1, columns);
    if (columns == columns_) return;
    columns_ = columns;
    for (size_t i = 0; i < groups_.size(); ++i) recount(i, groups_[i].start);
    rewrapOpen();
}

std::uint64_t Scrollback::apply(const platform::console::TextChange &change) {
    const std::uint64_t before = rowCount();
    dropFront(change.keptFrom);
    const std::uint64_t dropped = before - rowCount();
    truncate(std::max(change.from, base_));
    append(change.text);
    return dropped;
}

void Scrollback::dropFront(std::uint64_t keptFrom) {
    if (keptFrom <= base_) return;
    if (keptFrom >= end()) {
        bytes_.clear();
        groups_.clear();
        groupRows_ = 0;
        base_ = openStart_ = openRowStart_ = keptFrom;
        openChars_ = openFullRows_ = 0;
        return;
    }
    size_t gone = 0;
    while (gone < groups_.size() && groupEnd(gone) <= keptFrom) groupRows_ -= groups_[gone++].rows;
    groups_.erase(groups_.begin(), groups_.begin() + std::ptrdiff_t(gone));
    if (!groups_.empty() && groups_.front().start < keptFrom) {
        recount(0, keptFrom);
    }
    const bool openCut = groups_.empty() && openStart_ < keptFrom;
    if (openCut) {
        openChars_ -= charsIn(openStart_, keptFrom);
        openStart_ = keptFrom;
    }
    bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(keptFrom - base_));
    base_ = keptFrom;
    if (openCut) rewrapOpen();
}

void Scrollback::truncate(std::uint64_t from) {
    if (from >= end()) {
        if (from > end()) dropFront(from);  // a gap: the text goes on from there
        return;
    }
    if (from >= openStart_) {
        openChars_ = charsIn(openStart_, from);
        bytes_.resize(size_t(from - base_));
        rewrapOpen();
    } else {
        bytes_.resize(size_t(from - base_));
        rebuild();
    }
}

void Scrollback::append(std::string_view text) {
    reserveFor(bytes_.size() + text.size());
    std::uint64_t at = end();
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    const std::uint64_t textEnd = end();
    while (at < textEnd) {
        const char *p = bytes_.data() + (at - base_);
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(textEnd - at)));
        if (!nl) {
            openChars_ += charsIn(at, textEnd);
            wrapOpen(textEnd);
            return;
        }
        const std::uint64_t lineEnd = at + std::uint64_t(nl - p);
        openChars_ += charsIn(at, lineEnd);
        wrapOpen(lineEnd);
        if (groups_.empty() || groups_.back().lines == kGroupLines) groups_.push_back({openStart_, 0, 0});
        Group &last = groups_.back();
        ++last.lines;
        last.rows += openRows();
        groupRows_ += openRows();
        openStart_ = openRowStart_ = at = lineEnd + 1;
        openChars_ = openFullRows_ = 0;
    }
}

void Scrollback::rebuild() {
    std::vector<char> all;
    all.swap(bytes_);
    groups_.clear();
    groupRows_ = 0;
    openStart_ = openRowStart_ = base_;
    openChars_ = openFullRows_ = 0;
    append(std::string_view(all.data(), all.size()));
}

// Grows the buffer within the console's limit, not by doubling past it.
void Scrollback::reserveFor(size_t size) {
    if (size > bytes_.capacity()) bytes_.reserve(std::max(size, std::min(kLimit, 2 * bytes_.capacity())));
}

std::vector<Scrollback::Row> Scrollback::rows(std::uint64_t first, size_t count) const {
    std::vector<Row> out;
    // Whole groups are skipped by their row counts.
    std::uint64_t row = 0, line = openStart_;
    for (const Group &g : groups_) {
        if (row + g.rows > first) {
            line = g.start;
            break;
        }
        row += g.rows;
    }
    const std::uint64_t textEnd = end();
    while (out.size() < count) {
        const char *p = bytes_.data() + (line - base_);
        const char *nl =
            line < textEnd ? static_cast<const char *>(std::memchr(p, '\n', size_t(textEnd - line))) : nullptr;
        const std::uint64_t lineEnd = nl ? line + std::uint64_t(nl - p) : textEnd;
        const bool byWords = charsIn(line, lineEnd) <= kWordWrapChars;
        const std::uint64_t lineRows = rowsOfLine(line, lineEnd);
        if (row + lineRows > first) {
            Row r{line, line};
            for (std::uint64_t k = 0; k < lineRows && out.size() < count; ++k) {
                r.start = r.end;
                r.end = rowEnd(r.start, lineEnd, byWords);
                if (row + k >= first) out.push_back(r);
            }
        }
        row += lineRows;
        if (!nl) break;
        line = lineEnd + 1;
    }
    return out;
}

std::string_view Scrollback::bytesOf(const Row &row) const {
    return std::string_view(bytes_.data() + (row.start - base_), size_t(row.end - row.start));
}

std::uint64_t Scrollback::positionAt(const Row &row, int column) const {
    std::uint64_t pos = row.start;
    for (int c = 0; c < column && pos < row.end; ++c) {
        ++pos;
        while (pos < row.end && isContinuation(bytes_[size_t(pos - base_)])) ++pos;
    }
    return pos;
}

int Scrollback::columnOf(const Row &row, std::uint64_t position) const {
    return int(charsIn(row.start, std::clamp(position, row.start, row.end)));
}

}  // namespace mui
