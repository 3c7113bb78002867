// The window's own message-box texts, in the user's language. The engine's
// message boxes, its status lines and reasons have their words in
// app/status_texts.h.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace kestrel::msg {

inline QString NoHelpPage() { return QCoreApplication::translate("Messages", "无法写入帮助页面：%1"); }
inline QString HintTitle() { return QCoreApplication::translate("Messages", "提示"); }
inline QString StopOnClose() { return QCoreApplication::translate("Messages", "正在下载图片，是否停止下载并退出?"); }
inline QString CloseWithList()
{
    return QCoreApplication::translate("Messages", "关闭窗口后相册列表将不再保留，是否退出?");
}

} // namespace kestrel::msg
