// Certificates trusted besides the system's: a PEM bundle the user names
// (--ca-certs FILE), as a company proxy or a local test server needs.
// Verification stays on whatever is added.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel {

// Trusts the certificates of the PEM file `path` besides the system's, for
// exchanges that start afterwards. False, with nothing changed, when the
// file cannot be read, holds no certificate or one that does not read whole.
bool AddTrustedCertificates(const QString &path);

// The system's bundle and every added file, as one PEM text; empty when
// nothing was added (the client then keeps its own defaults).
QByteArray TrustedCertificates();

} // namespace kestrel
