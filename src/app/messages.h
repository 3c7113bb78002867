// The program's own message-box texts. The status lines have their words
// in app/status_texts.h.
#pragma once

#include <QString>

namespace kestrel::msg {

inline const QString kEmptyInput = QStringLiteral("请输入QQ号、用户名或相册所在页面的网址");
inline const QString kNeedAddress = QStringLiteral("该站点请输入以http://开头的网址(主页、相册或博客地址)");
inline const QString kUnsupported = QStringLiteral("暂不支持该站点的相册下载，请关注后续版本");
inline const QString kNothingChosen = QStringLiteral("请先在相册列表中选择要下载的相册");
inline const QString kListThreadFailed = QStringLiteral("Create thread:GetListFunc failed.");
inline const QString kDownloadThreadFailed = QStringLiteral("Create thread:DownAlbumFunc failed.");
inline const QString kPoolThreadFailed = QStringLiteral("Create thread:DownPicFunc failed.");
inline const QString kWrongListType = QStringLiteral("Error ListType Code.");
inline const QString kNoSaveFolder = QStringLiteral("请先设置保存路径");
inline const QString kNoSuchFolder = QStringLiteral("保存路径不存在：%1");
inline const QString kNoHelpPage = QStringLiteral("无法写入帮助页面：%1");
inline const QString kBadSaveFolder = QStringLiteral("请检测设置的保存路径是否有误");
inline const QString kOutOfMemory = QStringLiteral("内存分配失败");
inline const QString kPreviewBusy = QStringLiteral("模式转换未完成,是否中断?");
inline const QString kHintTitle = QStringLiteral("提示");
inline const QString kStopOnClose = QStringLiteral("正在下载图片，是否停止下载并退出?");
inline const QString kCloseWithList = QStringLiteral("关闭窗口后相册列表将不再保留，是否退出?");

} // namespace kestrel::msg
