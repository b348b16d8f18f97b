// Reading guide text into nodes of styled spans and links.
#include <algorithm>
#include <memory>

#include "platform/guide.h"

namespace platform::guide {
namespace {

// Turns guide text into a Document. parse walks the lines, lets command lines open and close nodes
// or set their attributes, and hands other lines inside a node to a NodeText. That builder gathers
// characters in pending_, and flush moves them into the node's spans when a style command or a
// link arrives or the node ends. Unclosed inline commands become literal text and unknown ones are
// ignored, so damaged input still gives a document, possibly one without nodes.
constexpr size_t kMaxNodes = 65536;

// ASCII letters only, whatever the locale; other bytes compare exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a command's arguments; a word in double quotes may hold
// blanks (an unterminated one runs to the end).
std::vector<std::string_view> words(std::string_view text) {
    // The words are views into text, so they must not outlive it. For example, "a b" c gives the
    // two words a b and c.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) break;
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) end = text.size();
            out.push_back(text.substr(i + 1, end - i - 1));
            // After an unterminated quote this is one past the size, which ends the loop.
            i = end + 1;
        } else {
            size_t start = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

// A missing argument reads as an empty string, the same as an empty quoted one.
std::string wordAt(const std::vector<std::string_view> &w, size_t index) {
    return index < w.size() ? std::string(w[index]) : std::string();
}

// Builds one node's spans.
class NodeText {
public:
    explicit NodeText(Node &node) : node_(node) {}

    void line(std::string_view text) {
        // These offsets hold for one line's text, so each line starts without them.
        noBraceFrom_ = noQuoteFrom_ = std::string_view::npos;
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // A backslash before anything else is ordinary text and stays.
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '@' || text[i + 1] == '\\')) {
                pending_ += text[i + 1];
                i += 2;
            } else if (c == '@' && i + 1 < text.size() && text[i + 1] == '{') {
                size_t close = closingBrace(text, i + 2);
                if (close == std::string_view::npos) {
                    // With no closing brace the two characters are shown as they are, and scanning
                    // goes on behind them.
                    pending_ += "@{";
                    i += 2;
                    continue;
                }
                command(text.substr(i + 2, close - i - 2));
                i = close + 1;
            } else {
                pending_ += c;
                ++i;
            }
        }
        pending_ += '\n';
    }

    // The last line break ends the text, it adds no empty line.
    void finish() {
        flush();
        std::vector<Span> &spans = node_.spans;
        // Trims backwards across spans, since a style change may have put the final breaks in a
        // span of their own. A link span stops it, so links keep their text.
        while (!spans.empty() && spans.back().link.empty()) {
            std::string &t = spans.back().text;
            while (!t.empty() && t.back() == '\n') t.pop_back();
            if (!t.empty()) break;
            spans.pop_back();
        }
    }

private:
    // The brace that ends a command whose text starts at from; a brace in
    // the quoted label of a button does not count. A search that found
    // nothing is not repeated further on, so a damaged line of many "@{"
    // costs no more than its length.
    size_t closingBrace(std::string_view text, size_t from) {
        size_t search = from;
        if (from < text.size() && text[from] == '"') {
            size_t quote = find(text, '"', from + 1, noQuoteFrom_);
            if (quote == std::string_view::npos) return quote;
            search = quote + 1;
        }
        return find(text, '}', search, noBraceFrom_);
    }

    static size_t find(std::string_view text, char c, size_t from, size_t &noneFrom) {
        // An earlier search from noneFrom reached the end of the line, so one starting at or after
        // it must fail too: after a miss from 10, a search from 12 returns at once.
        if (noneFrom != std::string_view::npos && from >= noneFrom) return std::string_view::npos;
        size_t at = text.find(c, from);
        if (at == std::string_view::npos) noneFrom = from;
        return at;
    }

    void command(std::string_view body) {
        size_t start = 0;
        while (start < body.size() && isBlank(body[start])) ++start;
        body.remove_prefix(start);
        if (!body.empty() && body.front() == '"') return button(body);
        std::vector<std::string_view> w = words(body);
        if (w.empty()) return;
        struct StyleCommand {
            const char *name;
            unsigned set, clear;
        };
        static constexpr StyleCommand styles[] = {
            {"b", Bold, 0}, {"ub", 0, Bold}, {"i", Italic, 0}, {"ui", 0, Italic},
            {"u", Underline, 0}, {"uu", 0, Underline}, {"plain", 0, Bold | Italic | Underline},
        };
        for (const StyleCommand &s : styles) {
            if (equalsNoCase(w[0], s.name)) {
                // Pending text was written under the old style, so it has to become a span before
                // style_ changes.
                flush();
                // With bold and italic set, "ub" leaves italic; "plain" clears all three bits.
                style_ = (style_ | s.set) & ~s.clear;
                return;
            }
        }
        if (equalsNoCase(w[0], "line")) pending_ += '\n';
        else if (equalsNoCase(w[0], "par")) pending_ += "\n\n";
        else if (equalsNoCase(w[0], "tab")) pending_ += '\t';
        // Colours, justification and the rest change nothing here.
    }

    // @{"label" action args}: only links lead anywhere.
    void button(std::string_view body) {
        size_t end = body.find('"', 1);
        // Without a closing quote the label takes the rest of the body and no arguments follow.
        if (end == std::string_view::npos) end = body.size();
        std::string label(body.substr(1, end - 1));
        std::vector<std::string_view> w = words(end < body.size() ? body.substr(end + 1) : std::string_view());
        std::string target;
        if (!w.empty() && (equalsNoCase(w[0], "link") || equalsNoCase(w[0], "alink"))) target = wordAt(w, 1);
        // Other actions, or a link without a target, leave just the label as text in the running
        // style.
        if (target.empty()) {
            pending_ += label;
            return;
        }
        // The text before the link must come before it in the spans.
        flush();
        node_.spans.push_back({label.empty() ? target : label, style_, target});
    }

    void flush() {
        if (pending_.empty()) return;
        std::vector<Span> &spans = node_.spans;
        // Joins text to a preceding span of the same style, but not to a link. In a@{b}@{ub}c
        // nothing is pending at "ub", so c joins a in one span.
        if (!spans.empty() && spans.back().link.empty() && spans.back().style == style_)
            spans.back().text += pending_;
        else
            spans.push_back({pending_, style_, {}});
        pending_.clear();
    }

    Node &node_;
    // Text not yet in a span; it belongs to style_.
    std::string pending_;
    // Carries over from line to line; a new node gets a new NodeText and so starts plain.
    unsigned style_ = Plain;
    size_t noBraceFrom_ = std::string_view::npos, noQuoteFrom_ = std::string_view::npos;
};

}  // namespace

// With duplicate names the first node in the file wins. The pointer refers into nodes, so it is
// good only while they stay in place.
const Node *Document::find(std::string_view name) const {
    for (const Node &node : nodes)
        if (equalsNoCase(node.name, name)) return &node;
    return nullptr;
}

Document parse(std::string_view text) {
    Document doc;
    std::unique_ptr<NodeText> current;
    // Does nothing when no node is open, so a stray or repeated endnode is harmless.
    auto endNode = [&] {
        if (current) current->finish();
        current.reset();
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // A command line: @ and a keyword at the start. "@{" starts text.
        if (line.size() > 1 && line[0] == '@' && line[1] != '{' && !isBlank(line[1])) {
            size_t keyEnd = 1;
            while (keyEnd < line.size() && !isBlank(line[keyEnd])) ++keyEnd;
            std::string_view key = line.substr(1, keyEnd - 1);
            std::vector<std::string_view> args = words(line.substr(keyEnd));
            if (equalsNoCase(key, "node")) {
                // The open builder holds a reference into doc.nodes, so it must be finished before
                // another node is added. It also leaves current null when the new node is skipped,
                // which drops that node's lines.
                endNode();
                std::string name = wordAt(args, 0);
                // A node nobody can name is skipped; so are nodes past any
                // real guide's count, which only a damaged file reaches.
                if (name.empty() || doc.nodes.size() >= kMaxNodes) continue;
                Node &node = doc.nodes.emplace_back();
                node.name = name;
                // A missing or empty title falls back to the name; a later title command can still
                // replace it.
                node.title = args.size() > 1 && !args[1].empty() ? std::string(args[1]) : name;
                current = std::make_unique<NodeText>(node);
            } else if (equalsNoCase(key, "endnode")) {
                endNode();
            } else if (equalsNoCase(key, "database")) {
                // The first non-empty database name is kept.
                if (doc.database.empty()) doc.database = wordAt(args, 0);
            } else if (current && !doc.nodes.empty()) {
                // While current is set, its node is the last one added.
                Node &node = doc.nodes.back();
                std::string value = wordAt(args, 0);
                if (equalsNoCase(key, "title") && !value.empty()) node.title = value;
                else if (equalsNoCase(key, "toc")) node.toc = value;
                else if (equalsNoCase(key, "next")) node.next = value;
                else if (equalsNoCase(key, "prev")) node.prev = value;
            }
            // Command lines, unknown ones included, do not become text; a line starting \@ does,
            // and shows the @.
            continue;
        }
        if (current) current->line(line);
    }
    // The last node may lack an endnode, and its pending text still has to be flushed.
    endNode();
    return doc;
}

}  // namespace platform::guide
