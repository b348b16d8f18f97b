// A drop of file URLs from another program, as Qt delivers it to a window:
// drag enter, drag move and drop at the window's middle, each through the
// window's own event handling.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

namespace test_support {

// Whether the window took the drag (it shows that it takes file URLs).
inline bool dropMime(QWindow *window, const QMimeData &mime) {
    const QPoint at(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropped);
    return true;
}

inline bool dropUrls(QWindow *window, const QList<QUrl> &urls) {
    QMimeData mime;
    mime.setUrls(urls);
    return dropMime(window, mime);
}

// A text/uri-list of exactly these bytes, as another program sends it and
// the X server's drop data hands it on. (QMimeData::setData would parse it
// into URLs of its own.)
class RawUriList : public QMimeData {
public:
    explicit RawUriList(QByteArray uriList) : uriList_(std::move(uriList)) {}
    QStringList formats() const override { return {"text/uri-list"}; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override {
        return mimeType == "text/uri-list" ? QVariant(uriList_) : QVariant();
    }

private:
    QByteArray uriList_;
};

inline bool dropUriList(QWindow *window, const QByteArray &uriList) {
    return dropMime(window, RawUriList(uriList));
}

// The file URI a file manager sends for path: every byte but the unreserved
// ones and "/" percent-encoded, so a name that is no UTF-8 arrives whole.
inline QByteArray fileUri(const std::string &path) {
    return "file://" + QByteArray(path.data(), qsizetype(path.size())).toPercentEncoding("/");
}

}  // namespace test_support
