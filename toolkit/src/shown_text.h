// Texts that hold bytes, as a text widget shows and edits them. A file name
// is bytes, and one in Latin-1 (or cut anywhere) is no UTF-8: each of its
// bytes that is no character shows as the replacement character, and an
// edit of the shown text changes only what the user changed, so the bytes
// before and after the edit stay as they were.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mui {

// The text as shown: UTF-8 characters as they are, every other byte as
// U+FFFD (as QString::fromUtf8 shows it).
QString shownText(std::string_view bytes);

// The bytes after an edit that turned shownText(before) into shownAfter,
// with the cursor at cursor: the unchanged start and end keep the bytes they
// had, the edited middle is UTF-8. Where the same text comes from an edit at
// several places (one of two equal characters erased), the edit is the one
// that leaves the cursor where it is.
std::string editedBytes(std::string_view before, const QString &shownAfter, qsizetype cursor);

}  // namespace mui
