/*
 * Shows the lines of the request log in a read-only text box and keeps adding new ones as they are
 * logged. The window registers a listener with the shared RequestLog; the listener may run on any
 * thread and queues each line to the application's thread, where Append() adds it. Closing only
 * hides the window, so it goes on collecting, and ShowRequestLog() finds the same one again by its
 * object name.
 */
#include "gui/request_log_window.h"

#include "web/request_log.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrel {

// Registers the listener before it reads the earlier lines, so that none logged in between is
// missed.
RequestLogWindow::RequestLogWindow(QWidget *parent) : QDialog(parent)
{
    // ShowRequestLog() looks for this very name; if the two differ, each call makes another
    // window.
    setObjectName(QStringLiteral("requestLog"));
    setWindowTitle(QCoreApplication::translate("RequestLogWindow", "请求日志"));
    resize(760, 420);

    lines_ = new QPlainTextEdit(this);
    lines_->setObjectName(QStringLiteral("requestLogLines"));
    lines_->setReadOnly(true);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Beyond this count the oldest lines drop out, and Text() and CopyAll() give only those still
    // held.
    lines_->setMaximumBlockCount(RequestLog::kMemoryLines);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy =
        buttons->addButton(QCoreApplication::translate("RequestLogWindow", "复制"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("requestLogCopy"));
    QPushButton *close =
        buttons->addButton(QCoreApplication::translate("RequestLogWindow", "关闭"), QDialogButtonBox::RejectRole);
    connect(copy, &QPushButton::clicked, this, &RequestLogWindow::CopyAll);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lines_);
    layout->addWidget(buttons);

    // Lines come from any thread; they are shown on this one.
    const QPointer<RequestLogWindow> self(this);
    // A queued line can outlive the window; the QPointer is then null and the line is dropped. The
    // number returned is what the destructor needs to unregister.
    listener_ = RequestLog::Instance().AddListener([self](const QString &line) {
        QMetaObject::invokeMethod(
            qApp,
            [self, line] {
                if (self)
                    self->Append(line);
            },
            Qt::QueuedConnection);
    });
    // What came before the window opened.
    for (const QString &line : RequestLog::Instance().Lines())
        Append(line);
}

RequestLogWindow::~RequestLogWindow() { RequestLog::Instance().RemoveListener(listener_); }

void RequestLogWindow::Append(const QString &line)
{
    // A new line leaves the view where the reader has put it across, and
    // follows the end only while the end is in view.
    QScrollBar *across = lines_->horizontalScrollBar();
    QScrollBar *down = lines_->verticalScrollBar();
    const int left = across->value();
    // Must be read before the line is added, because that raises the maximum: at 40 of 40 the view
    // moves on to 41, at 30 it stays.
    const bool atEnd = down->value() == down->maximum();
    lines_->appendPlainText(line);
    across->setValue(left);
    if (atEnd)
        down->setValue(down->maximum());
}

void RequestLogWindow::ShowNewestFromTheLeft()
{
    QTextCursor cursor = lines_->textCursor();
    // Goes to the end and then back to the start of the last line, since setting the cursor
    // scrolls to it and the end of a long line would pull the view to the right.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    lines_->setTextCursor(cursor);
    lines_->horizontalScrollBar()->setValue(0);
    lines_->verticalScrollBar()->setValue(lines_->verticalScrollBar()->maximum());
}

void RequestLogWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowNewestFromTheLeft();
    // Once more when the first layout has given the lines their size.
    QTimer::singleShot(0, this, &RequestLogWindow::ShowNewestFromTheLeft);
}

QString RequestLogWindow::Text() const { return lines_->toPlainText(); }

void RequestLogWindow::CopyAll() { QApplication::clipboard()->setText(Text()); }

// `parent` must not be null; it is searched for the window and owns it once made.
RequestLogWindow *ShowRequestLog(QWidget *parent)
{
    auto *window = parent->findChild<RequestLogWindow *>(QStringLiteral("requestLog"), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new RequestLogWindow(parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace kestrel
