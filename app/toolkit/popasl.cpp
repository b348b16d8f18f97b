#include "toolkit/popasl.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QToolButton>

namespace mui {

namespace {

// Icon files belong to the other system's desktop, not to the user's work.
class HideIconFiles : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return !sourceModel()->data(index).toString().endsWith(".info", Qt::CaseInsensitive);
    }
};

QString qtPattern(const std::string &pattern) {
    // "#?" is the other system's wildcard for any text.
    QString p = QString::fromStdString(pattern);
    p.replace("#?", "*");
    return p.isEmpty() ? QString("*") : p;
}

}  // namespace

FileAnswer requestFiles(QWidget *parent, const FileRequest &request) {
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new HideIconFiles(&dialog));
    dialog.setAcceptMode(request.saveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.saveMode ? QFileDialog::AnyFile
                                        : (request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    if (!request.drawer.empty()) dialog.setDirectory(QString::fromStdString(request.drawer));
    if (!request.file.empty()) dialog.selectFile(QString::fromStdString(request.file));
    if (!request.pattern.empty()) dialog.setNameFilter(qtPattern(request.pattern));
    if (request.width > 0 && request.height > 0) dialog.resize(request.width, request.height);
    FileAnswer answer;
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.chosen = true;
    answer.drawer = dialog.directory().absolutePath().toStdString();
    if (answer.drawer.empty() || answer.drawer.back() != '/') answer.drawer += '/';
    answer.pattern = request.pattern;
    for (const QString &path : dialog.selectedFiles()) answer.files.push_back(QFileInfo(path).fileName().toStdString());
    return answer;
}

struct Popasl::Parts {
    QWidget *box;
    QLineEdit *edit;
    QToolButton *button;
};

Popasl::Popasl(const Description &desc) : Popasl(desc, makeParts()) {}

Popasl::Popasl(const Description &desc, const Parts &parts)
    : String(desc.field, parts.box, parts.edit), title_(desc.title), saveMode_(desc.saveMode), button_(parts.button) {
    QObject::connect(button_, &QToolButton::clicked, [this] { openRequester(); });
}

Popasl::Parts Popasl::makeParts() {
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *edit = new QLineEdit;
    auto *button = new QToolButton;
    button->setIcon(box->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return {box, edit, button};
}

void Popasl::openRequester() {
    FileRequest request;
    request.title = title_;
    request.saveMode = saveMode_;
    const std::string current = getText(Attr::Contents);
    if (!current.empty()) {
        const QFileInfo info(QString::fromStdString(current));
        request.drawer = info.absolutePath().toStdString();
        request.file = info.fileName().toStdString();
    }
    FileAnswer answer = requestFiles(widget()->window(), request);
    if (!answer.chosen || answer.files.empty()) return;
    // As if typed: the field's notifications run.
    set(Attr::Contents, answer.drawer + answer.files.front());
}

}  // namespace mui
