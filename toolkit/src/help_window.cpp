#include "toolkit/help_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace mui {

namespace guide = platform::guide;

namespace {

// Guides are UTF-8; an older one in Latin-1 still reads right.
QString fromGuide(const std::string &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError()) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return text;
}

// Control characters do not belong in a title.
QString titleOf(const std::string &title) {
    QString text = fromGuide(title);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control) c = QChar(' ');
    return text;
}

QTextCharFormat formatOf(unsigned style) {
    QTextCharFormat format;
    if (style & guide::Bold) format.setFontWeight(QFont::Bold);
    if (style & guide::Italic) format.setFontItalic(true);
    if (style & guide::Underline) format.setFontUnderline(true);
    return format;
}

QPointer<HelpWindow> viewerWindow;

}  // namespace

HelpWindow::HelpWindow() {
    text_ = new QTextBrowser(this);
    text_->setOpenLinks(false);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    contents_ = new QPushButton(tr("&Contents"), this);
    back_ = new QPushButton(tr("&Back"), this);
    previous_ = new QPushButton(tr("&Previous"), this);
    next_ = new QPushButton(tr("&Next"), this);
    for (QPushButton *button : {contents_, back_, previous_, next_}) button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(text_, 1);
    setFocusProxy(text_);
    resize(660, 500);

    QObject::connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        bool ok = false;
        size_t index = url.toString().toULongLong(&ok);
        if (ok && index < links_.size()) go(links_[index]);
    });
    QObject::connect(contents_, &QPushButton::clicked, this, [this] {
        const guide::Node *node = current_.guide ? current_.guide->find(current_.node) : nullptr;
        go(node && !node->toc.empty() ? node->toc : "Main");
    });
    QObject::connect(back_, &QPushButton::clicked, this, [this] { back(); });
    QObject::connect(previous_, &QPushButton::clicked, this, [this] {
        go(browseTarget(current_.guide ? current_.guide->find(current_.node) : nullptr, false));
    });
    QObject::connect(next_, &QPushButton::clicked, this, [this] {
        go(browseTarget(current_.guide ? current_.guide->find(current_.node) : nullptr, true));
    });
    auto *backKey = new QShortcut(QKeySequence::Back, this);
    QObject::connect(backKey, &QShortcut::activated, this, [this] { back(); });
}

void HelpWindow::showNode(const std::string &file, std::shared_ptr<const guide::Document> guide,
                          const std::string &node) {
    if (showing_) history_.push_back(current_);
    display({file, std::move(guide), node});
}

void HelpWindow::go(const std::string &node) {
    if (node.empty()) return;
    history_.push_back(current_);
    display({current_.file, current_.guide, node});
}

void HelpWindow::back() {
    if (history_.empty()) return;
    Page page = std::move(history_.back());
    history_.pop_back();
    display(page);
}

void HelpWindow::display(const Page &page) {
    current_ = page;
    showing_ = true;
    links_.clear();
    text_->clear();
    const guide::Node *node = page.guide ? page.guide->find(page.node) : nullptr;
    if (!node) {
        showNotFound(page);
    } else {
        shownNode_ = node->name;
        setWindowTitle(titleOf(node->title));
        QTextCursor cursor(text_->document());
        for (const guide::Span &span : node->spans) {
            if (span.link.empty())
                cursor.insertText(fromGuide(span.text), formatOf(span.style));
            else
                addLink(cursor, fromGuide(span.text), span.link, span.style);
        }
    }
    text_->moveCursor(QTextCursor::Start);
    updateButtons(node);
}

// A short page that says what is missing, with the way to the contents.
void HelpWindow::showNotFound(const Page &page) {
    shownNode_.clear();
    setWindowTitle(tr("Help"));
    QTextCursor cursor(text_->document());
    if (!page.guide) {
        cursor.insertText(tr("The help file \"%1\" cannot be read.").arg(fromGuide(page.file)));
        return;
    }
    cursor.insertText(tr("The help has no page \"%1\".").arg(fromGuide(page.node)));
    if (page.guide->find("Main")) {
        cursor.insertText("\n\n");
        addLink(cursor, tr("Contents"), "Main", guide::Plain);
    }
}

void HelpWindow::addLink(QTextCursor &cursor, const QString &label, const std::string &node, unsigned style) {
    QTextCharFormat format = formatOf(style);
    format.setAnchor(true);
    format.setAnchorHref(QString::number(links_.size()));
    format.setForeground(palette().link());
    format.setFontUnderline(true);
    links_.push_back(node);
    cursor.insertText(label, format);
}

// The node's own neighbours, else the nodes beside it in the guide.
std::string HelpWindow::browseTarget(const guide::Node *node, bool forward) const {
    if (!node) return {};
    const std::string &named = forward ? node->next : node->prev;
    if (!named.empty()) return current_.guide->find(named) ? named : std::string();
    const std::vector<guide::Node> &nodes = current_.guide->nodes;
    size_t index = size_t(node - nodes.data());
    if (forward) return index + 1 < nodes.size() ? nodes[index + 1].name : std::string();
    return index > 0 ? nodes[index - 1].name : std::string();
}

void HelpWindow::updateButtons(const guide::Node *node) {
    back_->setEnabled(!history_.empty());
    contents_->setEnabled(current_.guide != nullptr);
    previous_->setEnabled(!browseTarget(node, false).empty());
    next_->setEnabled(!browseTarget(node, true).empty());
}

HelpWindow *helpWindow() { return viewerWindow.data(); }

namespace {

// Help is asked for on the GUI thread (the help key, the program), so the
// view works at once.
class HelpView : public guide::View {
public:
    ~HelpView() override { delete viewerWindow.data(); }

    void showNode(const std::string &file, std::shared_ptr<const guide::Document> guide,
                  const std::string &node) override {
        if (!viewerWindow) viewerWindow = new HelpWindow;
        HelpWindow *window = viewerWindow.data();
        window->showNode(file, std::move(guide), node);
        window->show();
        window->raise();
        window->activateWindow();
    }
};

HelpView *view = nullptr;

}  // namespace

void registerHelpView() {
    if (view) return;
    view = new HelpView;
    guide::registerView(view);
}

void unregisterHelpView() {
    if (!view) return;
    guide::unregisterView(view);
    delete view;
    view = nullptr;
}

}  // namespace mui
