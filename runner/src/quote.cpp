#include "runner/quote.h"

#include <stdexcept>

namespace kestrix {

namespace {
// Inside double quotes only these keep a meaning.
bool escapedInQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }
}  // namespace

std::string quoteForShell(std::string_view value, QuoteAs as) {
    std::string out;
    out.reserve(value.size() + 8);
    if (as == QuoteAs::File && !value.empty() && value.front() == '-') out += "./";
    for (char c : value) {
        // A backslash before a line break would join the lines, so the line
        // break goes as it is.
        if (escapedInQuotes(c)) out += '\\';
        out += c;
    }
    return out;
}

std::string unquoteForShell(std::string_view quoted) {
    std::string out;
    out.reserve(quoted.size());
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size() && escapedInQuotes(quoted[i + 1])) ++i;
        out += quoted[i];
    }
    return out;
}

ShellText &ShellText::operator+=(Literal more) {
    text_ += more.text;
    return *this;
}

ShellText &ShellText::operator+=(const ShellText &more) {
    text_ += more.text_;
    return *this;
}

class CommandBuilder {
public:
    static ShellText build(std::string_view pattern, std::initializer_list<CommandArg> values) {
        ShellText result;
        std::string &out = result.text_;
        auto next = values.begin();
        auto take = [&]() -> const CommandArg & {
            if (next == values.end()) throw std::invalid_argument("command template wants more values");
            return *next++;
        };
        bool quoted = false;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c != '%') {
                if (c == '"') quoted = !quoted;
                out += c;
                continue;
            }
            std::string_view rest = pattern.substr(i + 1);
            if (rest.starts_with('%')) {
                out += '%';
                i += 1;
            } else if (rest.starts_with('s')) {
                // A value that opens its quoted argument is where a switch
                // could be read.
                const bool opensArgument = quoted && i > 0 && pattern[i - 1] == '"';
                out += text(take(), quoted, opensArgument);
                i += 1;
            } else if (rest.starts_with("ld") || rest.starts_with('d')) {
                const long *n = std::get_if<long>(&take());
                if (!n) throw std::invalid_argument("command template wants a number");
                out += std::to_string(*n);
                i += rest.starts_with("ld") ? 2 : 1;
            } else {
                throw std::invalid_argument("command template has an unknown conversion");
            }
        }
        if (next != values.end()) throw std::invalid_argument("command template wants fewer values");
        return result;
    }

private:
    static std::string text(const CommandArg &arg, bool quoted, bool opensArgument) {
        if (const auto *s = std::get_if<ShellText>(&arg)) {
            if (quoted) throw std::invalid_argument("command text in a quoted place");
            return s->str();
        }
        if (!quoted) throw std::invalid_argument("a value outside the quotes of its template");
        if (const auto *p = std::get_if<Path>(&arg))
            return quoteForShell(p->value, opensArgument ? QuoteAs::File : QuoteAs::Text);
        if (const auto *t = std::get_if<Text>(&arg)) return quoteForShell(t->value, QuoteAs::Text);
        throw std::invalid_argument("command template wants a text, not a number");
    }
};

ShellText formatCommand(Literal pattern, std::initializer_list<CommandArg> values) {
    return CommandBuilder::build(pattern.text, values);
}

}  // namespace kestrix
