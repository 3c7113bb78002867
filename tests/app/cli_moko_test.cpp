// kestrel-cli against the Moko stand-in: list, download, the saved tree.
#include "moko_fixtures.h"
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

class CliMokoTest : public ::testing::Test {
protected:
    void SetUp() override { ServeMoko(server); }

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

TEST_F(CliMokoTest, ListsEveryCategoryAndDownloadsThePosts)
{
    const QString owner = QStringLiteral("http://www.moko.cc/lily/");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t晨光\t   2\t\n0002\t山川\t   1\t\n"));
    Cli({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    // Every picture of a post carries the post's name.
    EXPECT_EQ(Saved(), QStringList({"Lily/山川/pic.zel", "Lily/山川/山川.jpg", "Lily/晨光/pic.zel",
                                    "Lily/晨光/晨光 (1).jpg", "Lily/晨光/晨光.jpg"}));
    EXPECT_EQ(SavedBytes(QStringLiteral("Lily/山川/山川.jpg")), JpegPicture(20 * 1024));
}
