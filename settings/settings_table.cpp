/*
 * Ties each saved tag to a gadget and to the rule by which a loaded value is applied. The small
 * helpers build the SettingGadgets for one kind of gadget, and the table's functions call them
 * with the pages passed in. Gadgets are therefore looked up when a load or save reaches the
 * record, not when the table is built. Loading and saving both walk the table from front to back,
 * so the order of the records is part of its meaning.
 */
#include "settings/settings_table.h"

#include "pages/compress_page.h"
#include "pages/decompress_page.h"
#include "pages/read_comment_page.h"
#include "pages/tool_pages.h"
#include "pages/transform_page.h"
#include "pages/write_comment_page.h"
#include "toolkit/gadgets.h"

namespace kestrix {

namespace {

using mui::Attr;
using Kind = SettingKind;

// For gadgets without dependent buttons: view stays null and offWhenEmpty stays empty. The
// attribute named here is the one a Number record both sets on load and reads on save.
SettingGadgets value(mui::Object *gadget, Attr attr) { return {gadget, attr, nullptr, {}}; }
SettingGadgets slider(mui::Object *gadget) { return value(gadget, Attr::Value); }
// What is saved is the number of the active entry, not its label, so reordering a cycle's entries
// changes what existing files select.
SettingGadgets cycle(mui::Object *gadget) { return value(gadget, Attr::Active); }
SettingGadgets check(mui::Object *gadget) { return value(gadget, Attr::Selected); }
SettingGadgets text(mui::Object *gadget) { return value(gadget, Attr::Contents); }

// The view button appears twice on purpose: as view it is switched on by a filled path, and in
// offWhenEmpty it is switched off by an empty one. The action button is only in the second list,
// so a filled source alone does not enable it here.
SettingGadgets sourceWithView(PageFrame &f) { return {f.source, Attr::Contents, f.viewSource, {f.viewSource, f.action}}; }
SettingGadgets destWithView(PageFrame &f) { return {f.destination, Attr::Contents, f.viewDest, {f.viewDest, f.action}}; }
// The list is taken by value and moved into the result. It may be empty, in which case an empty
// value changes nothing at all.
SettingGadgets keptWhenEmpty(mui::Object *gadget, std::vector<mui::Object *> off) {
    return {gadget, Attr::Contents, nullptr, std::move(off)};
}
// Source and destination share one list, so either of them being empty switches off both view
// buttons and the action button, whichever path is missing. A filled path switches none of them on
// from here.
SettingGadgets writePath(WriteCommentPage &w, mui::Object *field) {
    PageFrame &f = w.frame;
    return keptWhenEmpty(field, {f.viewSource, f.viewDest, f.action});
}

}  // namespace

// The tag is the item's ID in the file: renumbering a record cuts it off from values already
// saved. The position decides when it is applied, and since setting a gadget runs its hooks, a
// later record can override what an earlier one caused. As an example, "75" under tag 3 is a
// Number, so it becomes 75 and is set as the Value of slide_CjpegQuality. The functions capture
// nothing, which lets them convert to the plain pointer in locate. When adding a record, raise the
// array size here and in the header; too small a size does not compile.
const std::array<SettingRecord, 54> settingsTable = {{
    {1, Kind::FileWithView, [](ToolPages &p) { return sourceWithView(p.compress().frame); }},
    {2, Kind::FileWithView, [](ToolPages &p) { return destWithView(p.compress().frame); }},
    {3, Kind::Number, [](ToolPages &p) { return slider(p.compress().slide_CjpegQuality); }},
    {4, Kind::Number, [](ToolPages &p) { return slider(p.compress().slide_CjpegScale); }},
    {5, Kind::Number, [](ToolPages &p) { return slider(p.compress().slide_CjpegSmooth); }},
    {6, Kind::Number, [](ToolPages &p) { return cycle(p.compress().cycle_DCTMethod); }},
    {7, Kind::Number, [](ToolPages &p) { return check(p.compress().grayscale_Cjpeg); }},
    {8, Kind::Number, [](ToolPages &p) { return check(p.compress().optimize_Cjpeg); }},
    {9, Kind::Number, [](ToolPages &p) { return check(p.compress().progressive_Cjpeg); }},
    {10, Kind::Number, [](ToolPages &p) { return check(p.compress().targa_Cjpeg); }},
    {11, Kind::FileWithView, [](ToolPages &p) { return sourceWithView(p.decompress().frame); }},
    {12, Kind::FileWithView, [](ToolPages &p) { return destWithView(p.decompress().frame); }},
    {13, Kind::Number, [](ToolPages &p) { return slider(p.decompress().slide_DjpegScale); }},
    {14, Kind::Number, [](ToolPages &p) { return slider(p.decompress().slide_DjpegColors); }},
    {15, Kind::Number, [](ToolPages &p) { return check(p.decompress().check_DjegColors); }},
    {16, Kind::Number, [](ToolPages &p) { return check(p.decompress().check_DjegExt); }},
    {17, Kind::Number, [](ToolPages &p) { return check(p.decompress().no_SmoothDjpeg); }},
    {18, Kind::Number, [](ToolPages &p) { return cycle(p.decompress().cycle_DCTDjpeg); }},
    {19, Kind::Number, [](ToolPages &p) { return cycle(p.decompress().cycle_PicFormat); }},
    {20, Kind::Number, [](ToolPages &p) { return cycle(p.decompress().cycle_Dither); }},
    {21, Kind::Number, [](ToolPages &p) { return check(p.decompress().grayscale_Djpeg); }},
    {22, Kind::Number, [](ToolPages &p) { return check(p.decompress().one_PassDjpeg); }},
    {23, Kind::Number, [](ToolPages &p) { return check(p.decompress().fast_Djpeg); }},
    {24, Kind::FileWithView, [](ToolPages &p) { return sourceWithView(p.transform().frame); }},
    {25, Kind::FileWithView, [](ToolPages &p) { return destWithView(p.transform().frame); }},
    {26, Kind::Number, [](ToolPages &p) { return check(p.transform().check_CopyMarkers); }},
    {27, Kind::Number, [](ToolPages &p) { return cycle(p.transform().cycle_CopyMarkers); }},
    {28, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Flip); }},
    {29, Kind::Number, [](ToolPages &p) { return cycle(p.transform().cycle_FlipJpeg); }},
    {30, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Rotate); }},
    {31, Kind::Number, [](ToolPages &p) { return cycle(p.transform().cycle_RotateJpeg); }},
    {32, Kind::Number, [](ToolPages &p) { return check(p.transform().check_CropInters); }},
    {33, Kind::Text, [](ToolPages &p) { return text(p.transform().str_IntegerW); }},
    {34, Kind::Text, [](ToolPages &p) { return text(p.transform().str_IntegerH); }},
    {35, Kind::Text, [](ToolPages &p) { return text(p.transform().str_IntegerX); }},
    {36, Kind::Text, [](ToolPages &p) { return text(p.transform().str_IntegerY); }},
    {37, Kind::Number, [](ToolPages &p) { return check(p.transform().check_ProgressiveJpegtran); }},
    {38, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Transpose); }},
    {39, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Transverse); }},
    {40, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Trim); }},
    {41, Kind::Number, [](ToolPages &p) { return check(p.transform().check_Prefect); }},
    {42, Kind::Number, [](ToolPages &p) { return check(p.transform().check_grayscale_Jpegtran); }},
    {43, Kind::Number, [](ToolPages &p) { return check(p.transform().check_verbose_Jpegtran); }},
    {44, Kind::KeptWhenEmpty,
     [](ToolPages &p) {
         PageFrame &f = p.readComment().frame;
         // This page lists only a source and its view button, with no destination. An empty saved
         // path leaves the field's text in place but still switches both buttons off.
         return keptWhenEmpty(f.source, {f.action, f.viewSource});
     }},
    {45, Kind::Number, [](ToolPages &p) { return check(p.readComment().raw_Rdjpgcom); }},
    {46, Kind::Number, [](ToolPages &p) { return check(p.readComment().verbose_Rdjpgcom); }},
    {47, Kind::KeptWhenEmpty, [](ToolPages &p) { return writePath(p.writeComment(), p.writeComment().frame.source); }},
    {48, Kind::KeptWhenEmpty,
     [](ToolPages &p) { return writePath(p.writeComment(), p.writeComment().frame.destination); }},
    // An empty comment leaves the field; the Write-comment button is set
    // after tag 53 from the comment source that is on.
    {49, Kind::KeptWhenEmpty, [](ToolPages &p) { return keptWhenEmpty(p.writeComment().str_Wrjpgcom, {}); }},
    {50, Kind::KeptWhenEmpty, [](ToolPages &p) { return keptWhenEmpty(p.writeComment().filecom_Wrjpgcom, {}); }},
    {51, Kind::Number, [](ToolPages &p) { return check(p.writeComment().check_StrWrjpgcom); }},
    {52, Kind::Number, [](ToolPages &p) { return check(p.writeComment().check_FileWrjpgcom); }},
    {53, Kind::Number, [](ToolPages &p) { return check(p.writeComment().replace_Wrjpgcom); }},
    {90, Kind::Text, [](ToolPages &p) { return text(p.view_Jpeg); }},
}};

}  // namespace kestrix
