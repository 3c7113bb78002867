// kestrel-cli against the PCHome stand-in: list, download, the saved tree.
#include "pchome_fixtures.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliPchomeTest : public ::testing::Test {
protected:
    void SetUp() override { ServePchome(server); }

    // Runs kestrel-cli; returns its standard output, or "exit N: <errors>".
    QString Cli(const QStringList &args)
    {
        QProcess process;
        process.start(QStringLiteral(KESTREL_CLI_PATH),
                      QStringList{QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                                  QStringLiteral("::127.0.0.1:%1").arg(server.Port())} + args);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        if (process.exitCode() != 0)
            return QStringLiteral("exit %1: ").arg(process.exitCode()) + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList Saved() const
    {
        QStringList files;
        QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(save.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QByteArray SavedBytes(const QString &file) const
    {
        QFile f(save.path() + u'/' + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    StandIn server{true};
    QTemporaryDir profile, save;
};

} // namespace

TEST_F(CliPchomeTest, ListsAndDownloadsWithEachPhotoPageAsReferer)
{
    const QString owner = QStringLiteral("http://photo.pchome.com.tw/meimei");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t海灘假期\t   2\t\n0002\t夜景\t   1\t\n"));
    Cli({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    // The stand-in serves pictures only with the photo page as Referer.
    EXPECT_EQ(Saved(), QStringList({"meimei/夜景/pic.zel", "meimei/夜景/燈火.jpg", "meimei/海灘假期/pic.zel",
                                    "meimei/海灘假期/夕陽.jpg", "meimei/海灘假期/海灘.jpg"}));
    EXPECT_EQ(SavedBytes(QStringLiteral("meimei/夜景/燈火.jpg")), JpegPicture(20 * 1024));
    for (const StandInRequest &r : server.Requests()) {
        if (r.path.rfind("/pic/", 0) == 0 && r.path.find("cover") == std::string::npos) {
            EXPECT_EQ(r.Header("Referer").rfind("http://photo.pchome.com.tw/meimei/", 0), 0u) << r.path;
        }
    }
}
