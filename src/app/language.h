// The language both programs speak: Simplified Chinese (the source texts),
// Traditional Chinese or English. Chosen by --lang, else (in the window)
// by the choice remembered in the program folder, else by the system's
// locale variables.
#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCoreApplication;

namespace kestrel {

enum class Language { SimplifiedChinese, TraditionalChinese, English };

inline constexpr Language kLanguages[] = {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English};

// "zh_CN", "zh_TW", "en": what --lang takes and the remembered file holds.
QString LanguageCode(Language language);
// The code back; also "zh-TW" and any case. Nothing for another text.
std::optional<Language> LanguageFromCode(const QString &code);

// The language of one locale name such as "zh_TW.UTF-8", "en_GB" or "C":
// zh_TW, zh_HK, zh_MO and zh_Hant give Traditional Chinese, an English
// locale English, anything else Simplified Chinese.
Language LanguageOfLocale(const QString &locale);

// The system's language: the first of LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG that is set. LANGUAGE may list several ("fr:en"): the first that
// Kestrel has decides. `variable` reads the environment.
Language SystemLanguage(const std::function<QByteArray(const char *)> &variable = qgetenv);

// The choice made in the window's language menu, kept in the file
// "language" of the program folder; nothing when none was made.
std::optional<Language> RememberedLanguage();
bool RememberLanguage(Language language);

// The --lang option both programs offer, and its value in raw `arguments`
// ("--lang X" or "--lang=X"; "" when not given), read before the
// translations are installed.
QCommandLineOption LanguageOption();
QString LanguageArgument(const QStringList &arguments);
// What both programs say when --lang is given a code they do not know.
QString UnknownLanguageText(const QString &code);

// Installs on `app` (in place of any installed before) the translators for `language`: Kestrel's own texts
// and Qt's (dialog buttons, the file dialog); sets the default locale
// alike. Call before any window or text is made. False when a translation
// was not found (the texts then stay in Simplified Chinese or Qt's English).
bool InstallLanguage(QCoreApplication &app, Language language);

// The language installed last (Simplified Chinese before any).
Language CurrentLanguage();

} // namespace kestrel
