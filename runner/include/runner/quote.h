// Putting values into command lines for /bin/sh.
//
// A command is a ShellText, and only three things make one: a literal the
// program wrote into its source, formatCommand, and joining such texts. Every
// outside value (a path, a comment text, the viewer's path) enters a command
// only through a "%s" between the double quotes of a formatCommand template,
// where formatCommand quotes it itself: it reaches the tool as exactly one
// argument, unchanged, and no page can forget to quote it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kestrix {

// A text written into the program's source. consteval: nothing read at run
// time can become one.
struct Literal {
    template <std::size_t N>
    consteval Literal(const char (&text)[N]) : text(text, N - 1) {}
    std::string_view text;
};

// A piece of a command line that is safe for the shell as it stands.
class ShellText {
public:
    ShellText() = default;
    ShellText(Literal literal) : text_(literal.text) {}
    ShellText &operator+=(Literal more);
    ShellText &operator+=(const ShellText &more);
    const std::string &str() const { return text_; }
    const char *c_str() const { return text_.c_str(); }
    bool operator==(const ShellText &) const = default;

private:
    friend class CommandBuilder;
    std::string text_;
};

// Values for the places between double quotes.
struct Path {  // a file argument: one beginning with "-" gets "./" so no tool takes it for a switch
    std::string_view value;
};
struct Text {  // any other value (a comment text): kept exactly
    std::string_view value;
};

// One value for formatCommand: a ShellText for a bare "%s", a Path or Text
// for a "%s" between double quotes, a number for "%ld" or "%d".
using CommandArg = std::variant<ShellText, Path, Text, long>;

// Fills the template's places with the values in order ("%%" is a percent
// sign) and returns the command at the length it needs: nothing is ever cut.
// A template that does not match its values (a missing or extra value, a
// quoted value in a bare place or the other way round) is a fault of the
// caller: std::invalid_argument.
ShellText formatCommand(Literal pattern, std::initializer_list<CommandArg> values);

enum class QuoteAs { File, Text };
// The value escaped for a place between double quotes: each ", \, $ and `
// gets a backslash in front; a line break stays, as it does inside quotes.
// As a file that opens its argument, a leading "-" gets "./" in front.
std::string quoteForShell(std::string_view value, QuoteAs as = QuoteAs::File);
// What the shell reads from escaped text between double quotes: a backslash
// before ", \, $ or ` gives that character, any other stays. For showing a
// part of a command with its values as the user gave them.
std::string unquoteForShell(std::string_view quoted);

}  // namespace kestrix
