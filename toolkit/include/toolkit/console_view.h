// The output part of a console window, shown as a terminal shows its
// scrollback: the text wrapped at the window's width in a fixed-width font,
// following the end unless the user has scrolled back. The mouse selects
// (the X selection takes it at once where there is one); the context menu
// copies. It takes no keyboard focus: typing goes to the input line.
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <string>

#include "toolkit/scrollback.h"

namespace mui {

class ConsoleView : public QAbstractScrollArea {
public:
    explicit ConsoleView(QWidget *parent = nullptr);

    void apply(const platform::console::TextChange &change);

    // The text held, as the console keeps it.
    std::string text() const { return std::string(text_.text()); }
    // The rows on screen, top first, as drawn.
    std::vector<QString> visibleRows() const;
    const Scrollback &scrollback() const { return text_; }

    QString selectedText() const;
    void selectAll();
    void copy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int visibleRowCount() const;
    void updateScrollRange();
    std::uint64_t positionAt(const QPoint &point) const;
    void setSelection(std::uint64_t anchor, std::uint64_t cursor);
    void offerSelection() const;

    Scrollback text_;
    qreal charWidth_ = 8;
    int lineHeight_ = 16;
    std::uint64_t anchor_ = 0, cursor_ = 0;  // the selection, as positions in the text
    bool selecting_ = false;
};

}  // namespace mui
