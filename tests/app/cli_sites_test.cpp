// kestrel-cli as a process against every site's stand-in, one case per
// `*.case` file in tests/sites/fixtures/<site>/served/. A case is a few
// runs of kestrel-cli, each followed by what it must leave:
//
//     # A comment.
//     $ --list http://photo.zol.com.cn/xiaoming/      a run (--save gets the save folder)
//     > 0001<TAB>春游<TAB>   2<TAB>                   its standard output, line by line
//     $ -q --save --albums all --no http://photo.zol.com.cn/xiaoming/
//     = 小明/春游/湖边.jpg jpeg:20480                  the whole saved tree after the run;
//     = 小明/春游/pic.zel                               a drawn answer of the routes table
//                                                      names the picture's bytes
//     exit 3                                           the run's exit status (0 unless given)
//     stderr 下载完毕                                   its standard error holds this text
//     profile 1.tmp                                    a file left in the program folder
//     unasked www.babytree.com                         a host no run asked
//
// Every case is served every site's pages and the Qzone stand-in, as the
// demo site serves them; no run may say that a site is not supported.
#include "cli_site_run.h"
#include "fixture_paths.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace kestrel::test;

namespace cli_sites_test {

struct CliStep {
    QStringList args;
    std::optional<QStringList> out;   // every line of the standard output
    std::optional<QStringList> saved; // the saved tree: "path" or "path answer"
    int exit = 0;
    QStringList errHolds;
};

struct Case {
    QString name; // site_case
    QString file;
    std::vector<CliStep> runs;
    QStringList profileFiles;
    QStringList unasked;
};

Case ReadCase(const QString &path)
{
    Case c;
    c.file = path;
    const QFileInfo info(path);
    c.name = info.dir().absolutePath().section(u'/', -2, -2) + u'_' + info.completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString rest = line.section(u' ', 1);
        if (line.startsWith(QLatin1String("$ "))) {
            c.runs.push_back({});
            c.runs.back().args = rest.split(u' ', Qt::SkipEmptyParts);
        } else if (line.startsWith(QLatin1String("profile "))) {
            c.profileFiles << rest;
        } else if (line.startsWith(QLatin1String("unasked "))) {
            c.unasked << rest;
        } else if (c.runs.empty()) {
            ADD_FAILURE() << path.toStdString() << ": a line before the first run: " << line.toStdString();
        } else if (line.startsWith(QLatin1String("> ")) || line == u">") {
            CliStep &run = c.runs.back();
            if (!run.out)
                run.out = QStringList();
            run.out->append(line.mid(2));
        } else if (line.startsWith(QLatin1String("= "))) {
            CliStep &run = c.runs.back();
            if (!run.saved)
                run.saved = QStringList();
            run.saved->append(rest);
        } else if (line.startsWith(QLatin1String("exit "))) {
            c.runs.back().exit = rest.toInt();
        } else if (line.startsWith(QLatin1String("stderr "))) {
            c.runs.back().errHolds << rest;
        } else {
            ADD_FAILURE() << path.toStdString() << ": a line of no known kind: " << line.toStdString();
        }
    }
    return c;
}

std::vector<QString> CaseFiles()
{
    std::vector<QString> files;
    const QDir root(QString::fromUtf8(kPageFilesRoot));
    for (const QString &site : ServedSites()) {
        const QDir served(root.filePath(site + QStringLiteral("/served")));
        for (const QString &name : served.entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
            files.push_back(served.filePath(name));
    }
    return files;
}

class CliSitesTest : public CliSiteTest, public ::testing::WithParamInterface<QString> {
protected:
    // Checks the saved tree against `expected`: the same files, and each
    // file named with a drawn answer holds that picture.
    void ExpectSavedTree(const QStringList &expected, const QString &where)
    {
        static const QRegularExpression drawn(QStringLiteral("^(.*) ((?:jpeg|png)(?::\\d+)?|gif|bmp)$"));
        QStringList paths;
        std::vector<std::pair<QString, QString>> pictures;
        for (const QString &line : expected) {
            const QRegularExpressionMatch m = drawn.match(line);
            paths << (m.hasMatch() ? m.captured(1) : line);
            if (m.hasMatch())
                pictures.emplace_back(m.captured(1), m.captured(2));
        }
        paths.sort();
        EXPECT_EQ(SavedFiles(), paths) << where.toStdString();
        for (const auto &[path, answer] : pictures)
            EXPECT_EQ(Saved(path), DrawnPicture(answer, where)) << where.toStdString() << ": " << path.toStdString();
    }
};

TEST_P(CliSitesTest, ListsAndDownloadsAsTheCaseSays)
{
    const Case c = ReadCase(GetParam());
    ASSERT_FALSE(c.runs.empty()) << c.file.toStdString() << ": no run";
    ServeQzone(server);
    ServeSitePages(server, ServedSites());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const CliStep &run = c.runs[i];
        const QString where = QStringLiteral("%1, run %2").arg(c.file).arg(i + 1);
        QStringList args;
        for (const QString &arg : run.args) {
            args << arg;
            if (arg == u"--save")
                args << save.path();
        }
        const CliRun result = Cli(args);
        EXPECT_EQ(result.exitCode, run.exit) << where.toStdString() << "\n" << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("暂不支持"))) << where.toStdString();
        if (run.out) {
            EXPECT_EQ(result.out, run.out->join(u'\n') + u'\n') << where.toStdString();
        }
        for (const QString &text : run.errHolds)
            EXPECT_TRUE(result.err.contains(text)) << where.toStdString() << "\n" << result.err.toStdString();
        if (run.saved)
            ExpectSavedTree(*run.saved, where);
    }
    for (const QString &name : c.profileFiles)
        EXPECT_TRUE(QFile::exists(profile.filePath(name))) << name.toStdString();
    for (const StandInRequest &r : server.Requests()) {
        for (const QString &host : c.unasked)
            EXPECT_NE(r.host, host.toStdString()) << r.target;
    }
}

INSTANTIATE_TEST_SUITE_P(Served, CliSitesTest, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             return ReadCase(info.param).name.toStdString();
                         });

// A folder that is served is meant to be tried: every served folder has a
// case.
TEST(CliSites, EveryServedSiteHasACase)
{
    const std::vector<QString> files = CaseFiles();
    for (const QString &site : ServedSites()) {
        const bool found = std::any_of(files.begin(), files.end(), [&](const QString &file) {
            return file.contains(QStringLiteral("/%1/served/").arg(site));
        });
        EXPECT_TRUE(found) << site.toStdString() << " has no *.case in its served folder";
    }
}

} // namespace cli_sites_test
