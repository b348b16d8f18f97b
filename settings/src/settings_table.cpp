#include "settings/settings_table.h"

#include <algorithm>
#include <array>

#include "pages/page_gadgets.h"
#include "pages/tool_pages.h"
#include "toolkit/gadgets.h"

namespace kestrix {

namespace {

using mui::Attr;
using Kind = SettingKind;

constexpr uint32_t kViewerTag = 90;

// How a load applies an option's value, by its gadget: an integer field is
// set as it is; a comment or comment file saved empty leaves its field.
constexpr SettingKind kindOf(GadgetKind gadget) {
    switch (gadget) {
    case GadgetKind::IntegerField:
        return Kind::Text;
    case GadgetKind::TextField:
    case GadgetKind::PathField:
        return Kind::KeptWhenEmpty;
    case GadgetKind::Slider:
    case GadgetKind::Cycle:
    case GadgetKind::Checkmark:
        break;
    }
    return Kind::Number;
}

constexpr size_t recordCount() {
    size_t count = 1;  // the viewer
    for (const PageSpec &page : pageTable) count += 1 + (page.destTag != 0) + page.options.size();
    return count;
}

constexpr std::array<SettingRecord, recordCount()> makeTable() {
    std::array<SettingRecord, recordCount()> records{};
    size_t n = 0;
    for (size_t i = 0; i < pageTable.size(); ++i) {
        const PageSpec &spec = pageTable[i];
        const auto page = static_cast<PageIndex>(i);
        const Kind path = spec.emptyPathKept ? Kind::KeptWhenEmpty : Kind::FileWithView;
        records[n++] = {spec.sourceTag, path, SettingPlace::Source, page};
        if (spec.destTag) records[n++] = {spec.destTag, path, SettingPlace::Destination, page};
        for (size_t row = 0; row < spec.options.size(); ++row)
            records[n++] = {spec.options[row].tag, kindOf(spec.options[row].gadget.kind), SettingPlace::Option, page,
                            row};
    }
    records[n++] = {kViewerTag, Kind::Text, SettingPlace::Viewer};
    std::ranges::sort(records, {}, &SettingRecord::tag);
    return records;
}

constexpr auto records = makeTable();

constexpr bool tagsUnique() {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].tag == 0 || (i > 0 && records[i].tag == records[i - 1].tag)) return false;
    return true;
}
static_assert(tagsUnique(), "every saved value needs a tag of its own");

}  // namespace

const std::span<const SettingRecord> settingsTable = records;

SettingGadgets SettingRecord::locate(ToolPages &pages) const {
    if (place == SettingPlace::Viewer) return {pages.view_Jpeg, Attr::Contents, nullptr, {}};
    ToolPage &p = pages.page(page);
    if (place == SettingPlace::Option)
        return {p.option(row), valueAttr(pageTable[page].options[row].gadget.kind), nullptr, {}};
    PageFrame &f = p.frame;
    mui::Popasl *field = place == SettingPlace::Source ? f.source : f.destination;
    if (kind == Kind::FileWithView) {
        mui::Button *view = place == SettingPlace::Source ? f.viewSource : f.viewDest;
        return {field, Attr::Contents, view, {view, f.action}};
    }
    return {field, Attr::Contents, nullptr, {f.viewSource, f.viewDest, f.action}};
}

}  // namespace kestrix
