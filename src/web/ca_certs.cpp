#include "web/ca_certs.h"

#include <QFile>
#include <QSslCertificate>

#include <curl/curl.h>

#include <mutex>

namespace kestrel {

namespace {

std::mutex g_trustMutex;
QByteArray g_trusted; // the system's bundle, then each added file

// The bundle the client trusts by default.
QByteArray SystemBundle()
{
    QByteArray bundle;
    if (CURL *easy = curl_easy_init()) {
        char *path = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path) {
            QFile file(QString::fromLocal8Bit(path));
            if (file.open(QIODevice::ReadOnly))
                bundle = file.readAll();
        }
        curl_easy_cleanup(easy);
    }
    return bundle;
}

} // namespace

bool AddTrustedCertificates(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Every certificate must read whole: one bundle the client cannot
    // import fails every secure exchange, the system's trusted ones too.
    const QByteArray text = file.readAll();
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(text, QSsl::Pem);
    if (certificates.isEmpty() || certificates.size() != text.count("-----BEGIN CERTIFICATE-----"))
        return false;
    QByteArray added;
    for (const QSslCertificate &certificate : certificates) {
        if (certificate.isNull())
            return false;
        added += certificate.toPem();
    }
    std::lock_guard lock(g_trustMutex);
    if (g_trusted.isEmpty())
        g_trusted = SystemBundle();
    if (!g_trusted.isEmpty() && !g_trusted.endsWith('\n'))
        g_trusted += '\n';
    g_trusted += added;
    return true;
}

QByteArray TrustedCertificates()
{
    std::lock_guard lock(g_trustMutex);
    return g_trusted;
}

} // namespace kestrel
