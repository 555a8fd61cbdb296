/*
 * Gives the selected text, or nullopt without a clipboard or where the platform has no primary
 * selection; with nothing selected the string is empty.
 */
#include "linux/QtPrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dovren::desktop {

std::optional<std::string> QtPrimarySelection::selectedText() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || !clipboard->supportsSelection()) {
        return std::nullopt;
    }
    return clipboard->text(QClipboard::Selection).toStdString();
}

}  // namespace dovren::desktop
