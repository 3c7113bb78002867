// The program's own message texts.
#pragma once

#include <QString>

namespace kestrel::msg {

inline const QString kEmptyInput = QStringLiteral("请输入QQ号、用户名或相册所在页面的网址");
inline const QString kNeedAddress = QStringLiteral("该站点请输入以http://开头的网址(主页、相册或博客地址)");
inline const QString kUnsupported = QStringLiteral("暂不支持该站点的相册下载，请关注后续版本");
inline const QString kNothingChosen = QStringLiteral("请先在相册列表中选择要下载的相册");
inline const QString kListThreadFailed = QStringLiteral("Create thread:GetListFunc failed.");
inline const QString kPoolThreadFailed = QStringLiteral("Create thread:DownPicFunc failed.");
inline const QString kWrongListType = QStringLiteral("Error ListType Code.");
inline const QString kNoSaveFolder = QStringLiteral("请先设置保存路径");
inline const QString kNoSuchFolder = QStringLiteral("保存路径不存在：%1");
inline const QString kNoHelpPage = QStringLiteral("无法写入帮助页面：%1");
inline const QString kBadSaveFolder = QStringLiteral("请检测设置的保存路径是否有误");
inline const QString kOutOfMemory = QStringLiteral("内存分配失败");
inline const QString kPreviewBusy = QStringLiteral("模式转换未完成,是否中断?");
// The end of a download, in the first status line.
inline const QString kDownloadDone = QStringLiteral("下载完毕");
inline const QString kDownloadFailures = QStringLiteral("下载结束，部分图片下载失败");
inline const QString kDownloadStopped = QStringLiteral("下载已终止");
// Its counts, in the second: saved, skipped, failed.
inline const QString kDownloadCounts = QStringLiteral("已保存%1张，跳过%2张，失败%3张");
// What a stop left undone, and albums a password or login held back.
inline const QString kDownloadCancelled = QStringLiteral("，取消%1张");
inline const QString kAlbumsLocked = QStringLiteral("；%1个相册需要密码或登录，未下载");
inline const QString kDownloadLocked = QStringLiteral("下载结束，部分相册需要密码或登录");

// Why a list or an album gave nothing, or not all: the reason follows.
inline const QString kNothingFound = QStringLiteral("nothing found: ");
inline const QString kListIncomplete = QStringLiteral("the list may be incomplete: ");
inline const QString kAlbumIncomplete = QStringLiteral("《%1》 incomplete: ");
inline const QString kAlbumEmpty = QStringLiteral("《%1》 nothing found: ");
// After the counts of a download with albums whose picture list failed.
inline const QString kIncompleteAlbums = QStringLiteral("，%1个图集不完整");

inline const QString kHintTitle = QStringLiteral("提示");
inline const QString kStopOnClose = QStringLiteral("正在下载图片，是否停止下载并退出?");
inline const QString kCloseWithList = QStringLiteral("关闭窗口后相册列表将不再保留，是否退出?");

} // namespace kestrel::msg
