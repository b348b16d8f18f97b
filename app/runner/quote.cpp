#include "runner/quote.h"

#include <stdexcept>

namespace kestrix {

// As a File, -$a.jpg becomes ./-\$a.jpg: the prefix goes in before the loop, and the test for an
// empty value keeps front() from being called on one.
std::string quoteForShell(std::string_view value, QuoteAs as) {
    std::string out;
    out.reserve(value.size() + 8);
    if (as == QuoteAs::File && !value.empty() && value.front() == '-') out += "./";
    for (char c : value) {
        // Inside double quotes only these keep a meaning; a backslash before a
        // line break would join the lines, so the line break goes as it is.
        if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

std::string formatCommand(std::string_view pattern, std::initializer_list<CommandArg> values) {
    std::string out;
    auto next = values.begin();
    auto take = [&](bool number) -> const CommandArg & {
        if (next == values.end()) throw std::invalid_argument("command template wants more values");
        if (std::holds_alternative<long>(*next) != number)
            throw std::invalid_argument("command template and value differ in kind");
        return *next++;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        std::string_view rest = pattern.substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('s')) {
            out += std::get<std::string_view>(take(false));
            i += 1;
        } else if (rest.starts_with("ld")) {
            out += std::to_string(std::get<long>(take(true)));
            i += 2;
        } else if (rest.starts_with('d')) {
            out += std::to_string(std::get<long>(take(true)));
            i += 1;
        } else {
            throw std::invalid_argument("command template has an unknown conversion");
        }
    }
    if (next != values.end()) throw std::invalid_argument("command template wants fewer values");
    return out;
}

}  // namespace kestrix
