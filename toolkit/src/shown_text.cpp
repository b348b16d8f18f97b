#include "shown_text.h"

#include <QByteArrayView>
#include <algorithm>
#include <iterator>
#include <vector>

namespace mui {

namespace {

bool isUtf8(std::string_view bytes) { return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8(); }

// The bytes at the start of rest that show as one character: a whole UTF-8
// character, or one byte that begins none.
std::string_view firstUnit(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest.front());
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && length <= rest.size() && isUtf8(rest.substr(0, length))) return rest.substr(0, length);
    return rest.substr(0, 1);
}

QString shownUnit(std::string_view unit) {
    if (unit.size() == 1 && static_cast<unsigned char>(unit.front()) >= 0x80) return QString(QChar::ReplacementCharacter);
    return QString::fromUtf8(unit.data(), qsizetype(unit.size()));
}

// Where the shown characters of bytes begin: the offsets, in characters
// and in bytes, of each one's start and of the end.
struct Boundary {
    qsizetype shown;
    size_t byte;
};

std::vector<Boundary> boundaries(std::string_view bytes, QString &shown) {
    std::vector<Boundary> at{{0, 0}};
    for (size_t byte = 0; byte < bytes.size();) {
        const std::string_view unit = firstUnit(bytes.substr(byte));
        shown += shownUnit(unit);
        byte += unit.size();
        at.push_back({shown.size(), byte});
    }
    return at;
}

}  // namespace

QString shownText(std::string_view bytes) {
    if (isUtf8(bytes)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString shown;
    boundaries(bytes, shown);
    return shown;
}

std::string editedBytes(std::string_view before, const QString &shownAfter, qsizetype cursor) {
    if (isUtf8(before)) return shownAfter.toStdString();
    QString shown;
    const std::vector<Boundary> at = boundaries(before, shown);
    // At most this many characters can have stayed.
    const qsizetype kept = std::min(shown.size(), shownAfter.size());
    qsizetype prefix = 0;
    while (prefix < kept && shown[prefix] == shownAfter[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < kept && shown[shown.size() - 1 - suffix] == shownAfter[shownAfter.size() - 1 - suffix]) ++suffix;
    if (prefix + suffix > kept) {
        // Characters put into or taken from a run of equal ones: the same
        // text comes from an edit at several places; the cursor says which.
        const qsizetype inserted = shownAfter.size() - kept;
        prefix = std::clamp(cursor - inserted, kept - suffix, prefix);
        suffix = kept - prefix;
    }
    // Whole characters only: the kept start ends, and the kept end begins, at
    // a character's boundary.
    auto start = at.begin();
    while (std::next(start) != at.end() && std::next(start)->shown <= prefix) ++start;
    auto end = at.end() - 1;
    while (end != start && std::prev(end)->shown >= shown.size() - suffix) --end;
    const qsizetype keptEnd = shown.size() - end->shown;
    std::string bytes(before.substr(0, start->byte));
    bytes += shownAfter.mid(start->shown, shownAfter.size() - start->shown - keptEnd).toStdString();
    bytes += before.substr(end->byte);
    return bytes;
}

}  // namespace mui
