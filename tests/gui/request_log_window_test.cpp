// The request log window: lines from any thread arrive live, masked, and
// copy as they show.
#include "gui_support.h"

#include "app/language.h"
#include "app/status_texts.h"
#include "gui/request_log_window.h"
#include "web/request_log.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>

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
    EXPECT_TRUE(text.contains(QStringLiteral("GET http://photo.example.com/list?user=bo&password=*** 403 ")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(text.contains(QStringLiteral("SECRETCOOKIE42")));

    window->CopyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// Lines are wider than the window: it opens at their start (the times and
// addresses), with the newest line in view, and a new line moves neither.
TEST(RequestLogWindow, OpensAtTheStartOfItsLinesWithTheNewestInView)
{
    const QString wide = QStringLiteral(" with a long tail").repeated(30);
    for (int i = 0; i < 80; ++i)
        RequestLog::Instance().AddNote(QStringLiteral("line %1").arg(i) + wide);
    QWidget parent;
    RequestLogWindow *window = ShowRequestLog(&parent);
    auto *lines = window->findChild<QPlainTextEdit *>(QStringLiteral("requestLogLines"));
    ASSERT_NE(lines, nullptr);
    QScrollBar *across = lines->horizontalScrollBar();
    QScrollBar *down = lines->verticalScrollBar();
    const auto settled = [&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settled();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), down->maximum());
    if (const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS"); !folder.isEmpty())
        window->grab().save(folder + QStringLiteral("/request-log.png"));

    std::thread([&] { RequestLog::Instance().AddNote(QStringLiteral("newest") + wide); }).join();
    settled();
    EXPECT_TRUE(window->Text().endsWith(QStringLiteral("newest") + wide));
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), down->maximum());

    // Where the reader scrolled to stays put.
    const int middle = across->maximum() / 2;
    across->setValue(middle);
    down->setValue(0);
    RequestLog::Instance().AddNote(QStringLiteral("one more") + wide);
    settled();
    EXPECT_EQ(across->value(), middle);
    EXPECT_EQ(down->value(), 0);

    // Opened again, it is back at the start of the newest line.
    window->hide();
    ShowRequestLog(&parent);
    settled();
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), down->maximum());
}

// A reason that names several addresses keeps every one of them in every
// language: a secret's mask ends with the address it is in, also where
// the words after it follow without a blank ("；", "）").
TEST(RequestLogWindow, KeepsEveryWordOfALineInEveryLanguage)
{
    const Language before = CurrentLanguage();
    QWidget parent;
    RequestLogWindow *window = ShowRequestLog(&parent);
    ListOutcome outcome;
    outcome.loss = ListOutcome::NothingFound;
    WhyEmpty nothing;
    nothing.kind = WhyEmpty::ListsNothing;
    nothing.address = QStringLiteral("http://xalist.photo.qq.com/list?hostUin=99999&g_tk=12345");
    WhyEmpty refused;
    refused.kind = WhyEmpty::Refused;
    refused.status = 403;
    refused.address = QStringLiteral("http://qun.photo.qq.com/list?qunId=99999&g_tk=12345");
    outcome.steps = {{0, 0, nothing}, {0, 1, refused}};
    outcome.reason = nothing;
    for (Language language : kLanguages) {
        InstallLanguage(*qApp, language);
        const QString line = ListOutcomeText(outcome);
        RequestLog::Instance().AddNote(line);
        ASSERT_TRUE(WaitUntil([&] { return window->Text().contains(QStringLiteral("qunId=99999&g_tk=***")); }))
            << line.toStdString() << "\n"
            << window->Text().toStdString();
        const QString shown = window->Text().section(u'\n', -1);
        EXPECT_TRUE(shown.contains(ReadStepName(0, 1))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("HTTP 403"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("12345"))) << shown.toStdString();
        RequestLog::Instance().Clear();
        window->hide();
        delete window;
        window = ShowRequestLog(&parent);
    }
    InstallLanguage(*qApp, before);
}

} // namespace
} // namespace kestrel::test
