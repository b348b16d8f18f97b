#include "toolkit/console_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace mui {
namespace {

constexpr int kMargin = 2;

// What a row shows: control characters (a tab, an escape) take one blank
// column, as they are counted.
QString shown(std::string_view bytes) {
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(' ');
    return text;
}

}  // namespace

ConsoleView::ConsoleView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFontMetricsF metrics(font());
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    updateScrollRange();
}

void ConsoleView::apply(const platform::console::TextChange &change) {
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    const std::uint64_t top = std::uint64_t(bar->value());
    const std::uint64_t dropped = text_.apply(change);
    updateScrollRange();
    // Following the end, or keeping the same text in view while older goes.
    bar->setValue(atEnd ? bar->maximum() : int(top > dropped ? top - dropped : 0));
    viewport()->update();
}

int ConsoleView::visibleRowCount() const { return std::max(1, viewport()->height() / lineHeight_); }

void ConsoleView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    const std::uint64_t rows = text_.rowCount(), visible = std::uint64_t(visibleRowCount());
    bar->setRange(0, int(std::min<std::uint64_t>(INT_MAX, rows > visible ? rows - visible : 0)));
    bar->setPageStep(int(visible));
    bar->setSingleStep(1);
}

void ConsoleView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    text_.setColumns(int((viewport()->width() - 2 * kMargin) / charWidth_));
    updateScrollRange();
    if (atEnd) bar->setValue(bar->maximum());
}

std::vector<QString> ConsoleView::visibleRows() const {
    std::vector<QString> rows;
    for (const Scrollback::Row &row :
         text_.rows(std::uint64_t(verticalScrollBar()->value()), size_t(visibleRowCount())))
        rows.push_back(shown(text_.bytesOf(row)));
    return rows;
}

void ConsoleView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const std::uint64_t selStart = std::clamp(std::min(anchor_, cursor_), text_.start(), text_.end());
    const std::uint64_t selEnd = std::clamp(std::max(anchor_, cursor_), text_.start(), text_.end());
    qreal y = 0;
    for (const Scrollback::Row &row :
         text_.rows(std::uint64_t(verticalScrollBar()->value()), size_t(visibleRowCount()) + 1)) {
        const qreal baseline = y + metrics.ascent();
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(kMargin, baseline), shown(text_.bytesOf(row)));
        if (selStart < selEnd && selStart <= row.end && selEnd > row.start) {
            const int from = text_.columnOf(row, selStart), to = text_.columnOf(row, selEnd);
            // A selection that goes on past the row shows a blank column for the break.
            const int width = std::max(to - from, 0) + (selEnd > row.end ? 1 : 0);
            const QRectF band(kMargin + from * charWidth_, y, width * charWidth_, lineHeight_);
            painter.fillRect(band, palette().highlight());
            painter.setPen(palette().highlightedText().color());
            const Scrollback::Row part{std::max(selStart, row.start), std::min(selEnd, row.end)};
            painter.drawText(QPointF(band.left(), baseline), shown(text_.bytesOf(part)));
        }
        y += lineHeight_;
    }
}

std::uint64_t ConsoleView::positionAt(const QPoint &point) const {
    const std::int64_t top = verticalScrollBar()->value();
    const std::int64_t index = std::max<std::int64_t>(0, top + (point.y() < 0 ? -1 : point.y() / lineHeight_));
    std::vector<Scrollback::Row> row = text_.rows(std::uint64_t(index), 1);
    if (row.empty()) return text_.end();
    const int column = std::max(0, int(std::lround((point.x() - kMargin) / charWidth_)));
    return text_.positionAt(row.front(), column);
}

void ConsoleView::setSelection(std::uint64_t anchor, std::uint64_t cursor) {
    anchor_ = anchor;
    cursor_ = cursor;
    viewport()->update();
}

void ConsoleView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const std::uint64_t at = positionAt(event->position().toPoint());
    setSelection(at, at);
    selecting_ = true;
}

void ConsoleView::mouseMoveEvent(QMouseEvent *event) {
    if (!selecting_) return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom scrolls on.
    QScrollBar *bar = verticalScrollBar();
    if (point.y() < 0) bar->setValue(bar->value() - 1);
    if (point.y() > viewport()->height()) bar->setValue(bar->value() + 1);
    setSelection(anchor_, positionAt(point));
}

void ConsoleView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !selecting_) return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_ = false;
    offerSelection();
}

QString ConsoleView::selectedText() const {
    const std::uint64_t from = std::clamp(std::min(anchor_, cursor_), text_.start(), text_.end());
    const std::uint64_t to = std::clamp(std::max(anchor_, cursor_), text_.start(), text_.end());
    std::string_view bytes = text_.text().substr(size_t(from - text_.start()), size_t(to - from));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void ConsoleView::selectAll() {
    setSelection(text_.start(), text_.end());
    offerSelection();
}

void ConsoleView::copy() const {
    if (!selectedText().isEmpty()) QApplication::clipboard()->setText(selectedText());
}

void ConsoleView::offerSelection() const {
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && !selectedText().isEmpty())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ConsoleView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &ConsoleView::copy);
    copyAction->setEnabled(!selectedText().isEmpty());
    menu.addAction(tr("Select All"), this, &ConsoleView::selectAll);
    menu.exec(event->globalPos());
}

}  // namespace mui
