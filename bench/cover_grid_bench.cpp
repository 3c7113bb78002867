// 300 albums whose covers each answer after 100 ms, shown in the window's
// thumbnail view: the time from the view switch until every cell holds its
// cover, with one cover fetched at a time and with the window's usual number
// at once, in one run. Prints both times and their ratio.
// Usage: cover_grid_bench [ALBUMS] [LATENCY_MS]
#include "app/control_ids.h"
#include "gui/cover_fetcher.h"
#include "gui/kestrel_window.h"
#include "gui/my_grid_ctrl.h"
#include "qzone_fixtures.h"
#include "standin.h"
#include "web/program_folder.h"
#include "web/url_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace kestrel;
using namespace kestrel::test;

namespace {

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

int CoversShown(const CMyGridCtrl &grid, int albums)
{
    int shown = 0;
    for (int i = 0; i < albums; ++i) {
        const QTableWidgetItem *cell = grid.item(i / 6, i % 6);
        shown += cell && !cell->data(Qt::UserRole + 1).value<QImage>().isNull() ? 1 : 0;
    }
    return shown;
}

// Seconds from the click on "预览图" until all covers are shown; -1 when
// they were not all shown within the time limit.
double Run(StandIn &server, int albums, int atOnce, int &shown)
{
    CloseIdleConnections();
    KestrelWindow window;
    window.SetCoversAtOnce(atOnce);
    window.Start();
    if (!WaitFor([&] { return window.Engine().IsReady() && window.isVisible(); }, 30000))
        return -1;
    for (int i = 0; i < albums; ++i) {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("album %1").arg(i);
        album.cover = server.Url(QStringLiteral("/cover/%1.jpg?at-once=%2").arg(i).arg(atOnce));
        window.Engine().AddAlbum(album);
    }
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    qobject_cast<QCheckBox *>(window.Control(IDC_PREVIEW))->click();
    const bool done =
        WaitFor([&] { return window.Engine().PreviewState() == 0 && CoversShown(*window.Grid(), albums) == albums; },
                albums * 1000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    shown = CoversShown(*window.Grid(), albums);
    return done ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int albums = argc > 1 ? std::atoi(argv[1]) : 300;
    const int latencyMs = argc > 2 ? std::atoi(argv[2]) : 100;

    QTemporaryDir profile;
    SetProgramFolder(profile.path());
    StandIn server(true);
    server.RouteAllHosts();
    const std::string cover = JpegPicture(8 * 1024).toStdString();
    server.Route("", "/cover/*", [&cover, latencyMs](const StandInRequest &, StandInReply &reply) {
        std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        reply.contentType = "image/jpeg";
        reply.body = cover;
    });

    int sequentialShown = 0, concurrentShown = 0;
    const double sequential = Run(server, albums, 1, sequentialShown);
    const double concurrent = Run(server, albums, kCoversAtOnce, concurrentShown);
    CloseIdleConnections();

    std::printf("cover_grid_bench: %d albums, each cover answered after %d ms, from 127.0.0.1\n", albums, latencyMs);
    std::printf("  1 cover at a time:  %7.2f s until all covers shown (%d shown)\n", sequential, sequentialShown);
    std::printf("  %d covers at once:   %7.2f s until all covers shown (%d shown)\n", kCoversAtOnce, concurrent,
                concurrentShown);
    if (sequential > 0 && concurrent > 0)
        std::printf("  ratio: %.2fx faster\n", sequential / concurrent);
    SetProgramFolder(QString());
    return sequential > 0 && concurrent > 0 ? 0 : 1;
}
