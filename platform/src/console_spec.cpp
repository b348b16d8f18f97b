// Reading a console specification "CON:x/y/w/h/title/options".
#include <charconv>
#include <vector>

#include "platform/console.h"
#include "platform/utility.h"

namespace platform::console {
namespace {

std::vector<std::string_view> splitAtSlashes(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// An empty field keeps the default; anything but digits is an error.
bool readNumber(std::string_view field, int *value) {
    if (field.empty()) return true;
    int n = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), n);
    if (error != std::errc() || end != field.data() + field.size() || n < 0) return false;
    *value = n;
    return true;
}

bool equalsNoCase(std::string_view a, const char *b) {
    std::string left(a);
    return Stricmp(left.c_str(), b) == 0;
}

// Whether the word is an option; a given Spec takes it on. Other text
// belongs to the title.
bool applyOption(std::string_view word, Spec *spec) {
    struct Known {
        const char *name;
        bool Spec::*flag;
    };
    static constexpr Known known[] = {
        {"AUTO", &Spec::autoOpen}, {"CLOSE", &Spec::closeGadget}, {"WAIT", &Spec::wait},
        {"INACTIVE", &Spec::inactive}, {"NOSIZE", &Spec::noSize},
    };
    for (const Known &k : known) {
        if (equalsNoCase(word, k.name)) {
            if (spec) spec->*k.flag = true;
            return true;
        }
    }
    // Window looks of the original system that mean nothing here.
    static constexpr const char *ignored[] = {"NODRAG", "NODEPTH", "NOBORDER", "BACKDROP", "SIMPLE", "SMART"};
    for (const char *name : ignored)
        if (equalsNoCase(word, name)) return true;
    return false;
}

}  // namespace

std::optional<Spec> parseSpec(std::string_view text) {
    if (text.size() < 4 || !equalsNoCase(text.substr(0, 4), "CON:")) return std::nullopt;
    std::vector<std::string_view> parts = splitAtSlashes(text.substr(4));
    Spec spec;
    int *numbers[] = {&spec.geometry.x, &spec.geometry.y, &spec.geometry.width, &spec.geometry.height};
    size_t next = 0;
    for (int *number : numbers) {
        if (next == parts.size()) return spec;
        if (!readNumber(parts[next++], number)) return std::nullopt;
    }
    const Geometry defaults;
    if (spec.geometry.width == 0) spec.geometry.width = defaults.width;
    if (spec.geometry.height == 0) spec.geometry.height = defaults.height;
    if (next == parts.size()) return spec;

    // The title is at least the fifth field; options are taken from the end
    // for as long as they are options.
    size_t titleEnd = parts.size();
    while (titleEnd > next + 1 && applyOption(parts[titleEnd - 1], nullptr)) --titleEnd;
    for (size_t i = titleEnd; i < parts.size(); ++i) applyOption(parts[i], &spec);
    for (size_t i = next; i < titleEnd; ++i) {
        if (i > next) spec.title += '/';
        spec.title += parts[i];
    }
    return spec;
}

}  // namespace platform::console
