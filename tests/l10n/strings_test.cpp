/*
 * Checks the translation tables that Strings loads by language code. The French and English tables
 * must hold the same keys and give non-blank text for every key the interface uses. A lookup with
 * no text falls back to the key itself, and malformed JSON or an unknown language raises
 * FormatError. It also checks which locales count as supported, and how Strings::of finds the
 * table attached to a QObject or to its nearest ancestor.
 */
#include "core/errors.h"
#include "l10n/strings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QObject>

using tavolune::FormatError;
using tavolune::Strings;

namespace {

// Every key the interface asks for.
const QStringList kKeys
    = QStringLiteral("add addCustomSupport addSupport anchors anchorsAndSpacing author "
                     "cancel ceiling centerPosition chooseFromLibrary comment "
                     "coordinateSystem coordinatesSaved copySuffix createCustomSupport "
                     "createProject creatingProject customSupport decimalInches delete "
                     "deleteProjectBody deleteProjectTitle deleteSupportTitle "
                     "deleteTemplateBody deleteTemplateTitle demo dimensions duplicate "
                     "eastWall edit editSupport editTemplate english error floor french "
                     "generatingPdf height holeDiameter holes holesLower horizontal "
                     "horizontalSpacing in_progress invalidDimensions language length "
                     "library libraryDescription libraryLoadError loading localData "
                     "measureUnit measureUnitHelp millimeters model myProjects "
                     "newProject noPlacedSupports noProjects noRoom noTemplates "
                     "northWall optionalComment originHelp pdfError pdfPrintError "
                     "pdfNotOpened pdfSaveError pdfSaved perspectiveView planSaved plate "
                     "plateCenterCoordinates preview3d printReport projectAndRoom "
                     "projectCreateError projectListBody projectName projectValidation "
                     "projects reference report resetView retry revision revisionShort "
                     "roomDimensions roomName save savePdf selectObservedWall "
                     "selectSupport selectWall settings sharePdf sideView site "
                     "southWall spacingHV storageBody supportLibrary supportSaveError "
                     "supports surface surfaceCoordinateAuto swapAxes swapAxesHelp "
                     "templateActions templateName templateSaveError "
                     "templateValidation theme themeName thickness topView version "
                     "vertical verticalSpacing wall westWall width "
                     // Storage and file failures, each naming its path.
                     "storageDiskFull storageReadOnly storageAccessDenied fileNotFound "
                     "fileIsFolder fileTooLarge "
                     // The history's actions and the names of its steps.
                     "undo redo undoChange undoCreate undoDelete undoDuplicate undoEdit "
                     "undoMove undoRotation")
          .split(QLatin1Char(' '));

} // namespace

TEST(StringsTest, BothTablesHoldEveryKeyWithText)
{
    // Both tables hold the same keys, so no text exists in one language only.
    QStringList french = Strings::load(QStringLiteral("fr")).keys();
    QStringList english = Strings::load(QStringLiteral("en")).keys();
    // Sorting both lists makes the comparison ignore the order keys() returns, so only a key
    // present in one table and not the other fails here.
    french.sort();
    english.sort();
    EXPECT_EQ(french, english);
    for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en")}) {
        const Strings strings = Strings::load(language);
        // A table may hold keys beyond kKeys, but each listed key must be present and must not
        // read as blank; trimmed() makes text of only whitespace count as blank.
        for (const QString &key : kKeys) {
            EXPECT_TRUE(strings.contains(key))
                << language.toStdString() << " " << key.toStdString();
            EXPECT_FALSE(strings(key).trimmed().isEmpty()) << key.toStdString();
        }
        // The wall names are cut at the first " ·" before use: something must remain.
        for (const char *wall : {"westWall", "eastWall", "southWall", "northWall"})
            EXPECT_FALSE(strings(QString::fromLatin1(wall))
                             .section(QStringLiteral(" \u00b7"), 0, 0)
                             .isEmpty())
                << language.toStdString() << " " << wall;
    }
}

// Spot-checks known words, which catches swapped or copied tables that the key-set test above
// cannot see.
TEST(StringsTest, TablesAreWrittenForEachLanguage)
{
    const Strings fr = Strings::load(QStringLiteral("fr"));
    const Strings en = Strings::load(QStringLiteral("en"));
    EXPECT_EQ(fr(QStringLiteral("retry")), QStringLiteral("Réessayer"));
    EXPECT_EQ(en(QStringLiteral("retry")), QStringLiteral("Retry"));
    EXPECT_EQ(fr(QStringLiteral("settings")), QStringLiteral("Réglages"));
    EXPECT_EQ(en(QStringLiteral("settings")), QStringLiteral("Settings"));
    // Language names read in their own language in both tables.
    EXPECT_EQ(fr(QStringLiteral("french")), en(QStringLiteral("french")));
    EXPECT_EQ(fr(QStringLiteral("english")), en(QStringLiteral("english")));
    // Counts the keys whose French and English texts differ. Requiring more than 100 leaves room
    // for words spelled alike in both languages, such as the language names checked just above,
    // while an English table filled with French text still fails.
    int differing = 0;
    for (const QString &key : kKeys)
        differing += fr(key) != en(key) ? 1 : 0;
    EXPECT_GT(differing, 100);
}

// The key itself is the fallback text. A table without the key and a default-constructed Strings
// both return it unchanged, here "loading" and "retry".
TEST(StringsTest, MissingKeyReadsAsItself)
{
    const Strings strings = Strings::fromJson(QStringLiteral("fr"), R"({"retry": "Réessayer"})");
    EXPECT_EQ(strings(QStringLiteral("retry")), QStringLiteral("Réessayer"));
    EXPECT_EQ(strings(QStringLiteral("loading")), QStringLiteral("loading"));
    EXPECT_EQ(Strings()(QStringLiteral("retry")), QStringLiteral("retry"));
}

TEST(StringsTest, KeyInOneTableOnlyShowsKeyInTheOther)
{
    // Each table is consulted on its own: English does not borrow the French text for a key it
    // lacks.
    const Strings fr = Strings::fromJson(QStringLiteral("fr"), R"({"only": "Seulement"})");
    const Strings en = Strings::fromJson(QStringLiteral("en"), R"({})");
    EXPECT_EQ(fr(QStringLiteral("only")), QStringLiteral("Seulement"));
    EXPECT_EQ(en(QStringLiteral("only")), QStringLiteral("only"));
}

TEST(StringsTest, UnusableTablesFailToLoad)
{
    // Each input is refused for a different shape: empty bytes, a top-level array, a number value,
    // a null value, JSON cut before its closing brace, a bare string and a nested object. Only a
    // flat object of string values loads.
    for (const char *json : {"", "[1, 2]", "{\"a\": 1}", "{\"a\": null}", "{\"a\": \"x\"",
                             "\"text\"", "{\"a\": {\"b\": \"c\"}}"}) {
        EXPECT_THROW(Strings::fromJson(QStringLiteral("fr"), QByteArray(json)), FormatError)
            << json;
    }
    // No German table exists, so loading one throws the same FormatError instead of falling back
    // to another language.
    EXPECT_THROW(Strings::load(QStringLiteral("de")), FormatError);
}

TEST(StringsTest, SupportsFrenchAndEnglishWithAnyCountry)
{
    // Support is decided by the language alone: French and English pass with or without a country,
    // while German and Italian fail.
    EXPECT_TRUE(Strings::isSupported(QLocale(QStringLiteral("fr"))));
    EXPECT_TRUE(Strings::isSupported(QLocale(QStringLiteral("fr_CA"))));
    EXPECT_TRUE(Strings::isSupported(QLocale(QStringLiteral("fr_BE"))));
    EXPECT_TRUE(Strings::isSupported(QLocale(QStringLiteral("en_US"))));
    EXPECT_TRUE(Strings::isSupported(QLocale(QStringLiteral("en_GB"))));
    EXPECT_FALSE(Strings::isSupported(QLocale(QStringLiteral("de_DE"))));
    EXPECT_FALSE(Strings::isSupported(QLocale(QStringLiteral("it"))));
}

TEST(StringsTest, OfFindsTheNearestAttachedTable)
{
    // The objects form the chain root, middle, leaf. Stack order destroys leaf first, then middle,
    // then root, so each child leaves its parent before the parent is destroyed and nothing is
    // deleted twice.
    QObject root;
    QObject middle(&root);
    QObject leaf(&middle);
    // Nothing attached: the default (French) table.
    EXPECT_EQ(Strings::of(&leaf).languageCode(), QStringLiteral("fr"));
    // A table attached at the root reaches leaf through two parent steps.
    Strings::attach(&root, Strings::load(QStringLiteral("en")));
    EXPECT_EQ(Strings::of(&leaf)(QStringLiteral("retry")), QStringLiteral("Retry"));
    // The nearer table at middle wins for leaf, while root, above middle, still sees its English
    // table: the lookup only walks upward.
    Strings::attach(&middle, Strings::load(QStringLiteral("fr")));
    EXPECT_EQ(Strings::of(&leaf)(QStringLiteral("retry")), QStringLiteral("Réessayer"));
    EXPECT_EQ(Strings::of(&root)(QStringLiteral("retry")), QStringLiteral("Retry"));
}
