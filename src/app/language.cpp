#include "app/language.h"

#include "web/program_folder.h"
#include "web/replacing_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrel {

namespace language {

namespace {

Language g_current = Language::SimplifiedChinese;
// Null while no such translator is installed, either because the texts are already in that
// language at the source or because loading failed.
QTranslator *g_own = nullptr; // Kestrel's texts
QTranslator *g_qt = nullptr;  // Qt's

// Takes the pointer by reference to clear it, so a second call does nothing and InstallLanguage
// can call it without checking.
void Remove(QTranslator *&translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
}

// Kestrel's languages by the language part of a locale name, nothing for
// a language it does not have.
std::optional<Language> KnownLanguage(const QString &locale)
{
    // "zh_TW.UTF-8@euro" -> "zh_tw"; "zh-Hant-HK" -> "zh_hant_hk".
    QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0).toLower();
    name.replace(u'-', u'_');
    const QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    const QString lang = parts.value(0);
    if (lang == QLatin1String("en"))
        return Language::English;
    if (lang != QLatin1String("zh"))
        return std::nullopt;
    for (const QString &part : parts.mid(1)) {
        if (part == QLatin1String("tw") || part == QLatin1String("hk") || part == QLatin1String("mo")
            || part == QLatin1String("hant"))
            return Language::TraditionalChinese;
    }
    return Language::SimplifiedChinese;
}

QString RememberedFile() { return ProgramFolder() + QStringLiteral("language"); }

QLocale LocaleOf(Language language)
{
    switch (language) {
    case Language::SimplifiedChinese: break;
    case Language::TraditionalChinese:
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    case Language::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

} // namespace

} // namespace language

QString LanguageCode(Language language)
{
    switch (language) {
    case Language::SimplifiedChinese: break;
    case Language::TraditionalChinese: return QStringLiteral("zh_TW");
    case Language::English: return QStringLiteral("en");
    }
    return QStringLiteral("zh_CN");
}

std::optional<Language> LanguageFromCode(const QString &code)
{
    QString name = code.trimmed();
    name.replace(u'-', u'_');
    // Compares with LanguageCode's own output, so both directions stay in step. " ZH-tw\n" becomes
    // "ZH_tw" and matches "zh_TW"; "zh_HK" matches no code and gives nothing.
    for (Language language : kLanguages) {
        if (name.compare(LanguageCode(language), Qt::CaseInsensitive) == 0)
            return language;
    }
    return std::nullopt;
}

Language LanguageOfLocale(const QString &locale)
{
    return language::KnownLanguage(locale).value_or(Language::SimplifiedChinese);
}

Language SystemLanguage(const std::function<QByteArray(const char *)> &variable)
{
    // LANGUAGE is a list of preferences, the rest one locale each.
    const QString preferred = QString::fromLocal8Bit(variable("LANGUAGE"));
    for (const QString &entry : preferred.split(u':', Qt::SkipEmptyParts)) {
        if (const std::optional<Language> known = language::KnownLanguage(entry))
            return *known;
    }
    if (!preferred.isEmpty())
        return Language::SimplifiedChinese;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = variable(name);
        if (!value.isEmpty())
            return LanguageOfLocale(QString::fromLocal8Bit(value));
    }
    return Language::SimplifiedChinese;
}

std::optional<Language> RememberedLanguage()
{
    QFile file(language::RememberedFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LanguageFromCode(QString::fromUtf8(file.read(64)));
}

bool RememberLanguage(Language language)
{
    return WriteReplacingFile(language::RememberedFile(), LanguageCode(language).toUtf8() + '\n');
}

QCommandLineOption LanguageOption()
{
    return QCommandLineOption(
        QStringLiteral("lang"),
        QCoreApplication::translate("Language", "界面语言：zh_CN（简体中文）、zh_TW（繁体中文）或 en（英语）。"),
        QStringLiteral("zh_CN|zh_TW|en"));
}

QString UnknownLanguageText(const QString &code)
{
    return QCoreApplication::translate("Language", "--lang 只接受 zh_CN、zh_TW 或 en：%1").arg(code);
}

QString LanguageArgument(const QStringList &arguments)
{
    // Starts at 1 to skip the program's name; the first match wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        // "?" is no valid code, so a missing value can be told from an option that was not given.
        if (argument == QLatin1String("--lang") || argument == QLatin1String("-lang"))
            return i + 1 < arguments.size() ? arguments[i + 1] : QStringLiteral("?");
        if (argument.startsWith(QLatin1String("--lang=")))
            return argument.mid(7);
    }
    return QString();
}

bool InstallLanguage(QCoreApplication &app, Language language)
{
    const QLocale locale = language::LocaleOf(language);
    QLocale::setDefault(locale);
    language::g_current = language;
    language::Remove(language::g_own);
    language::Remove(language::g_qt);
    bool found = true;
    if (language != Language::SimplifiedChinese) {
        language::g_own = new QTranslator(&app);
        found = language::g_own->load(QStringLiteral(":/i18n/kestrel_") + LanguageCode(language))
                && QCoreApplication::installTranslator(language::g_own);
        if (!found)
            language::Remove(language::g_own);
    }
    // Qt's texts are English at the source; "qt_xx" pulls in the module
    // files (qtbase_xx and the rest).
    if (language != Language::English) {
        language::g_qt = new QTranslator(&app);
        if (!language::g_qt->load(QStringLiteral("qt_") + LanguageCode(language),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            || !QCoreApplication::installTranslator(language::g_qt)) {
            language::Remove(language::g_qt);
            found = false;
        }
    }
    return found;
}

Language CurrentLanguage() { return language::g_current; }

} // namespace kestrel
