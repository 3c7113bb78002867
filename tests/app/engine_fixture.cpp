#include "engine_fixture.h"

#include "app/control_ids.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"
#include "web/url_source.h"

#include <QDirIterator>

namespace kestrel::test {

void EngineTest::SetUp()
{
    SetProgramFolder(profileDir.path());
    // The jar is a singleton, so cookies left by an earlier test would otherwise go out with this
    // one's requests.
    CookieJar::Instance().Close();
    CookieJar::Instance().Clear();
    server = std::make_unique<StandIn>(true);
    ServeQzone(*server, fixtureOptions);
    server->RouteAllHosts();
    dlg = std::make_unique<CKestrelDlg>(host);
    dlg->Initialize();
    dlg->StartupFunc();
    host.SetControlText(IDC_SAVE_PATH, SaveRoot());
}

void EngineTest::TearDown()
{
    dlg.reset();
    CloseIdleConnections(); // lets the stand-in stop at once
    server.reset();
    SetProgramFolder(QString());
}

void EngineTest::FetchList(const QString &owner)
{
    host.SetControlText(IDC_INPUT, owner);
    dlg->OnInputEdited();
    dlg->OnGetList();
    dlg->WaitIdle();
}

void EngineTest::Download(const QList<int> &albums)
{
    QList<GridCell> cells;
    // Albums count from 0 and grid rows from 1: album 2 selects cell {3, 1}.
    for (int index : albums)
        cells.append({index + 1, 1});
    host.Select(cells);
    dlg->OnDownload();
    dlg->WaitIdle();
}

QStringList EngineTest::SavedFiles() const
{
    QStringList files;
    QDirIterator it(saveDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(saveDir.path()).relativeFilePath(it.next()));
    // QDirIterator promises no order; sorting lets tests compare against a literal list.
    files.sort();
    return files;
}

int EngineTest::RequestsFor(const std::string &host) const
{
    int n = 0;
    for (const StandInRequest &r : server->Requests())
        n += r.host == host ? 1 : 0;
    return n;
}

} // namespace kestrel::test
