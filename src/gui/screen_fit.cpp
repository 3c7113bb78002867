#include "gui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kestrel {

void FitInsideScreen(QWidget *window, QSize preferred)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar, borders) is known once the window has been
    // shown; before, leave room for a usual one.
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (!window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen) && frame.isNull())
        frame = QSize(16, 40);
    const QSize size = preferred.boundedTo(area.size() - frame)
                           .expandedTo(window->minimumSizeHint())
                           .expandedTo(window->minimumSize());
    window->resize(size);
    const QSize outer = size + frame;
    const QPoint topLeft(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                         area.top() + std::max(0, (area.height() - outer.height()) / 2));
    window->move(topLeft);
}

} // namespace kestrel
