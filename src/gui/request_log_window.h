// The request log in a window of its own: every line the console's -v
// prints, live while a list is fetched or albums are downloaded, to read or
// to copy into a bug report.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kestrel {

class RequestLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit RequestLogWindow(QWidget *parent = nullptr);
    ~RequestLogWindow() override;

    // Every line shown, one a line.
    QString Text() const;
    // Puts them on the clipboard.
    void CopyAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Append(const QString &line);
    // The start of the lines (times, methods, addresses) and the newest line
    // in view.
    void ShowNewestFromTheLeft();

    QPlainTextEdit *lines_;
    int listener_ = 0;
};

// Shows the log window of `parent`, made on first use.
RequestLogWindow *ShowRequestLog(QWidget *parent);

} // namespace kestrel
