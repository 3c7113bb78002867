// Which language the programs choose from --lang and the locale variables.
#include "app/language.h"
#include "app/messages.h"
#include "app/status_texts.h"
#include "sites/site_descriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kestrel;

// Each row is a whole environment of its own, handed to SystemLanguage through a lookup function,
// so the process's real variables need not be changed. The codeset after the dot does not matter,
// and a language without a translation, such as fr_FR, ends in Simplified Chinese.
TEST(LanguageTest, TheLocaleVariablesChooseInTheirOrder)
{
    // A variable that is set decides even when nothing in it is supported: with LANGUAGE "de" and
    // LANG "en_US.UTF-8" the result is Simplified Chinese, not English, because LANG is no longer
    // consulted.
    const struct {
        std::map<std::string, QByteArray> env;
        Language expected;
    } cases[] = {
        {{}, Language::SimplifiedChinese},
        {{{"LANG", "C"}}, Language::SimplifiedChinese},
        {{{"LANG", "POSIX"}}, Language::SimplifiedChinese},
        {{{"LANG", "zh_CN.UTF-8"}}, Language::SimplifiedChinese},
        {{{"LANG", "zh_SG.UTF-8"}}, Language::SimplifiedChinese},
        {{{"LANG", "zh_TW.UTF-8"}}, Language::TraditionalChinese},
        {{{"LANG", "zh_HK.Big5-HKSCS"}}, Language::TraditionalChinese},
        {{{"LANG", "zh_MO"}}, Language::TraditionalChinese},
        {{{"LANG", "en_GB.UTF-8"}}, Language::English},
        {{{"LANG", "en"}}, Language::English},
        {{{"LANG", "fr_FR.UTF-8"}}, Language::SimplifiedChinese},
        // LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, Language::TraditionalChinese},
        {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, Language::English},
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_HK:en"}}, Language::TraditionalChinese},
        // LANGUAGE lists preferences: the first Kestrel has decides.
        {{{"LANGUAGE", "fr:en"}, {"LANG", "zh_TW.UTF-8"}}, Language::English},
        {{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, Language::SimplifiedChinese},
        // An empty variable counts as not set.
        {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
    };
    for (const auto &c : cases) {
        std::string trace;
        for (const auto &[name, value] : c.env)
            trace += name + "=" + value.toStdString() + " ";
        SCOPED_TRACE(trace);
        // A name missing from the row gives a null QByteArray, while the row with LC_ALL "" gives
        // an empty one that is not null. Both have to count as not set.
        const Language chosen = SystemLanguage([&](const char *name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? QByteArray() : it->second;
        });
        EXPECT_EQ(chosen, c.expected);
    }
}

// Codes match regardless of case and with a hyphen or an underscore, so "zh-tw" works. An unknown
// code gives nullopt rather than the default language that an unknown locale gets, so a caller can
// tell a wrong option from a valid one.
TEST(LanguageTest, TheLangOptionTakesThreeCodes)
{
    EXPECT_EQ(LanguageFromCode(QStringLiteral("zh_CN")), Language::SimplifiedChinese);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("zh-tw")), Language::TraditionalChinese);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("en")), Language::English);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("fr")), std::nullopt);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("")), std::nullopt);

    const QString program = QStringLiteral("kestrel");
    // The argument's value comes back as typed, from either the two-word or the "=" form; turning
    // it into a language is left to LanguageFromCode.
    EXPECT_EQ(LanguageArgument({program, QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("x")}),
              QStringLiteral("en"));
    EXPECT_EQ(LanguageArgument({program, QStringLiteral("--lang=zh_TW")}), QStringLiteral("zh_TW"));
    // A bare "--" ends the options, so what follows is not read as one. The empty result means
    // that no language was asked for, which is why a missing value must give something else.
    EXPECT_EQ(LanguageArgument({program, QStringLiteral("--"), QStringLiteral("--lang=en")}), QString());
    EXPECT_FALSE(LanguageArgument({program, QStringLiteral("--lang")}).isEmpty()); // a value is missing
}

// What the site files hand the front ends to show (the site's name, its
// login menu items, its hint on an empty list) has a translation: in
// English not one Chinese character is left.
TEST(LanguageTest, EveryWordOfTheSitesIsTranslated)
{
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    QStringList untranslated;
    for (const SiteDescriptor *site : Sites()) {
        QStringList words{SiteNameText(site->name)};
        for (const SiteLogin &login : site->logins)
            words.append(SiteNameText(login.menuText));
        if (!site->emptyListHint.isEmpty())
            words.append(SiteHintText(site->emptyListHint));
        for (const QString &word : words) {
            if (std::any_of(word.begin(), word.end(),
                            [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }))
                untranslated.append(word);
        }
    }
    InstallLanguage(*QCoreApplication::instance(), Language::SimplifiedChinese);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QStringLiteral(" | ")).toStdString();
}

namespace {

// The placeholders of a text: "%1", "%n", "%L2", "%v"; each once.
QStringList Placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:n|L?[0-9]{1,2}|v|m)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.removeDuplicates();
    found.sort();
    return found;
}

struct TsMessage {
    QString context, source;
    QStringList translations; // one, or each plural form
};

QList<TsMessage> ReadTs(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QList<TsMessage> messages;
    QString context;
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.append({context, {}, {}});
            numerus = xml.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
        } else if (xml.name() == u"source" && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (!messages.isEmpty()
                   && ((xml.name() == u"translation" && !numerus) || xml.name() == u"numerusform")) {
            messages.last().translations.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

} // namespace

// A translation says what its source says with the same numbers: each
// placeholder of the source is in the translation (in each plural form),
// and the translation has none the source lacks.
TEST(LanguageTest, EveryTranslationKeepsThePlaceholdersOfItsSource)
{
    const QDir folder(QStringLiteral(KESTREL_TRANSLATIONS_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.ts")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        const QList<TsMessage> messages = ReadTs(folder.filePath(name));
        EXPECT_GT(messages.size(), 100) << name.toStdString();
        for (const TsMessage &message : messages) {
            EXPECT_FALSE(message.translations.isEmpty()) << message.source.toStdString();
            for (const QString &translation : message.translations) {
                EXPECT_EQ(Placeholders(translation), Placeholders(message.source))
                    << name.toStdString() << " " << message.context.toStdString() << ": "
                    << message.source.toStdString() << " -> " << translation.toStdString();
            }
        }
    }
}

namespace {

// Characters that one script of Chinese writes and the other does not: a
// text in the one holds none of the other's.
const QString kSimplifiedOnly =
    QStringLiteral("这们个为图载录码网页设户认证开关选择过败请输项时还没从后该将进对话帐号问题讯么让级错误无删储");
const QString kTraditionalOnly =
    QStringLiteral("這們個為圖載錄碼網頁設戶認證開關選擇過敗請輸項時還沒從後該將進對話帳號問題訊麼讓級錯誤無刪儲");

bool HasHan(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

bool HasAnyOf(const QString &text, const QString &characters)
{
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return characters.contains(c); });
}

} // namespace

// The questions and messages a person must answer or read at a moment of
// decision (the readers' questions and messages, the window's own, the
// engine's notices, a declined question quoted in a reason) are in the
// language chosen, with no character of another script.
TEST(LanguageTest, EveryQuestionAndMessageSpeaksOneLanguage)
{
    QStringList sources;
    for (const TsMessage &message :
         ReadTs(QStringLiteral(KESTREL_TRANSLATIONS_DIR) + QStringLiteral("/kestrel_en.ts"))) {
        if (message.context == u"ReaderTexts")
            sources.append(message.source);
    }
    ASSERT_GE(sources.size(), 10);
    for (Language language : kLanguages) {
        ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), language));
        QStringList texts;
        for (const QString &source : sources) {
            texts.append(ReaderText(source));
            WhyEmpty declined;
            declined.kind = WhyEmpty::LoginAsked;
            declined.declined = true;
            declined.detail = source;
            declined.address = QStringLiteral("http://photo.example.com/a");
            texts.append(ReasonText(declined));
        }
        texts << msg::StopOnClose() << msg::CloseWithList() << msg::HintTitle() << msg::NoHelpPage();
        for (int n = int(Notice::EmptyInput); n <= int(Notice::PreviewBusy); ++n) {
            const auto notice = Notice(n);
            if (notice == Notice::ThreadFailed || notice == Notice::WrongListType || notice == Notice::FolderNotMade)
                continue; // shown as they stand, or the folder alone
            const NoticeWords words = WordsOfNotice(notice, QStringLiteral("/home/me/photos"));
            texts << words.text << words.title;
        }
        for (const QString &text : texts) {
            switch (language) {
            case Language::English: EXPECT_FALSE(HasHan(text)) << text.toStdString(); break;
            case Language::TraditionalChinese:
                EXPECT_FALSE(HasAnyOf(text, kSimplifiedOnly)) << text.toStdString();
                break;
            case Language::SimplifiedChinese:
                EXPECT_FALSE(HasAnyOf(text, kTraditionalOnly)) << text.toStdString();
                break;
            }
        }
    }
    InstallLanguage(*QCoreApplication::instance(), Language::SimplifiedChinese);
}
