#include "command_line.h"

#include <charconv>

#include "switch_name.h"

namespace cjpeg_front {
namespace {

using front_support::keymatch;

struct ValueSwitch {
    std::string_view keyword;
    size_t minChars;
};

// The switches of cjpeg that take the next argument as their value. No
// abbreviation of one of them names a switch without value.
constexpr ValueSwitch kValueSwitches[] = {
    {"quality", 1}, {"dct", 2},     {"icc", 1},    {"restart", 1}, {"smooth", 2},
    {"maxmemory", 3}, {"outfile", 4}, {"qslots", 2}, {"qtables", 2}, {"sample", 2},
    {"scans", 4},
};

// "-sca" would also abbreviate "-scans".
constexpr ValueSwitch kScale = {"scale", 4};
constexpr ValueSwitch kTarga = {"targa", 1};
constexpr ValueSwitch kOutfile = {"outfile", 4};

bool takesValue(std::string_view name) { return front_support::findSwitch(name, kValueSwitches) != nullptr; }

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string> &args) {
    CommandLine line;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg.empty() || arg[0] != '-') break;
        std::string_view name = std::string_view(arg).substr(1);
        bool isScale = keymatch(name, kScale.keyword, kScale.minChars);
        if (isScale || takesValue(name)) {
            if (i + 1 == args.size()) {
                // The installed tool reads this as it would without the front.
                line.wellFormed = false;
                line.withoutScale.push_back(arg);
                return line;
            }
            const std::string &value = args[++i];
            if (isScale) {
                line.scale = value;
                continue;
            }
            if (keymatch(name, kOutfile.keyword, kOutfile.minChars)) line.outfile = value;
            for (auto *list : {&line.withoutScale, &line.forScaledInput}) {
                list->push_back(arg);
                list->push_back(value);
            }
            continue;
        }
        line.withoutScale.push_back(arg);
        if (keymatch(name, kTarga.keyword, kTarga.minChars))
            line.targa = true;
        else
            line.forScaledInput.push_back(arg);
    }
    if (i < args.size()) {
        line.input = args[i];
        line.wellFormed = i + 1 == args.size();
        line.withoutScale.insert(line.withoutScale.end(), args.begin() + std::ptrdiff_t(i), args.end());
    }
    return line;
}

std::optional<Scale> parseScale(std::string_view text) {
    auto term = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        if (digits.empty()) return std::nullopt;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (value < 1 || value > kMaxScaleTerm) return std::nullopt;
        return value;
    };
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // from_chars takes no sign, so "+8" and "-8" are refused with the rest.
    auto num = term(text.substr(0, slash)), den = term(text.substr(slash + 1));
    if (!num || !den) return std::nullopt;
    return Scale{*num, *den};
}

long long scaledSide(long long side, Scale scale) { return (side * scale.num + scale.den - 1) / scale.den; }

}  // namespace cjpeg_front
