// The request log: one line per HTTP exchange as it ends, for the console's
// -v, the window's log and a bounded file in the program folder.
//
//     GET http://photo.example.com/a/list.html 200 12345 B 87 ms 1 try
//
// Lines never hold a cookie value, a Cookie header or a password: request
// headers are not part of a line at all, and query parameters named like a
// secret (password, pwd, token, skey, ...) are masked before anything sees
// the line.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace kestrel {

// One exchange as it ended. Lines begin with the time of day.
struct RequestRecord {
    QString method;   // "GET", "POST"
    QString url;      // the address asked for
    int status = 0;   // of the last answer; 0 when none came
    qint64 bytes = 0; // of the body
    qint64 ms = 0;    // from the first try to the end
    int tries = 1;
    QString error; // why the last try failed, in words; "" when it did not
    QString note;  // what the reader made of the page, e.g. a marker it missed
};

// The line of a record, masked.
QString RequestLine(const RequestRecord &record);

// `text` with the values of secret-looking query parameters replaced by
// "***", and the rest of any "Cookie:" header line removed.
QString MaskSecrets(const QString &text);
// `text` without its secret-looking query parameters (name and value) and
// without the password of an address's user part: what may be remembered.
QString WithoutSecrets(const QString &text);
// `text` with only the values of secret-looking query parameters masked.
QString MaskSecretParameters(const QString &text);
// True for a parameter name that holds a secret, percent-encoded or not.
bool IsSecretParameterName(const QString &name);

// Process-wide; every function may be called from any thread.
class RequestLog {
public:
    static RequestLog &Instance();

    // An exchange ended.
    void Add(const RequestRecord &record);
    // A line that is not an exchange (why a read found nothing, a run
    // starting); masked like the others.
    void AddNote(const QString &text);

    // Listeners get every line as it is added, on the thread that added it.
    // Returns an id for RemoveListener.
    int AddListener(std::function<void(const QString &line)> listener);
    void RemoveListener(int id);

    // The newest lines kept in memory (at most kMemoryLines), oldest first.
    QStringList Lines() const;
    void Clear();

    // Also appends every line to `path` (none when empty). When the file
    // grows past `maxBytes`, its oldest lines are dropped so that about half
    // of it remains.
    void SetFile(const QString &path, qint64 maxBytes = kDefaultFileBytes);
    QString FilePath() const;

    static constexpr int kMemoryLines = 5000;
    static constexpr qint64 kDefaultFileBytes = 1024 * 1024;

private:
    RequestLog();
    void Publish(const QString &line);
    struct Private;
    Private *d;
};

} // namespace kestrel
