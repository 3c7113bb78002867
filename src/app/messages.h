// The window's own message-box texts. The engine's message boxes, its
// status lines and reasons have their words in app/status_texts.h.
#pragma once

#include <QString>

namespace kestrel::msg {

inline const QString kNoHelpPage = QStringLiteral("无法写入帮助页面：%1");
inline const QString kHintTitle = QStringLiteral("提示");
inline const QString kStopOnClose = QStringLiteral("正在下载图片，是否停止下载并退出?");
inline const QString kCloseWithList = QStringLiteral("关闭窗口后相册列表将不再保留，是否退出?");

} // namespace kestrel::msg
