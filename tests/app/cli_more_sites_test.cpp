// kestrel-cli as a process against the stand-in: NetEase, Renren (albums
// and zhan) and Sina blog, each listed, then downloaded.
#include "cli_site_run.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "site_pages.h"
#include "standin.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliSitesTest : public CliSiteTest {
protected:
    void SetUp() override
    {
        ServeSitePages(server, {"netease", "renren", "renren_zhan", "sina"});
    }

    // Hides the base class's Cli, which returns a CliRun: callers here get the standard output
    // alone, with the exit status already checked.
    QString Cli(const QStringList &args, int expectedExit = 0) { return Output(args, expectedExit); }

    // Every saved file with its size, below the save folder.
    QStringList Saved() const
    {
        QStringList files;
        QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // pic.zel is left out, so the expected lists name pictures only.
            if (!path.endsWith(QStringLiteral("pic.zel")))
                files.append(QDir(save.path()).relativeFilePath(path) + QStringLiteral(" ")
                             + QString::number(QFileInfo(path).size()));
        }
        // The iterator promises no order. Sorting goes by character code, and expected lists must
        // follow it: 日出 comes before 日落.
        files.sort();
        return files;
    }

};

// Sizes come from the generators rather than from literals, so they follow any change to the drawn
// pictures.
const QString kJpeg = QString::number(JpegPicture(20 * 1024).size());
const QString kPng = QString::number(PngPicture(20 * 1024).size());
const QString kGif = QString::number(GifPicture().size());

} // namespace

TEST_F(CliSitesTest, Netease)
{
    const QString owner = QStringLiteral("http://photo.163.com/demo163/");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}),
              QStringLiteral("0001\t海边\t   2\t\n0002\t问题\t   1\t加密相册\n"));
    // The question-protected album asks for verification; "no" skips it.
    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    // The exact list also shows that 问题 left no picture behind.
    EXPECT_EQ(Saved(), QStringList({"demo163/海边/日出.jpg " + kJpeg, "demo163/海边/日落.jpg " + kPng}));
}

TEST_F(CliSitesTest, RenrenAlbumsAndZhan)
{
    const QString owner = QStringLiteral("http://www.renren.com/100/profile");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t春游\t   2\t\n"));
    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"), owner});
    EXPECT_EQ(Saved(), QStringList({"王五/春游/树.jpg " + kPng, "王五/春游/花.jpg " + kJpeg}));

    const QString zhan = QStringLiteral("http://zhan.renren.com/democlub?tagId=5");
    EXPECT_EQ(Cli({QStringLiteral("--list"), zhan}), QStringLiteral("0001\t湖\t未知\t\n0002\t山\t未知\t\n"));
    // The value is the number in the list's first column, so 2 picks 山.
    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("2"), zhan});
    EXPECT_TRUE(Saved().contains(QStringLiteral("摄影俱乐部/风光/山/山.jpg ") + kJpeg)) << Saved().join(u'\n').toStdString();
}

TEST_F(CliSitesTest, SinaBlog)
{
    const QString owner = QStringLiteral("http://blog.sina.com.cn/demoblog");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t旅行\t   3\t\n"));
    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1"), owner});
    EXPECT_EQ(Saved(), QStringList({"小明的博客/旅行/第1张.jpg " + kJpeg, "小明的博客/旅行/第2张.jpg " + kPng,
                                    "小明的博客/旅行/第3张.jpg " + kGif}));
}
