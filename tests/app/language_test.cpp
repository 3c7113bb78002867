// Which language the programs choose from --lang and the locale variables.
#include "app/language.h"
#include "app/status_texts.h"
#include "download/picture_info.h"
#include "sites/site_descriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace kestrel;

TEST(LanguageTest, TheLocaleVariablesChooseInTheirOrder)
{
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
        const Language chosen = SystemLanguage([&](const char *name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? QByteArray() : it->second;
        });
        EXPECT_EQ(chosen, c.expected);
    }
}

TEST(LanguageTest, TheLangOptionTakesThreeCodes)
{
    EXPECT_EQ(LanguageFromCode(QStringLiteral("zh_CN")), Language::SimplifiedChinese);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("zh-tw")), Language::TraditionalChinese);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("en")), Language::English);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("fr")), std::nullopt);
    EXPECT_EQ(LanguageFromCode(QStringLiteral("")), std::nullopt);

    const QString program = QStringLiteral("kestrel");
    EXPECT_EQ(LanguageArgument({program, QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("x")}),
              QStringLiteral("en"));
    EXPECT_EQ(LanguageArgument({program, QStringLiteral("--lang=zh_TW")}), QStringLiteral("zh_TW"));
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
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }))
                untranslated.append(word);
        }
    }
    InstallLanguage(*QCoreApplication::instance(), Language::SimplifiedChinese);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QStringLiteral(" | ")).toStdString();
}

// Why information could not be written into a picture ends in the summary
// line: in English it holds no Chinese word either.
TEST(LanguageTest, WhyAPictureKeptNoInformationIsTranslated)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + QByteArray(40, 'z'));
    file.close();
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    QStringList reasons;
    for (const QString &path : {dir.filePath(QStringLiteral("gone.jpg")), broken})
        reasons.append(WritePictureInfo(path, {QStringLiteral("海边"), QString(), 0}).reason);
    InstallLanguage(*QCoreApplication::instance(), Language::SimplifiedChinese);
    for (const QString &reason : reasons) {
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(std::any_of(reason.begin(), reason.end(), [](QChar c) {
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        })) << reason.toStdString();
    }
}
