// What a console window holds of its console's text: the same bytes (UTF-8)
// the platform keeps, as lines, and the rows they take when wrapped at a
// width in columns. Nothing is laid out but the rows asked for, so neither
// a long line nor many short ones cost more than their bytes.
//
// A row that the line goes on past ends after its last blank, words staying
// whole; a blank right after a full row still ends it (past the last
// column, where it shows nothing). A row without a blank ends at the last
// column, and so do all rows of a line longer than kWordWrapChars, which is
// no text to read but is wrapped in time proportional to what is cut off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace mui {

class Scrollback {
public:
    // A row of the wrapped text: its characters, without the line break.
    struct Row {
        std::uint64_t start = 0, end = 0;  // positions as the console counts them
    };

    // Takes in a change as the console reports it; returns how many rows
    // went from the front.
    std::uint64_t apply(const platform::console::TextChange &change);

    std::string_view text() const { return {bytes_.data(), bytes_.size()}; }
    std::uint64_t start() const { return base_; }
    std::uint64_t end() const { return base_ + bytes_.size(); }

    void setColumns(int columns);
    int columns() const { return columns_; }
    // Every line takes at least one row; so does the line after the last
    // line break, where more text will come.
    std::uint64_t rowCount() const;
    static constexpr std::uint64_t kWordWrapChars = 64 * 1024;

    // Up to count rows from row first on.
    std::vector<Row> rows(std::uint64_t first, size_t count) const;
    std::string_view bytesOf(const Row &row) const;
    // The position of a column of the row (its end when the row is shorter),
    // and the column of a position in it.
    std::uint64_t positionAt(const Row &row, int column) const;
    int columnOf(const Row &row, std::uint64_t position) const;

private:
    // Lines are counted in groups, so finding a row skips whole groups.
    struct Group {
        std::uint64_t start;  // where its first line begins
        std::uint32_t lines;  // complete lines (each ends with a line break)
        std::uint64_t rows;
    };
    static constexpr std::uint32_t kGroupLines = 64;

    std::uint64_t rowsOf(std::uint64_t chars) const;
    std::uint64_t rowEnd(std::uint64_t rowStart, std::uint64_t lineEnd, bool byWords) const;
    std::uint64_t rowsOfLine(std::uint64_t start, std::uint64_t end) const;
    std::uint64_t openRows() const;
    void wrapOpen(std::uint64_t lineEnd);
    void rewrapOpen();
    std::uint64_t charsIn(std::uint64_t from, std::uint64_t to) const;
    std::uint64_t groupEnd(size_t group) const;
    void recount(size_t group, std::uint64_t from);
    void dropFront(std::uint64_t keptFrom);
    void truncate(std::uint64_t from);
    void append(std::string_view text);
    void rebuild();
    void reserveFor(size_t size);

    std::vector<char> bytes_;
    std::uint64_t base_ = 0;
    std::vector<Group> groups_;  // the complete lines, oldest first
    std::uint64_t groupRows_ = 0;
    std::uint64_t openStart_ = 0;  // the line after the last line break
    std::uint64_t openChars_ = 0;
    // The open line's rows, by words: those complete, and where the last begins.
    std::uint64_t openFullRows_ = 0, openRowStart_ = 0;
    int columns_ = 80;
};

}  // namespace mui
