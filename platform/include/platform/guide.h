// Guides: the platform's hypertext help files, and the help viewer that
// shows them.
//
// A guide is plain text in nodes:
//
//   @database Kestrix.guide
//   @node Main "Title of the page"
//   Text as it is shown, line by line. A @{"link" link OtherNode} leads
//   on; @{b}bold@{ub}, @{i}italic@{ui} and @{u}underlined@{uu} style the
//   text, @{plain} ends every style.
//   @endnode
//
// Commands stand at the start of a line: @database, @node NAME "title",
// @endnode, and inside a node @title "text", @toc NODE, @next NODE and
// @prev NODE. Other commands are read and ignored. A link may carry a line
// number (@{"x" link NODE 12}), which is ignored; a link of any other kind
// (system, rx, beep, ...) shows its label and does nothing, so a guide never
// starts a program. \@ is an at sign and \\ a backslash.
//
// Node names compare without regard to case; the first of two nodes with
// one name wins. Damaged text is read as far as it makes sense: a node
// without @endnode ends at the next @node or at the end of the text, and
// an unterminated @{ is shown as it stands.
#ifndef PLATFORM_GUIDE_H
#define PLATFORM_GUIDE_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::guide {

enum Style : unsigned { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

// A piece of a node's text in one style. Line breaks are part of the text.
struct Span {
    std::string text;
    unsigned style = Plain;  // Style bits
    std::string link;        // the node it leads to; empty: not a link
};

struct Node {
    std::string name;
    std::string title;  // the node's name when it gives none
    std::string toc, next, prev;  // empty when not given
    std::vector<Span> spans;
};

struct Document {
    std::string database;
    std::vector<Node> nodes;  // in the order of the file
    // The node of that name, without regard to case; null when not found.
    const Node *find(std::string_view name) const;
};

Document parse(std::string_view text);

// Guides larger than this are read this far only: a huge file costs no
// more than a large one.
inline constexpr std::size_t kMaxGuideSize = 8u << 20;

// Reads and parses a guide file (platform paths: PROGDIR: and the other
// assigns work). Empty when the file cannot be read.
std::optional<Document> load(const std::string &file);

// The GUI layer's help viewer.
class View {
public:
    virtual ~View() = default;
    // On the view's thread. Shows the node of the guide read from file;
    // guide is null when the file could not be read. A node the guide lacks
    // or an unreadable file is shown as such, never as nothing.
    virtual void showNode(const std::string &file, std::shared_ptr<const Document> guide,
                          const std::string &node) = 0;
};
// The thread that registers the view is its thread; call showHelp there.
// One view at a time; never register or unregister from within showNode.
void registerView(View *view);
// After it returns the view is called no more.
void unregisterView(View *view);

// Reads the guide and shows its node in the help viewer. False when there
// is no viewer (no GUI): then nothing is shown and the file is not read.
bool showHelp(const std::string &guideFile, const std::string &node);

}  // namespace platform::guide

#endif
