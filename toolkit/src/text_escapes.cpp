#include "toolkit/text_escapes.h"

namespace mui {
namespace {

constexpr char kEscape = '\033';

class Parser {
public:
    EscapedText parse(std::string_view text) {
        out_.lines.emplace_back();
        size_t start = 0;  // of the text not yet in a run
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\n') {
                flush(text.substr(start, i - start));
                out_.lines.push_back(TextLine{out_.lines.back().alignment, {}});
                start = i + 1;
            } else if (c == kEscape) {
                flush(text.substr(start, i - start));
                if (i + 1 < text.size() && text[i + 1] == '-') {
                    // Shown as it stands from here, but lines still break.
                    start = i + 2;
                    literal(text.substr(start));
                    return std::move(out_);
                }
                i = command(text, i + 1);
                start = i + 1;
            }
        }
        flush(text.substr(start));
        return std::move(out_);
    }

private:
    // Acts on the escape whose letter is at pos; returns the last position
    // it takes.
    size_t command(std::string_view text, size_t pos) {
        if (pos >= text.size()) return text.size() - 1;  // a lone escape at the end
        switch (text[pos]) {
        case '\n': return pos - 1;  // a lone escape: the line still breaks
        case 'c': out_.lines.back().alignment = Qt::AlignHCenter; break;
        case 'l': out_.lines.back().alignment = Qt::AlignLeft; break;
        case 'r': out_.lines.back().alignment = Qt::AlignRight; break;
        case 'b': style_.bold = true; break;
        case 'i': style_.italic = true; break;
        case 'u': style_.underline = true; break;
        case 'n': style_ = TextStyle{}; break;
        default:
            if (pos + 1 < text.size() && text[pos + 1] == '[') {
                size_t close = text.find(']', pos + 2);
                return close == std::string_view::npos ? text.size() - 1 : close;
            }
            break;
        }
        return pos;
    }

    void literal(std::string_view rest) {
        for (size_t nl; (nl = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(nl + 1)) {
            flush(rest.substr(0, nl));
            out_.lines.push_back(TextLine{out_.lines.back().alignment, {}});
        }
        flush(rest);
    }

    void flush(std::string_view part) {
        if (part.empty()) return;
        std::vector<TextRun> &runs = out_.lines.back().runs;
        QString text = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
        if (!runs.empty() && runs.back().style == style_)
            runs.back().text += text;
        else
            runs.push_back({text, style_});
    }

    EscapedText out_;
    TextStyle style_;
};

}  // namespace

EscapedText parseTextEscapes(std::string_view text) { return Parser().parse(text); }

QString EscapedText::plainText() const {
    QString out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        for (const TextRun &run : lines[i].runs) out += run.text;
    }
    return out;
}

Qt::Alignment EscapedText::alignment() const { return lines.empty() ? Qt::AlignLeft : lines.front().alignment; }

TextStyle EscapedText::style() const {
    for (const TextLine &line : lines)
        if (!line.runs.empty()) return line.runs.front().style;
    return {};
}

QString EscapedText::richText() const {
    // Neighbouring lines of one alignment share a paragraph, so an empty
    // line keeps its height.
    QString out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine &line = lines[i];
        if (i == 0 || line.alignment != lines[i - 1].alignment) {
            if (i) out += "</p>";
            const char *align = line.alignment == Qt::AlignHCenter ? "center"
                                : line.alignment == Qt::AlignRight ? "right"
                                                                   : "left";
            out += QStringLiteral("<p align=\"%1\" style=\"margin-top:0; margin-bottom:0; white-space:pre-wrap\">")
                       .arg(QLatin1String(align));
        } else {
            out += "<br>";
        }
        for (const TextRun &run : line.runs) {
            QString part = run.text.toHtmlEscaped();
            if (run.style.underline) part = "<u>" + part + "</u>";
            if (run.style.italic) part = "<i>" + part + "</i>";
            if (run.style.bold) part = "<b>" + part + "</b>";
            out += part;
        }
    }
    return out + "</p>";
}

QFont styledFont(QFont base, const TextStyle &style) {
    base.setBold(style.bold);
    base.setItalic(style.italic);
    base.setUnderline(style.underline);
    return base;
}

}  // namespace mui
