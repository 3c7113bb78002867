#include "gui/link_label.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace kestrel {

bool LinkLabel::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// The focused label shows the usual focus mark around its text.
void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect mark;
    mark.initFrom(this);
    mark.rect = contentsRect();
    mark.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
}

// Enter or Space on the focused label follows its link.
void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit linkActivated(QStringLiteral("#")); return;
    default: QLabel::keyPressEvent(event);
    }
}

QLabel *Link(const QString &text, QWidget *parent)
{
    auto *label = new LinkLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace kestrel
