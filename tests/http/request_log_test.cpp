// What the request log masks: every secret the README promises never shows.
#include "web/request_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace kestrel;

namespace {

TEST(RequestLog, EverySecretNameIsMasked)
{
    // The names the README lists, each in a query, after other parameters,
    // in a fragment, in capitals, and as the end of a longer name.
    const char *const names[] = {
        "password",   "pwd", "psw",    "passwd", "secret",   "token",   "access_token", "skey",   "p_skey",
        "session",    "sid", "cookie", "auth",   "key",      "api_key", "sign",         "ticket", "code",
        "credential", "jwt", "g_tk",   "SKEY",   "authcode", "x_sign",  "st_ticket",    "id_jwt", "bkn_g_tk",
    };
    for (const char *name : names) {
        const QString n = QString::fromLatin1(name);
        for (const QString &form :
             {QStringLiteral("http://a.test/p?%1=S3CR3T"), QStringLiteral("http://a.test/p?x=1&%1=S3CR3T&y=2"),
              QStringLiteral("http://a.test/p#%1=S3CR3T"), QStringLiteral("POST http://a.test/p;%1=S3CR3T 200")}) {
            const QString line = MaskSecrets(form.arg(n));
            EXPECT_FALSE(line.contains(QLatin1String("S3CR3T"))) << qPrintable(line);
            EXPECT_TRUE(line.contains(n + QStringLiteral("=***"))) << qPrintable(line);
        }
    }
}

TEST(RequestLog, AddressesKeepWhatIsNotSecret)
{
    struct Case {
        const char *text;
        const char *masked;
    } cases[] = {
        {"http://user:hunter2@a.test/p", "http://user:***@a.test/p"},
        {"https://:hunter2@a.test:8080/p?q=1", "https://:***@a.test:8080/p?q=1"},
        {"http://a.test:8080/p?uin=123&page=2", "http://a.test:8080/p?uin=123&page=2"},
        {"http://user@a.test/p", "http://user@a.test/p"},
        {"http://a.test/p?keyword=cats&monkey=1", "http://a.test/p?keyword=cats&monkey=***"},
        {"GET /p 200 Cookie: skey=@abc; uin=1", "GET /p 200 Cookie: ***"},
        // Names as the server reads them: percent-decoded.
        {"http://a.test/p?p%61ss=S3CR3T&x=1", "http://a.test/p?p%61ss=***&x=1"},
        {"http://a.test/p?%73%6B%65%79=S3CR3T", "http://a.test/p?%73%6B%65%79=***"},
        {"http://a.test/p?to%6Ben=S3CR3T#s%69d=S3CR3T", "http://a.test/p?to%6Ben=***#s%69d=***"},
        {"http://a.test/p?n%61me=cats", "http://a.test/p?n%61me=cats"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromLatin1(c.text)), QString::fromLatin1(c.masked)) << c.text;
    // An address inside a sentence: the marks after it stay.
    EXPECT_EQ(MaskSecrets(QStringLiteral("网站回复：“太快”（http://a.test/l?g_tk=99）；QQ群相册（已尝试3次），再试")),
              QStringLiteral("网站回复：“太快”（http://a.test/l?g_tk=***）；QQ群相册（已尝试3次），再试"));
    EXPECT_EQ(MaskSecrets(QStringLiteral("http://a.test/l?sign=ab“x”")), QStringLiteral("http://a.test/l?sign=***“x”"));

    // A request line as the log writes it.
    RequestRecord record;
    record.url = QStringLiteral("http://u:pw@a.test/list?g_tk=99&album=7");
    EXPECT_TRUE(RequestLine(record).startsWith(QStringLiteral("GET http://u:***@a.test/list?g_tk=***&album=7 0 0 B")));
}

// Two runs on one program folder write one log file, both shortening it
// as it grows: the lines of the run that did not shorten it last still land
// in it, whole. The two write at once; the child's last line waits until
// the parent has written all of its own, so that no number of the parent's
// lines can rightly push it out however the two are scheduled.
TEST(RequestLog, TwoRunsShorteningOneFileKeepBothRunsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.log"));
    RequestLog &log = RequestLog::Instance();
    log.SetFile(path, 4096);
    constexpr int kLines = 200;
    int parentDone[2];
    ASSERT_EQ(::pipe(parentDone), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(parentDone[1]);
        log.SetFile(path, 4096); // a run of its own opens the file itself
        for (int i = 0; i < kLines; ++i)
            log.AddNote(QStringLiteral("child line %1 of a run that shares its log").arg(i));
        char byte = 0;
        const bool told = ::read(parentDone[0], &byte, 1) == 1;
        log.AddNote(QStringLiteral("child last"));
        ::_exit(told ? 0 : 1);
    }
    ::close(parentDone[0]);
    for (int i = 0; i < kLines; ++i)
        log.AddNote(QStringLiteral("parent line %1 of a run that shares its log").arg(i));
    ASSERT_EQ(::write(parentDone[1], "x", 1), 1);
    ::close(parentDone[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    log.AddNote(QStringLiteral("parent last"));
    log.SetFile(QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LE(text.size(), 4096);
    EXPECT_TRUE(text.contains("child last\n")) << text.right(600).constData();
    EXPECT_TRUE(text.endsWith("parent last\n")) << text.right(600).constData();
    // Every line whole: shortening cuts at line ends only.
    for (const QByteArray &line : text.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.contains(" line ") || line.endsWith(" last")) << line.constData();
}

// What the input history keeps of an address: everything but its secrets.
TEST(RequestLog, RememberedAddressesLeaveSecretsOut)
{
    struct Case {
        const char *text;
        const char *kept;
    } cases[] = {
        {"http://a.test/p?sid=S3&password=P4&album=7", "http://a.test/p?album=7"},
        {"http://a.test/p?album=7&p%61ss=P4", "http://a.test/p?album=7"},
        {"http://a.test/p?token=T;x=1#skey=K", "http://a.test/p?x=1"},
        {"http://u:P4@a.test/p?sid=S3", "http://u@a.test/p"},
        {"http://a.test/p?uin=123&page=2", "http://a.test/p?uin=123&page=2"},
        {"12345", "12345"},
    };
    for (const Case &c : cases) {
        const QString kept = WithoutSecrets(QString::fromLatin1(c.text));
        EXPECT_EQ(kept, QString::fromLatin1(c.kept)) << c.text;
        EXPECT_EQ(WithoutSecrets(kept), kept) << c.text;
    }
}

// A run killed at any moment while it shortens the log leaves the old log
// or the new one: never an empty file, never the kept half written twice
// or after the old lines. Each child appends numbered lines to a log kept
// small, so that it shortens it every few lines, and is killed at a random
// point; the numbers in the file must then rise line by line.
TEST(RequestLog, KilledWhileShorteningLeavesOneWholeLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.log"));
    {
        QFile seed(path);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("00:00:00.000 run 0 line 0\n");
    }
    std::srand(unsigned(std::time(nullptr)));
    constexpr int kRuns = 120;
    for (int run = 1; run <= kRuns; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RequestLog &log = RequestLog::Instance();
            log.SetFile(path, 1024);
            for (int i = 0;; ++i)
                log.AddNote(QStringLiteral("run %1 line %2").arg(run).arg(i));
        }
        ::usleep(useconds_t(std::rand() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        ASSERT_FALSE(text.isEmpty()) << "run " << run;
        ASSERT_TRUE(text.endsWith('\n')) << "run " << run;
        std::pair<int, int> last{-1, -1};
        for (const QByteArray &line : text.trimmed().split('\n')) {
            int r = -1, i = -1;
            ASSERT_EQ(std::sscanf(line.constData(), "%*s run %d line %d", &r, &i), 2) << line.constData();
            ASSERT_LT(last, std::make_pair(r, i)) << "run " << run << ": " << text.constData();
            last = {r, i};
        }
    }
    // What the killed runs left half-written goes with the next run's start.
    RequestLog::Instance().SetFile(path, 1024);
    RequestLog::Instance().SetFile(QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"requests.log"}));
}

// Each line begins with the local time, to the millisecond. A zone half
// an hour off whole hours shows a wrong offset or its sign. The log reads
// the zone with its first line: under ctest this test runs in a process of
// its own and sets it first.
TEST(RequestLog, LinesBeginWithTheLocalTime)
{
    RequestLog &log = RequestLog::Instance();
    const bool ownZone = log.Lines().isEmpty();
    if (ownZone) {
        qputenv("TZ", "XST-5:30"); // needs no time-zone files
        ::tzset();
    }
    const QTime before = QTime::currentTime();
    log.AddNote(QStringLiteral("stamped"));
    const QTime after = QTime::currentTime();
    const QString line = log.Lines().last();
    ASSERT_TRUE(line.endsWith(QStringLiteral(" stamped"))) << line.toStdString();
    const QTime stamp = QTime::fromString(line.left(12), QStringLiteral("HH:mm:ss.zzz"));
    ASSERT_TRUE(stamp.isValid()) << line.toStdString();
    if (after < before)
        GTEST_SKIP() << "midnight passed during the test";
    EXPECT_TRUE(before <= stamp && stamp <= after)
        << line.toStdString() << " not within " << before.toString().toStdString() << " and "
        << after.toString().toStdString();
    if (ownZone)
        qunsetenv("TZ");
}

} // namespace
