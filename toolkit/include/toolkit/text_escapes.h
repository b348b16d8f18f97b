// The toolkit's text escapes: the escape character 27 followed by a letter.
//
//   ESC c / ESC l / ESC r   centre, left- or right-align the line it stands in
//                           and the lines after it, until the next one
//   ESC b / ESC i / ESC u   bold, italic, underlined from here on
//   ESC n                   normal text from here on
//   ESC -                   the rest is shown as it stands, escapes and all
//
// Any other escape is dropped with its letter (and a "[...]" argument after
// it), so it never shows as a stray character. Text starts left-aligned and
// in normal style.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>
#include <vector>

namespace mui {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TextStyle &) const = default;
};

struct TextRun {
    QString text;
    TextStyle style;
};

struct TextLine {
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<TextRun> runs;  // runs without text are left out
};

struct EscapedText {
    std::vector<TextLine> lines;  // at least one

    // The text without its escapes, lines joined by "\n".
    QString plainText() const;
    // The first line's alignment: for places that align one block, like a
    // column title.
    Qt::Alignment alignment() const;
    // The style of the first run: for places that show one style.
    TextStyle style() const;
    // Rich text for labels and requesters: each line its own paragraph with
    // its alignment, runs in their styles, blanks kept.
    QString richText() const;
};

// Reads UTF-8 text with escapes.
EscapedText parseTextEscapes(std::string_view text);

// base in the given style.
QFont styledFont(QFont base, const TextStyle &style);

}  // namespace mui
