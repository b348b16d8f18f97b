// The option gadgets as the pages' tables make them, in the real window:
// each starts at the value its row gives (the start the option-text tables
// take), and a page finds a gadget by its name and kind only.
#include <stdexcept>
#include <string_view>

#include "kestrix_window.h"
#include "pages/page_table.h"
#include "toolkit/gadgets.h"

namespace gui_test {
namespace {

using kestrix::OptionValues;

class OptionGadgets : public KestrixWindow {};

TEST_F(OptionGadgets, StartAtTheValuesTheirRowsGive) {
    for (int i = 0; i < kestrix::PageCount; ++i) {
        const auto index = static_cast<kestrix::PageIndex>(i);
        const std::span<const kestrix::OptionRow> rows = kestrix::pageTable[index].options;
        const OptionValues start(rows), shown = page(index).values();
        for (size_t row = 0; row < rows.size(); ++row) {
            // The Write-comment page opens with the short comment as its source.
            const bool turnedOn = std::string_view(rows[row].name) == "check_StrWrjpgcom";
            EXPECT_EQ(shown.at(row), turnedOn ? OptionValues::Value(1L) : start.at(row)) << rows[row].name;
        }
    }
}

TEST_F(OptionGadgets, AreFoundByTheirNamesAndKindsOnly) {
    kestrix::ToolPage &p = page(kestrix::CjpegPage);
    EXPECT_EQ(p.slider("slide_CjpegQuality"), p.option(0));
    EXPECT_EQ(p.slider("slide_CjpegQuality")->getNumber(mui::Attr::Value), 85);
    EXPECT_THROW(p.slider("cycle_DCTMethod"), std::out_of_range);  // a cycle
    EXPECT_THROW(p.checkmark("check_Flip"), std::out_of_range);    // another page's
}

}  // namespace
}  // namespace gui_test
