#include "shell/hooks.h"

#include <array>

namespace kestrix {

namespace {
struct HookRecord {
    Hook *hook;
    HookEntry entry;
};
// The pages, the file lists and the drop handler register theirs here as
// they are built.
constexpr std::array<HookRecord, 0> hookTable{};
}  // namespace

void installHooks() {
    for (const HookRecord &r : hookTable) installhook(r.hook, r.entry);
}

}  // namespace kestrix
