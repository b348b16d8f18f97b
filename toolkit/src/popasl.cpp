#include "toolkit/popasl.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QToolButton>

namespace mui {

namespace {

// The file button's picture: an open folder drawn in the window's own
// colours. Drawn rather than looked up in the desktop's icon theme, whose
// index the first lookup reads whole: a tenth of the start-up on a desktop
// without a theme set.
QIcon folderIcon(const QWidget &owner) {
    const QPalette palette = owner.palette();
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.color(QPalette::WindowText), 1));
    p.setBrush(palette.color(QPalette::Button).darker(115));
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(palette.color(QPalette::Highlight).lighter(150));
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
    p.end();
    return QIcon(picture);
}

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

// The pattern gadget: the dialog's file type box, made editable, filters the
// folder by what the user types there. It shows the pattern as given ("#?"
// stays "#?"). Returns it, or null when the dialog has none.
QComboBox *patternGadget(QFileDialog &dialog, HideIconFiles &shown, const std::string &pattern) {
    dialog.setNameFilter(qtPattern(pattern));
    auto *types = dialog.findChild<QComboBox *>("fileTypeCombo");
    auto *files = qobject_cast<QFileSystemModel *>(shown.sourceModel());
    if (!types || !files) return nullptr;
    types->setEditable(true);
    types->setInsertPolicy(QComboBox::NoInsert);
    types->setEditText(QString::fromStdString(pattern));
    QObject::connect(types->lineEdit(), &QLineEdit::textEdited, files, [files](const QString &typed) {
        // Blanks part several patterns, as in the dialog's own filters.
        files->setNameFilters(qtPattern(typed.trimmed().toStdString()).split(' ', Qt::SkipEmptyParts));
    });
    return types;
}

// The folder, ending with "/", that holds every chosen file: the one the
// dialog shows, unless the user typed paths into other folders.
QString sharedFolder(const QString &shown, const QStringList &chosen) {
    QString folder = shown.endsWith('/') ? shown : shown + '/';
    for (const QString &path : chosen)
        while (!path.startsWith(folder) && folder.size() > 1) folder = folder.left(folder.lastIndexOf('/', -2) + 1);
    return folder;
}

}  // namespace

FileAnswer requestFiles(QWidget *parent, const FileRequest &request) {
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *shown = new HideIconFiles(&dialog);
    dialog.setProxyModel(shown);
    dialog.setAcceptMode(request.saveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.saveMode ? QFileDialog::AnyFile
                                        : (request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    if (!request.drawer.empty()) dialog.setDirectory(QString::fromStdString(request.drawer));
    if (!request.file.empty()) dialog.selectFile(QString::fromStdString(request.file));
    QComboBox *pattern = request.pattern.empty() ? nullptr : patternGadget(dialog, *shown, request.pattern);
    if (request.width > 0 && request.height > 0) dialog.resize(request.width, request.height);
    FileAnswer answer;
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.chosen = true;
    const QStringList chosen = dialog.selectedFiles();
    const QString drawer = sharedFolder(dialog.directory().absolutePath(), chosen);
    answer.drawer = drawer.toStdString();
    answer.pattern = pattern ? pattern->currentText().trimmed().toStdString() : request.pattern;
    for (const QString &path : chosen) answer.files.push_back(path.mid(drawer.size()).toStdString());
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
    button->setIcon(folderIcon(*box));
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
