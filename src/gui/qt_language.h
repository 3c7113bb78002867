// Qt's own texts (dialog buttons, the folder dialog) in the program's
// language, Chinese.
#pragma once

class QCoreApplication;

namespace kestrel {

// Installs Qt's Chinese translations on `app`; true when they were found.
bool LoadQtTranslations(QCoreApplication &app);

} // namespace kestrel
