// The help viewer: one window that shows a node of a guide, its title in
// the window title and its text with the guide's styles, and follows the
// node's links. Back returns to the page shown before, Contents goes to the
// node's table of contents ("Main" unless the node names another),
// Previous and Next browse the guide.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/guide.h"

class QPushButton;
class QTextBrowser;
class QTextCursor;

namespace mui {

class HelpWindow : public QWidget {
public:
    HelpWindow();

    // Shows the node of the guide read from file (guide null: it could not
    // be read); the page shown until now is kept for Back.
    void showNode(const std::string &file, std::shared_ptr<const platform::guide::Document> guide,
                  const std::string &node);

    // The node shown, as the guide names it; empty while a page says that
    // the node or the guide was not found.
    const std::string &currentNode() const { return shownNode_; }
    QTextBrowser *text() const { return text_; }
    QPushButton *contentsButton() const { return contents_; }
    QPushButton *backButton() const { return back_; }
    QPushButton *previousButton() const { return previous_; }
    QPushButton *nextButton() const { return next_; }

private:
    struct Page {
        std::string file;
        std::shared_ptr<const platform::guide::Document> guide;
        std::string node;
    };
    void go(const std::string &node);  // in the guide shown
    void back();
    void display(const Page &page);
    void showNotFound(const Page &page);
    void addLink(QTextCursor &cursor, const QString &label, const std::string &node, unsigned style);
    void updateButtons(const platform::guide::Node *node);
    std::string browseTarget(const platform::guide::Node *node, bool forward) const;

    QTextBrowser *text_;
    QPushButton *contents_, *back_, *previous_, *next_;
    Page current_;
    bool showing_ = false;
    std::string shownNode_;
    std::vector<Page> history_;
    std::vector<std::string> links_;  // the targets of the links shown, by href
};

// The help viewer's window; null until help was first shown.
HelpWindow *helpWindow();

// The viewer is the platform's help view while the application exists.
void registerHelpView();
void unregisterHelpView();

}  // namespace mui
