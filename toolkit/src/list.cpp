#include "toolkit/list.h"

#include <QPushButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/exec.h"
#include "toolkit/button.h"
#include "toolkit/text_escapes.h"

namespace mui {

// What the table shows, read from the list through the display hook. While
// the list is frozen it shows the rows it had and no texts (nothing is drawn
// then), so the table never meets an entry it was not told of.
class List::Model : public QAbstractTableModel {
public:
    explicit Model(List &list) : list_(list) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        if (parent.isValid()) return 0;
        return static_cast<int>(list_.frozen_ ? shownRows : list_.entries_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : list_.desc_.columns;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole || list_.frozen_ || !index.isValid()) return {};
        void *entry = list_.entry(index.row());
        if (!entry) return {};
        // A row is drawn cell by cell: one display call per row drawn.
        if (!painting_ || cachedRow_ != index.row() || cachedEntry_ != entry) {
            cachedTexts_.clear();
            for (const char *text : display(entry)) cachedTexts_.push_back(QString::fromUtf8(text ? text : ""));
            cachedRow_ = painting_ ? index.row() : -1;
            cachedEntry_ = entry;
        }
        return cachedTexts_.at(static_cast<size_t>(index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= list_.desc_.columns) return {};
        if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::FontRole) return {};
        const char *title = display(nullptr).at(static_cast<size_t>(section));
        EscapedText text = parseTextEscapes(title ? title : "");
        switch (role) {
        case Qt::DisplayRole: return text.plainText();
        case Qt::TextAlignmentRole: return static_cast<int>(text.alignment() | Qt::AlignVCenter);
        default: return styledFont(titleFont, text.style());
        }
    }

    void paintBegins() {
        painting_ = true;
        cachedRow_ = -1;
    }
    void paintEnds() { painting_ = false; }

    void insertRow(long row, const std::function<void()> &change) {
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
        change();
        endInsertRows();
    }
    void removeRows(long first, long last, const std::function<void()> &change) {
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        change();
        endRemoveRows();
    }
    void reset(const std::function<void()> &change) {
        beginResetModel();
        change();
        endResetModel();
    }

    size_t shownRows = 0;  // while frozen
    QFont titleFont;       // the title row's, before its escapes

    // The column texts the display hook gives for an entry (null: the title).
    std::vector<const char *> display(void *entry) const {
        std::vector<char *> columns(static_cast<size_t>(std::max(list_.desc_.columns, 1)), nullptr);
        CallHookPkt(list_.desc_.display, columns.data(), entry);
        columns.resize(static_cast<size_t>(list_.desc_.columns));
        return {columns.begin(), columns.end()};
    }

private:
    List &list_;
    bool painting_ = false;
    mutable int cachedRow_ = -1;
    mutable void *cachedEntry_ = nullptr;
    mutable std::vector<QString> cachedTexts_;
};

// The table: rows as the list draws them, bars between the columns. What
// the user does to a frozen picture is undone when it thaws (the selection
// then comes back from the list's own record).
class List::View : public QTableView {
public:
    QPointer<Model> listModel;
    QItemSelectionModel *listSelection = nullptr;
    QPointer<QAbstractButton> deleteButton;

    // The table meets its rows when it is first measured or shown (or asked
    // for): until then nobody sees it, and meeting them lays out the title
    // row, whose bold font is loaded for it.
    void attach() {
        if (attached_ || !listModel) return;
        attached_ = true;
        setModel(listModel);
        QItemSelectionModel *own = selectionModel();
        setSelectionModel(listSelection);
        delete own;
        if (fitColumns) fitColumns();
    }
    bool attached() const { return attached_; }
    std::function<void()> fitColumns;  // once it has its columns

    // Scrolls back to where the user was after the rows were read anew.
    void scrollBack(int vertical, int horizontal) {
        updateGeometries();
        verticalScrollBar()->setValue(vertical);
        horizontalScrollBar()->setValue(horizontal);
    }

protected:
    QSize sizeHint() const override {
        const_cast<View *>(this)->attach();
        return QTableView::sizeHint();
    }
    QSize minimumSizeHint() const override {
        const_cast<View *>(this)->attach();
        return QTableView::minimumSizeHint();
    }
    void showEvent(QShowEvent *event) override {
        attach();
        QTableView::showEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            deleteButton) {
            deleteButton->click();
            return event->accept();
        }
        QTableView::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override {
        if (listModel) listModel->paintBegins();
        QTableView::paintEvent(event);
        if (listModel) listModel->paintEnds();
        paintBars();
    }

private:
    bool attached_ = false;

    void paintBars() {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        QPainter painter(viewport());
        painter.setPen(QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))));
        for (int column = 0; column + 1 < horizontalHeader()->count(); ++column) {
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter.drawLine(x, 0, x, viewport()->height());
        }
    }
};

// Marks what the program does to the table, so that only the user's
// selection changes fire SelectChange.
class List::ProgramChange {
public:
    explicit ProgramChange(List &list) : list_(list) { ++list_.programChanges_; }
    ~ProgramChange() { --list_.programChanges_; }
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;

private:
    List &list_;
};

List::List(const Description &desc)
    : Gadget(new View), desc_(desc), model_(std::make_unique<Model>(*this)),
      selection_(std::make_unique<QItemSelectionModel>(model_.get())) {
    pool_ = CreatePool(MEMF_ANY, 16384, 4096);

    View *v = view();
    v->listModel = model_.get();
    v->listSelection = selection_.get();
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(desc.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);  // bars between columns only, drawn by the view
    v->setWordWrap(false);
    v->setTabKeyNavigation(false);
    v->setCornerButtonEnabled(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one fixed height: laying out never asks for a row's texts.
    QHeaderView *rows = v->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(v->fontMetrics().height() + 6);
    QHeaderView *titles = v->horizontalHeader();
    titles->setVisible(desc.titleRow);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultSectionSize(v->fontMetrics().averageCharWidth() * 18);
    titles->setStretchLastSection(true);
    model_->titleFont = titles->font();
    if (desc.fixedHeight > 0) v->setFixedHeight(desc.fixedHeight);
    columnWidths_.resize(static_cast<size_t>(std::max(desc.columns - 1, 0)));
    lastMeasured_.assign(columnWidths_.size(), {std::string(), -1});
    userWidths_.assign(columnWidths_.size(), 0);
    v->fitColumns = [this] { fitColumns(); };
    QObject::connect(titles, &QHeaderView::sectionResized, model_.get(), [this](int column, int, int width) {
        if (!fitting_ && column >= 0 && size_t(column) < userWidths_.size()) userWidths_[size_t(column)] = width;
    });

    QObject::connect(selection_.get(), &QItemSelectionModel::selectionChanged, model_.get(),
                     [this] { userSelectionChanged(); });
    keep(Attr::Entries, 0);
    keep(Attr::InsertPosition, -1);
}

List::~List() {
    // The table may outlive the list in its window: it lets go of the rows
    // first.
    if (View *v = view()) {
        v->listModel = nullptr;
        v->listSelection = nullptr;
        v->fitColumns = nullptr;
        v->setModel(nullptr);
    }
    for (void *e : entries_) CallHookPkt(desc_.destruct, pool_, e);
    entries_.clear();
    DeletePool(pool_);
}

List::View *List::view() const { return static_cast<View *>(widget()); }

void List::pressOnDelete(Button *button) {
    if (View *v = view()) v->deleteButton = button ? button->pushButton() : nullptr;
}

QTableView *List::tableView() const {
    if (View *v = view()) v->attach();
    return view();
}

long List::insertSorted(void *templ) {
    void *entry = desc_.construct ? reinterpret_cast<void *>(CallHookPkt(desc_.construct, pool_, templ)) : templ;
    if (!entry) return -1;

    // After every entry that compares equal: the first that sorts after it.
    size_t low = 0, high = entries_.size();
    if (!desc_.compare) low = high;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        ListCompareMessage message{entry, entries_[mid], 0, 0};
        if (static_cast<intptr_t>(CallHookPkt(desc_.compare, nullptr, &message)) < 0)
            high = mid;
        else
            low = mid + 1;
    }

    const long row = static_cast<long>(low);
    auto insert = [&] { entries_.insert(entries_.begin() + row, entry); };
    if (getNumber(Attr::Quiet)) freeze();
    if (frozen_) {
        insert();
        unmeasured_.insert(entry);
    } else {
        model_->insertRow(row, insert);
        measure(entry);
        fitColumns();
    }
    keep(Attr::InsertPosition, row);
    keep(Attr::Entries, count());
    return row;
}

void *List::entry(long pos) const {
    return pos >= 0 && pos < count() ? entries_[static_cast<size_t>(pos)] : nullptr;
}

long List::count() const { return static_cast<long>(entries_.size()); }

void List::remove(long pos) {
    std::vector<long> rows;
    switch (pos) {
    case RemoveActive:
        if (long active = activeRow(); active >= 0) rows.push_back(active);
        break;
    case RemoveLast:
        if (count() > 0) rows.push_back(count() - 1);
        break;
    case RemoveSelected:
        rows = selectedRows();
        break;
    default:
        if (pos >= 0 && pos < count()) rows.push_back(pos);
        break;
    }
    removeRows(rows);
}

void List::removeRows(const std::vector<long> &rows) {
    if (rows.empty()) return;
    std::vector<void *> gone;
    gone.reserve(rows.size());
    for (long row : rows) gone.push_back(entries_[static_cast<size_t>(row)]);
    if (getNumber(Attr::Quiet)) freeze();
    {
        ProgramChange change(*this);
        // Runs of neighbours from the last, so the earlier positions hold.
        for (size_t end = rows.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
            const long first = rows[begin], last = rows[end - 1];
            auto erase = [&] { entries_.erase(entries_.begin() + first, entries_.begin() + last + 1); };
            if (frozen_)
                erase();
            else
                model_->removeRows(first, last, erase);
            end = begin;
        }
    }
    for (void *e : gone) {
        frozenSelection_.erase(e);
        if (frozenActive_ == e) frozenActive_ = nullptr;
        forget(e);
        CallHookPkt(desc_.destruct, pool_, e);
    }
    fitColumns();
    keep(Attr::Entries, count());
}

void List::select(long pos, bool on) {
    if (pos < 0 || pos >= count()) return;
    void *e = entries_[static_cast<size_t>(pos)];
    if (frozen_) {
        if (on)
            frozenSelection_.insert(e);
        else
            frozenSelection_.erase(e);
        return;
    }
    ProgramChange change(*this);
    selection_->select(model_->index(static_cast<int>(pos), 0),
                       (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

bool List::isSelected(long pos) const {
    if (pos < 0 || pos >= count()) return false;
    if (frozen_) return frozenSelection_.count(entries_[static_cast<size_t>(pos)]) > 0;
    return selection_->isRowSelected(static_cast<int>(pos), {});
}

std::vector<long> List::selectedRows() const {
    std::vector<long> rows;
    if (frozen_) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (frozenSelection_.count(entries_[i])) rows.push_back(static_cast<long>(i));
        return rows;
    }
    for (const QItemSelectionRange &range : selection_->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

long List::activeRow() const {
    if (frozen_) {
        auto it = std::find(entries_.begin(), entries_.end(), frozenActive_);
        return frozenActive_ && it != entries_.end() ? static_cast<long>(it - entries_.begin()) : -1;
    }
    QModelIndex current = selection_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void List::freeze() {
    if (frozen_) return;
    frozenSelection_.clear();
    for (long row : selectedRows()) frozenSelection_.insert(entries_[static_cast<size_t>(row)]);
    const long active = activeRow();
    frozenActive_ = active >= 0 ? entries_[static_cast<size_t>(active)] : nullptr;
    model_->shownRows = entries_.size();
    frozen_ = true;
    if (View *v = view()) v->setUpdatesEnabled(false);
}

void List::thaw() {
    if (!frozen_) return;
    ProgramChange change(*this);
    View *v = view();
    const int vertical = v ? v->verticalScrollBar()->value() : 0;
    const int horizontal = v ? v->horizontalScrollBar()->value() : 0;
    model_->reset([this] { frozen_ = false; });
    // The selection and the active entry stay with their entries.
    QItemSelection selected;
    long active = -1;
    if (!frozenSelection_.empty() || frozenActive_) {
        const int lastColumn = std::max(desc_.columns - 1, 0);
        long runStart = -1;
        for (size_t i = 0; i <= entries_.size(); ++i) {
            const bool on = i < entries_.size() && frozenSelection_.count(entries_[i]);
            if (i < entries_.size() && entries_[i] == frozenActive_) active = static_cast<long>(i);
            if (on && runStart < 0) runStart = static_cast<long>(i);
            if (!on && runStart >= 0) {
                selected.select(model_->index(static_cast<int>(runStart), 0),
                                model_->index(static_cast<int>(i) - 1, lastColumn));
                runStart = -1;
            }
        }
    }
    selection_->select(selected, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (active >= 0) {
        // Not scrolled to: the list stays where the user left it.
        const bool autoScroll = v && v->hasAutoScroll();
        if (v) v->setAutoScroll(false);
        selection_->setCurrentIndex(model_->index(static_cast<int>(active), 0), QItemSelectionModel::NoUpdate);
        if (v) v->setAutoScroll(autoScroll);
    }
    frozenSelection_.clear();
    frozenActive_ = nullptr;
    for (void *e : unmeasured_) measure(e);
    unmeasured_.clear();
    fitColumns();
    if (v) {
        v->setUpdatesEnabled(true);
        v->scrollBack(vertical, horizontal);
        v->viewport()->update();
    }
}

void List::measure(void *entry) {
    View *v = view();
    if (!v || columnWidths_.empty()) return;
    const Value hoverText = get(Attr::ShortHelp);
    const std::vector<const char *> texts = model_->display(entry);
    set(Attr::ShortHelp, hoverText);
    // The room a cell gives its text: the style's margin on either side, and
    // the bar.
    const int margins = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
    const QFontMetrics metrics = v->fontMetrics();
    if (const QFont font = v->font(); asciiAdvances_[' '] == 0 || font != asciiFont_) {
        asciiFont_ = font;
        // Fractional: rounding each of many narrow letters would fall short.
        const QFontMetricsF exact(font, v);
        for (int c = ' '; c < 127; ++c) asciiAdvances_[size_t(c)] = exact.horizontalAdvance(QChar(c));
    }
    std::vector<int> &widths = entryWidths_[entry];
    for (size_t c = 0; c < columnWidths_.size(); ++c) {
        auto &[lastText, lastWidth] = lastMeasured_[c];
        const char *text = texts[c] ? texts[c] : "";
        if (lastWidth < 0 || lastText != text) {
            lastText = text;
            lastWidth = textWidth(metrics, text) + margins;
        }
        const int w = lastWidth;
        widths.push_back(w);
        ++columnWidths_[c][w];
    }
}

// The text's width in the font of metrics, from the letter advances measure
// keeps where the text is ASCII.
int List::textWidth(const QFontMetrics &metrics, const char *text) const {
    qreal width = 0;
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Kerning moves a pair by a pixel at most, which the margins hold.
        if (c < ' ' || c >= 127) return metrics.horizontalAdvance(QString::fromUtf8(text));
        width += asciiAdvances_[c];
    }
    return int(std::ceil(width));
}

void List::forget(void *entry) {
    unmeasured_.erase(entry);
    auto it = entryWidths_.find(entry);
    if (it == entryWidths_.end()) return;
    for (size_t c = 0; c < it->second.size(); ++c) {
        auto &counts = columnWidths_[c];
        if (auto w = counts.find(it->second[c]); w != counts.end() && --w->second == 0) counts.erase(w);
    }
    entryWidths_.erase(it);
}

void List::fitColumns() {
    View *v = view();
    if (!v || !v->attached() || frozen_) return;
    QHeaderView *titles = v->horizontalHeader();
    fitting_ = true;
    if (titleWidths_.size() != columnWidths_.size()) {
        titleWidths_.clear();
        for (size_t c = 0; c < columnWidths_.size() && int(c) < titles->count(); ++c)
            titleWidths_.push_back(titles->sectionSizeHint(int(c)));
    }
    for (size_t c = 0; c < titleWidths_.size(); ++c) {
        const int widest = columnWidths_[c].empty() ? 0 : columnWidths_[c].rbegin()->first;
        const int width = std::max({widest, titleWidths_[c], userWidths_[c]});
        if (titles->sectionSize(int(c)) != width) titles->resizeSection(int(c), width);
    }
    fitting_ = false;
}

void List::userSelectionChanged() {
    if (programChanges_ || frozen_) return;
    userChanged(Attr::SelectChange, true);
}

void List::keep(Attr attr, long value) {
    internal_ = true;
    set(attr, value);
    internal_ = false;
}

std::optional<Value> List::accept(Attr attr, const Value &value) const {
    if (attr == Attr::Quiet) {
        // Quiet nests: the list stays quiet until every setting on has had
        // its setting off, so a short quiet change inside a long one (the
        // duplicate check of each dropped file) leaves the long one quiet.
        if (value.number() != 0)
            ++quietDepth_;
        else if (quietDepth_ > 0)
            --quietDepth_;
        return Value(quietDepth_ > 0);
    }
    if ((attr == Attr::Entries || attr == Attr::InsertPosition) && !internal_) return std::nullopt;
    return Gadget::accept(attr, value);
}

void List::apply(Attr attr, const Value &value) {
    switch (attr) {
    case Attr::Quiet:
        if (value.number() == 0) thaw();
        break;
    case Attr::ShortHelp:
        if (View *v = view()) v->setToolTip(QString::fromStdString(value.text()));
        break;
    case Attr::SelectChange:
    case Attr::Entries:
    case Attr::InsertPosition:
        break;
    default:
        Gadget::apply(attr, value);
        break;
    }
}

bool List::firesEveryTime(Attr attr) const { return attr == Attr::SelectChange || Gadget::firesEveryTime(attr); }

}  // namespace mui
