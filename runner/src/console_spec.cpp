#include "runner/console_spec.h"

#include "common/program_identity.h"
#include "runner/quote.h"

namespace kestrix {
namespace {

// Cuts text to at most size bytes, never inside a UTF-8 character, and marks
// the cut.
std::string shortened(std::string_view text, size_t size) {
    if (text.size() <= size) return std::string(text);
    constexpr std::string_view mark = "...";
    size_t keep = size > mark.size() ? size - mark.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + std::string(mark.substr(0, size - keep));
}

}  // namespace

std::string_view commandFilePart(std::string_view commandLine) {
    size_t cut = commandLine.find_last_of("/:");
    return cut == std::string_view::npos ? commandLine : commandLine.substr(cut + 1);
}

std::string outputConsoleSpec(std::string_view commandLine, bool autoClose) {
    const std::string_view head = autoClose ? "CON:20/20/520/200/" : "CON:0/0/520/200/";
    const std::string_view options = autoClose ? "/AUTO/CLOSE" : "/AUTO/CLOSE/WAIT";
    std::string title = std::string(kVersion) + " " + kPlatform + "- Output window: \"";
    // The file's name as it is, not as the shell is given it.
    title += unquoteForShell(commandFilePart(commandLine));
    return std::string(head) + shortened(title, kConsoleSpecSize - head.size() - options.size()) +
           std::string(options);
}

}  // namespace kestrix
