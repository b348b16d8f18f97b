// Driving a page as a user does: clicks, typing, Return, and the list's
// entries as the file adding would make them.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "filelist/list_entry.h"
#include "pages/page_frame.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"

namespace gui_test {

// The object's own state, whatever its parent's.
inline bool enabled(const mui::Object *o) { return o && o->getNumber(mui::Attr::Disabled) == 0; }
inline bool on(const mui::Checkmark *c) { return c->getNumber(mui::Attr::Selected) != 0; }

inline void click(mui::Checkmark *c) { QTest::mouseClick(c->checkBox(), Qt::LeftButton); }
inline void press(mui::Button *b) { QTest::mouseClick(b->pushButton(), Qt::LeftButton); }
inline void type(mui::String *field, const QString &text) { QTest::keyClicks(field->lineEdit(), text); }
inline void pressReturn(mui::String *field) { QTest::keyClick(field->lineEdit(), Qt::Key_Return); }
inline void erase(mui::String *field) {
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
}
// An entry chosen in a cycle's pop-up.
inline void chooseEntry(mui::Cycle *cycle, int entry) { cycle->comboBox()->setCurrentIndex(entry); }

// A text put in whole, as a file requester or a paste does.
inline void enter(mui::String *field, const std::string &text) {
    field->lineEdit()->setText(QString::fromStdString(text));
}

// An entry of dir (ending with "/") in the page's list.
inline void addEntry(kestrix::PageFrame &f, const std::string &dir, const std::string &name) {
    kestrix::oListData entry{const_cast<char *>(name.c_str()), const_cast<char *>("JPEG"),
                             const_cast<char *>(dir.c_str())};
    f.list->insertSorted(&entry);
}

}  // namespace gui_test
