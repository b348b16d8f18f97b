#include "dropped_files.h"

#include <QByteArray>
#include <QUrl>

namespace mui {

namespace {

// The URI with every byte outside printable ASCII percent-encoded and its
// own escapes left as they are: QUrl reads the bytes it is given as UTF-8,
// which would lose those that are none.
QByteArray escapedBytes(const QByteArray &uri) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray escaped;
    escaped.reserve(uri.size());
    for (const char c : uri) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xf];
        }
    }
    return escaped;
}

}  // namespace

std::vector<std::string> localPathsOfUriList(const QByteArray &uriList) {
    std::vector<std::string> paths;
    QByteArray list = uriList;
    // Some senders end the list with a terminator.
    if (list.endsWith('\0')) list.chop(1);
    for (const QByteArray &line : list.split('\n')) {
        const QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#')) continue;  // "#" begins a comment line
        const QUrl url = QUrl::fromEncoded(escapedBytes(uri));
        if (!url.isLocalFile()) continue;
        // The encoded path keeps escapes that are no UTF-8 as they came.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // No file's name holds a zero byte; cut there, it would name another.
        if (bytes.contains('\0')) continue;
        std::string path;
        if (!url.host().isEmpty()) {
            path = "//" + url.host().toStdString();
            if (!bytes.startsWith('/')) path += '/';
        }
        path.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        paths.push_back(std::move(path));
    }
    return paths;
}

std::pair<std::string, std::string> directoryAndName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace mui
