// A console's text as a terminal's scrollback keeps it: the newest 1 MiB,
// with a carriage return going back to the start of its line, and what a
// reader of it has not seen yet.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform::detail {

class ConsoleText {
public:
    static constexpr size_t kMax = size_t(1) << 20;

    // Output of the command or typed text, control characters and all.
    void put(std::string_view bytes);
    // Starts a new line unless the text is empty or ends one already.
    void endLine();

    const std::string &text() const { return text_; }
    console::TextChange since(console::TextCursor *cursor, size_t maxBytes) const;

    // Keeps only the newest bytes and gives the rest of the memory back.
    void shrinkTo(size_t bytes);

private:
    void add(std::string_view bytes);  // with no carriage return, at the end
    void write(std::string_view run);
    void newLine();
    // Makes room for n more bytes: older text goes, whole lines where it can.
    void trimFor(size_t n);
    void dropFront(size_t cut);
    void reserveFor(size_t size);
    void noteRewrite();
    bool lineRewrittenSince(std::uint64_t line, std::uint64_t version) const;
    std::uint64_t end() const { return dropped_ + text_.size(); }

    std::string text_;
    std::uint64_t dropped_ = 0;    // bytes gone from the front
    std::uint64_t lineStart_ = 0;  // where the line being written begins
    std::uint64_t cursor_ = 0;     // where the next byte goes
    std::uint64_t version_ = 0;    // counts the puts

    // Lines written over by a carriage return, newest last, so that a reader
    // learns whether its last line changed.
    struct Rewrite {
        std::uint64_t line, version;
    };
    std::deque<Rewrite> rewrites_;
    std::uint64_t forgottenUpTo_ = 0;  // lines before this had rewrites no longer listed
};

}  // namespace platform::detail
