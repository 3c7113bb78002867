// The request log window: lines from any thread arrive live, masked, and
// copy as they show.
#include "gui_support.h"

#include "gui/request_log_window.h"
#include "web/request_log.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <thread>

namespace kestrel::test {
namespace {

TEST(RequestLogWindow, ShowsLinesFromOtherThreadsLiveAndMaskedAndCopiesThem)
{
    RequestLog::Instance().AddNote(QStringLiteral("before the window"));
    QWidget parent;
    RequestLogWindow *window = ShowRequestLog(&parent);
    EXPECT_EQ(ShowRequestLog(&parent), window); // one window, shown again
    EXPECT_TRUE(window->Text().contains(QStringLiteral("before the window")));

    std::thread worker([] {
        RequestRecord record;
        record.url = QStringLiteral("http://photo.example.com/list?user=bo&password=hunter2");
        record.status = 403;
        record.error = QStringLiteral("Cookie: sess=SECRETCOOKIE42");
        RequestLog::Instance().Add(record);
    });
    worker.join();
    QElapsedTimer waited;
    waited.start();
    while (!window->Text().contains(QStringLiteral("password=***")) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString text = window->Text();
    EXPECT_TRUE(text.contains(QStringLiteral("GET http://photo.example.com/list?user=bo&password=*** 403 "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(text.contains(QStringLiteral("SECRETCOOKIE42")));

    window->CopyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

} // namespace
} // namespace kestrel::test
