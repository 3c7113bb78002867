/*
 * Reads the regular clipboard only, not the mouse selection that X11 keeps separately.
 */
#include "gui/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kestrel {

QString GetClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

} // namespace kestrel
