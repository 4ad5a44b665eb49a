/*
 * Checks the legal pages two ways: their texts as functions return them, and the pages reached
 * from the settings. For each topic and both languages it counts the sections and how many of them
 * cite the contact address. It then opens each legal page from its settings link, in French and
 * then in English, and closes it by the back button or Escape. Finally it checks that the licence
 * page lists every registered component and calls a component's text function only when the page
 * is shown. The licence registry is global, so its test clears it before and after use.
 */
#include "app/legal/legal_page.h"
#include "app/legal/licence_registry.h"
#include "app/legal/licences_page.h"
#include "app/root/tavolune_app.h"
#include "app/shell/settings_section.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "entry/app_entry.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Collects, in findChildren order, each label with the given objectName, taking the accessible
// description when one is set and the shown text otherwise.
QStringList texts(QWidget *page, const char *name)
{
    QStringList found;
    for (QLabel *label : page->findChildren<QLabel *>(QString::fromLatin1(name)))
        found.append(label->accessibleDescription().isEmpty() ? label->text()
                                                              : label->accessibleDescription());
    return found;
}

} // namespace

TEST(LegalPagesTest, TextsInBothLanguagesWithTheirSectionCounts)
{
    const QString contact = contactAddress();
    // Checked first because the counts below look for the address followed by a full stop. That
    // search only means something when the address is not empty.
    EXPECT_FALSE(contact.isEmpty());
    const struct
    {
        LegalTopic topic;
        int sections;
        int contactMentions;
    } topics[]
        = {{LegalTopic::privacy, 5, 1}, {LegalTopic::terms, 4, 0}, {LegalTopic::publisher, 3, 1}};
    for (const auto &t : topics) {
        for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en")}) {
            SCOPED_TRACE(QString(legalTitle(t.topic, Strings::load(language)) + u' ' + language)
                             .toStdString());
            const QList<LegalSection> sections
                = legalSections(t.topic, Strings::load(language), contact);
            EXPECT_EQ(sections.size(), t.sections);
            int mentions = 0;
            for (const LegalSection &section : sections)
                mentions += section.body.contains(contact + QLatin1Char('.')) ? 1 : 0;
            EXPECT_EQ(mentions, t.contactMentions);
        }
    }
    EXPECT_EQ(legalTitle(LegalTopic::terms, Strings::load(QStringLiteral("fr"))),
              QStringLiteral("Conditions d’utilisation"));
    EXPECT_EQ(legalTitle(LegalTopic::publisher, Strings::load(QStringLiteral("en"))),
              QStringLiteral("Legal information"));
    EXPECT_EQ(legalTitle(LegalTopic::privacy, Strings::load(QStringLiteral("fr"))),
              QStringLiteral("Confidentialité"));
}

TEST(LegalPagesTest, SettingsEntriesOpenThePageInTheInterfaceLanguageAndBackClosesIt)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    PageStack *pages = f.app().pageStack();
    const char *frenchTitles[]
        = {"Confidentialité", "Conditions d’utilisation", "Mentions légales"};
    const int counts[] = {5, 4, 3};
    // Links 0 to 2 open the privacy, terms and publisher pages in that order, matching the titles
    // and counts above.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(
            settings->findChild<QPushButton *>(QStringLiteral("settingsLink%1").arg(i)),
            Qt::LeftButton);
        auto *page = qobject_cast<LegalPage *>(pages->topPage());
        ASSERT_TRUE(page) << i;
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("legalHeading"))->text(),
                  QString::fromUtf8(frenchTitles[i]));
        EXPECT_EQ(texts(page, "legalSectionTitle").size(), counts[i]);
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("legalDate"))->text(),
                  QStringLiteral("Tavolune+ · Mise à jour le 16 septembre 2026"));
        QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        // Back must leave no page stacked and show the base page again before the next link is
        // clicked.
        EXPECT_EQ(pages->depth(), 0);
        EXPECT_EQ(pages->currentWidget(), pages->basePage());
    }

    QTest::mouseClick(settings->languageSelector()->segment(SettingsSection::English),
                      Qt::LeftButton);
    // The page language follows the stored preference, so the test waits for English to be stored
    // before opening the terms.
    ASSERT_TRUE(f.settle([&] { return f.app().state().preferences().language == "en"; }));
    QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("settingsLink1")),
                      Qt::LeftButton);
    auto *terms = qobject_cast<LegalPage *>(pages->topPage());
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->topic(), LegalTopic::terms);
    EXPECT_EQ(texts(terms, "legalSectionTitle").first(), QStringLiteral("Purpose"));
    // Escape sent to the page pops it just as the back button does.
    QTest::keyClick(terms, Qt::Key_Escape);
    EXPECT_EQ(pages->depth(), 0);
}

TEST(LegalPagesTest, LicenceListShowsEveryShippedComponentAndReadsTextsOnlyWhenShown)
{
    // Starts from an empty registry and registers only the font licence again. The probe's place
    // in the list and its read count are then known exactly.
    LicenceRegistry::clear();
    registerFontLicence();
    int reads = 0;
    // The probe's text function counts its calls, which shows when the page reads licence texts.
    LicenceRegistry::add({{QStringLiteral("Probe")}, [&reads] {
                              ++reads;
                              return QStringLiteral("Probe licence");
                          }});
    // Registering stores the function without calling it.
    EXPECT_EQ(reads, 0);

    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("settingsLink3")),
                      Qt::LeftButton);
    auto *page = qobject_cast<LicencesPage *>(f.app().pageStack()->topPage());
    ASSERT_TRUE(page);
    // Showing the page calls each text function, and the probe's, once.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(texts(page, "licencePackage"),
              QStringList({"Qt", "SQLite", "simdjson", "nlohmann/json", "qpdf", "libexif",
                           "Bitstream Vera", "DejaVu Sans", "Probe"}));
    const QList<QPlainTextEdit *> bodies = page->findChildren<QPlainTextEdit *>();
    // One text body per listed package, nine in all, in the same order as the names. This order is
    // what the index checks below rely on.
    ASSERT_EQ(bodies.size(), 9);
    for (QPlainTextEdit *body : bodies)
        EXPECT_GT(body->toPlainText().size(), 10);
    EXPECT_TRUE(
        bodies[6]->toPlainText().startsWith(QStringLiteral("Bitstream Vera Fonts Copyright")));
    EXPECT_TRUE(bodies[7]->toPlainText().startsWith(QStringLiteral("DejaVu Fonts License")));
    EXPECT_TRUE(
        bodies[0]->toPlainText().contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
    // Cleared again so that later tests in the same process do not see the probe.
    LicenceRegistry::clear();
}
