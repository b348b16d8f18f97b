#include "toolkit/requester.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/text_escapes.h"
#include "toolkit/window.h"

namespace mui {

long request(Window *parent, const std::string &title, const std::string &buttons, const std::string &text) {
    QWidget *over = parent ? parent->widget() : nullptr;
    QMessageBox box(over);
    std::string shownTitle = title;
    if (shownTitle.empty() && Application::instance()) shownTitle = Application::instance()->description().title;
    box.setWindowTitle(QString::fromStdString(shownTitle));
    // The text's escapes align and style it.
    box.setTextFormat(Qt::RichText);
    box.setText(parseTextEscapes(text).richText());
    std::vector<QPushButton *> made;
    size_t start = 0;
    while (true) {
        const size_t bar = buttons.find('|', start);
        const std::string label = buttons.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        made.push_back(box.addButton(mnemonicLabel(label), QMessageBox::AcceptRole));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return i + 1 == made.size() ? 0 : static_cast<long>(i + 1);
    return 0;
}

}  // namespace mui
