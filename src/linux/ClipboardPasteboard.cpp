#include "linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace dovren::desktop {

ClipboardPasteboard::ClipboardPasteboard() : receiver_(std::make_unique<QObject>()) {
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, receiver_.get(),
                     [this] {
                         // Our own writes were counted when made.
                         if (!QGuiApplication::clipboard()->ownsClipboard()) {
                             ++changeCount_;
                         }
                     });
}

ClipboardPasteboard::~ClipboardPasteboard() = default;

void ClipboardPasteboard::clearContents() {
    // An empty item of our own rather than no owner: pasting then gives nothing, as it should.
    ++changeCount_;
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
}

bool ClipboardPasteboard::setString(const std::string& text) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    ++changeCount_;
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

std::optional<std::string> ClipboardPasteboard::string() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    return data->text().toStdString();
}

namespace {

// Qt's own name for "an image in any format", which it lists for every clipboard that offers an
// image type. It is no type the owner offers, and a clipboard of ours that carries it offers
// every image format Qt can write, converted from an image it would not have: all empty.
constexpr auto kQtImageFormat = "application/x-qt-image";

}  // namespace

std::vector<platform::PasteboardEntry> ClipboardPasteboard::entries() const {
    std::vector<platform::PasteboardEntry> result;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        return result;
    }
    for (const QString& format : data->formats()) {
        if (format == QLatin1String(kQtImageFormat)) {
            continue;
        }
        const QByteArray bytes = data->data(format);
        if (!bytes.isEmpty()) {
            result.push_back({format.toStdString(), bytes.toStdString()});
        }
    }
    return result;
}

void ClipboardPasteboard::writeEntries(const std::vector<platform::PasteboardEntry>& entries) {
    auto* data = new QMimeData;
    for (const auto& entry : entries) {
        data->setData(QString::fromStdString(entry.type), QByteArray::fromStdString(entry.data));
    }
    ++changeCount_;
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace dovren::desktop
