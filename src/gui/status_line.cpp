#include "gui/status_line.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace kestrel {

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    // The line carries what sites and addresses say: shown as it stands,
    // never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void StatusLine::SetLine(const QString &text, const QString &advice)
{
    setText(text);
    SetAdvice(advice);
}

void StatusLine::SetAdvice(const QString &advice)
{
    const bool changed = advice != advice_;
    advice_ = advice;
    UpdateTip();
    if (changed)
        emit AdviceChanged(!advice_.isEmpty());
}

QString StatusLine::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize StatusLine::minimumSizeHint() const
{
    // Any width: the text is cut to the room it gets.
    return QSize(1, QLabel::minimumSizeHint().height());
}

void StatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void StatusLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpdateTip();
}

void StatusLine::UpdateTip()
{
    // The whole line when it is cut, and the advice below it; as markup, so
    // that a long line wraps in the tip and nothing in it is read as markup.
    QString tip;
    if (!ShownWhole() || (!advice_.isEmpty() && !text().isEmpty()))
        tip = QStringLiteral("<p>%1</p>").arg(text().toHtmlEscaped());
    if (!advice_.isEmpty())
        tip += QStringLiteral("<p>%1</p>").arg(advice_.toHtmlEscaped());
    setToolTip(tip);
}

} // namespace kestrel
