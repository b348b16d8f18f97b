// Putting values into command lines for /bin/sh.
//
// Every path, comment text or viewer path placed between the double quotes of
// a command template goes through quoteForShell, so that it reaches the tool
// as exactly one argument, unchanged.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kestrix {

enum class QuoteAs {
    File,  // a file argument: one beginning with "-" gets "./" so no tool takes it for a switch
    Text,  // any other value (a comment text): kept exactly
};

// The value escaped for a place between double quotes: each ", \, $ and `
// gets a backslash in front; a line break stays, as it does inside quotes.
std::string quoteForShell(std::string_view value, QuoteAs as = QuoteAs::File);

// One value for formatCommand: a text for "%s", a number for "%ld" or "%d".
using CommandArg = std::variant<std::string_view, long>;

// Fills the template's "%s", "%ld" and "%d" with the values in order ("%%" is
// a percent sign) and returns the command at the length it needs: nothing is
// ever cut. Values for quoted places must come from quoteForShell. A template
// that does not match its values is a fault of the caller:
// std::invalid_argument.
std::string formatCommand(std::string_view pattern, std::initializer_list<CommandArg> values);

}  // namespace kestrix
