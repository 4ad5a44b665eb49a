// The coordinates CSV read back by a reader that is not a spreadsheet (Python's csv module): every
// field as written, whatever the labels and notes hold; texts that a spreadsheet would run as a
// formula neutralised, numbers never; the bytes a spreadsheet needs to open it as columns; the
// number forms of both interface languages.

#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "services/exports/coordinates_csv.h"
#include "tests/exports/python_reader.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

// Origin at the bottom-right corner: survey X is the length less the stored x.
Room csvRoom()
{
    // x runs 6000 mm from the bottom-right origin, so survey X is 6000 less the stored x: 1234.5
    // becomes 4765.5 and 6000 becomes 0.
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Salle 1"), 6000, 4000,
                3000, OriginCorner::bottomRight, false);
}

// Each support tests one part of the writer: ";" and quotes in a label and a note, a line break in
// a label and mixed CR/LF in a note, accents and emoji with a quoted model on a saddle, and an
// empty label with notes padded by spaces.
QList<SupportPlacement> awkwardSupports()
{
    SupportPlacement quoted;
    quoted.label = QStringLiteral("Pompe; \"P1\"");
    quoted.xMm = 1234.5;
    quoted.yMm = 800;
    quoted.rotationDeg = 12.5;
    quoted.plateLengthMm = 240;
    quoted.plateWidthMm = 160;
    quoted.plateThicknessMm = 12;
    quoted.holeDiameterMm = 14;
    quoted.spacingXmm = 180;
    quoted.spacingYmm = 100;
    quoted.notes = QStringLiteral("Serrer à 50 N·m; vérifier \"deux fois\"");

    SupportPlacement broken;
    broken.label = QStringLiteral("Ligne 1\nLigne 2");
    broken.surface = MountSurface::ceiling;
    broken.xMm = 3000.25;
    broken.yMm = 2000;
    broken.zMm = 3000;
    broken.plateLengthMm = 180;
    broken.plateWidthMm = 120.75;
    broken.notes = QStringLiteral("a\r\nb\rc\n");

    SupportPlacement saddle;
    saddle.label = QStringLiteral("Évent café ☕ 😀");
    saddle.surface = MountSurface::yMax;
    saddle.kind = SupportKind::pipeSaddle;
    saddle.routeOrder = 2;
    saddle.xMm = 100;
    saddle.yMm = 4000;
    saddle.zMm = 1500.75;
    saddle.plateLengthMm = 200;
    saddle.plateWidthMm = 150;
    saddle.model = QStringLiteral("Berceau \"U\" 😀");

    SupportPlacement bare;
    bare.xMm = 6000;
    bare.rotationDeg = -45;
    bare.plateLengthMm = 100;
    bare.plateWidthMm = 100;
    bare.notes = QStringLiteral(" espaces autour ");
    return {quoted, broken, saddle, bare};
}

// Fields left unset show up here at their defaults: thickness 10, 4 holes of 12 mm, spacings 100 ×
// 60, the model "Platine standard", and an empty route order for plates.
QList<QStringList> expectedRows(bool english)
{
    // Turns a French decimal comma into the English point; only commas are replaced, which works
    // because the number texts hold no other comma.
    auto n = [english](const char *french) {
        QString s = QString::fromLatin1(french);
        return english ? s.replace(QLatin1Char(','), QLatin1Char('.')) : s;
    };
    auto pick = [english](const char *en, const char *fr) {
        return QString::fromUtf8(english ? en : fr);
    };
    const QString plate = pick("Base plate", "Platine");
    // The default model text is the same in both languages, so it is not passed through pick.
    const QString std = QStringLiteral("Platine standard");
    // The ID column is the support's rank in the list, starting at 1, not its stored id, which is
    // empty here.
    return {
        english ? QStringList{"ID", "Support", "Surface", "X", "Y", "Z", "Rotation", "Kind",
                              "Model", "Plate length (mm)", "Plate width (mm)",
                              "Plate thickness (mm)", "Holes", "Hole diameter (mm)",
                              "Hole spacing H (mm)", "Hole spacing V (mm)", "Route order", "Notes"}
                : QStringList{"ID", "Support", "Surface", "X", "Y", "Z", "Rotation", "Type",
                              "Modèle", "Longueur platine (mm)", "Largeur platine (mm)",
                              "Épaisseur platine (mm)", "Trous", "Ø trous (mm)", "Entraxe H (mm)",
                              "Entraxe V (mm)", "Ordre tuyauterie", "Commentaire"},
        {"1", "Pompe; \"P1\"", pick("Floor", "Sol"), n("4765,5"), "800", "0", n("12,5"), plate, std,
         "240", "160", "12", "4", "14", "180", "100", "",
         "Serrer à 50 N·m; vérifier \"deux fois\""},
        {"2", "Ligne 1\nLigne 2", pick("Ceiling", "Plafond"), n("2999,75"), "2000", "3000", "0",
         plate, std, "180", n("120,75"), "10", "4", "12", "100", "60", "", "a\r\nb\rc\n"},
        {"3", "Évent café ☕ 😀", pick("North wall", "Voile nord"), "5900", "4000", n("1500,75"), "0",
         pick("Pipe saddle", "Berceau de tuyauterie"), "Berceau \"U\" 😀", "200", "150", "10", "4",
         "12", "100", "60", "2", ""},
        {"4", "", pick("Floor", "Sol"), "0", "0", "0", "-45", plate, std, "100", "100", "10", "4",
         "12", "100", "60", "", " espaces autour "},
    };
}

TEST(CoordinatesCsv, PythonsCsvModuleReadsEveryFieldBack)
{
    // Skips rather than fails on machines without Python, since the reader is a Python script.
    const std::optional<QString> python = pythonWith(QStringLiteral("csv"));
    if (!python)
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    QStringList files;
    // French is written first and English second; the reader returns the files in that order, so
    // index 1 below is English.
    for (const char *language : {"fr", "en"}) {
        const QByteArray csv = exports::coordinatesCsv(csvRoom(), awkwardSupports(),
                                                       Strings(QString::fromLatin1(language), {}));
        files.append(dir.filePath(QString::fromLatin1(language) + QStringLiteral(".csv")));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
    }
    QString error;
    // The result holds one array per file, each an array of records, each an array of field
    // strings.
    const std::optional<QJsonArray> read
        = runReader(*python, QStringLiteral("read_csv.py"), files, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->size(), 2);
    for (int f = 0; f < 2; ++f) {
        const bool english = f == 1;
        SCOPED_TRACE(english ? "English" : "French");
        const QList<QStringList> expected = expectedRows(english);
        const QJsonArray rows = (*read)[f].toArray();
        ASSERT_EQ(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray fields = rows[r].toArray();
            ASSERT_EQ(fields.size(), expected[r].size()) << "record " << r;
            // Fields are compared as std::string so that gtest prints the differing texts
            // readably.
            for (int c = 0; c < fields.size(); ++c)
                EXPECT_EQ(fields[c].toString().toStdString(), expected[r][c].toStdString())
                    << "record " << r << ", field " << c;
        }
    }
}

// What makes a spreadsheet open the file as columns at a double click, and split it where RFC
// 4180 says: the byte-order mark, ";" between fields, CRLF after every record, quotes only around
// fields that need them, inner quotes doubled, line breaks inside quotes kept as they are.
TEST(CoordinatesCsv, BytesASpreadsheetExpects)
{
    // Built in French, so the separator is ";" and numbers use a decimal comma.
    const QByteArray csv
        = exports::coordinatesCsv(csvRoom(), awkwardSupports(), Strings(QStringLiteral("fr"), {}));
    // The UTF-8 byte-order mark; mid(3) below drops its three bytes before the text is compared.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    const QString text = QString::fromUtf8(csv.mid(3));
    // The first label holds ";" and quotes, so it is quoted with each inner quote doubled.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "ID;Support;Surface;X;Y;Z;Rotation;Type;Modèle;Longueur platine (mm);Largeur platine "
        "(mm);Épaisseur platine (mm);Trous;Ø trous (mm);Entraxe H (mm);Entraxe V (mm);Ordre "
        "tuyauterie;Commentaire\r\n1;\"Pompe; \"\"P1\"\"\";Sol;4765,5;800;0;12,5;Platine;")));
    // Line breaks inside quoted fields stay as they were, the empty route order gives ";;", and
    // the emoji label needs no quotes.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\r\n2;\"Ligne 1\nLigne 2\";Plafond;2999,75;2000;3000;0;Platine;Platine standard;180;"
        "120,75;10;4;12;100;60;;\"a\r\nb\rc\n\"\r\n3;Évent café ☕ 😀;Voile nord;")));
    // Leading and trailing spaces alone do not cause quoting.
    EXPECT_TRUE(text.endsWith(QStringLiteral(";-45;Platine;Platine standard;100;100;10;4;12;100;60;"
                                             "; espaces autour \r\n")));

    // A tab inside a text is quoted too, for a spreadsheet set to split on it.
    SupportPlacement separators;
    // The comma in the note is not quoted, since the separator is ";".
    separators.label = QStringLiteral("a\tb");
    separators.notes = QStringLiteral("un, deux");
    const QString quoted = QString::fromUtf8(
        exports::coordinatesCsv(csvRoom(), {separators}, Strings(QStringLiteral("fr"), {})));
    EXPECT_TRUE(quoted.contains(QStringLiteral("\r\n1;\"a\tb\";Sol;")));
    EXPECT_TRUE(quoted.endsWith(QStringLiteral(";un, deux\r\n")));

    // A room without supports: the header record alone.
    const QByteArray empty
        = exports::coordinatesCsv(csvRoom(), {}, Strings(QStringLiteral("en"), {}));
    // One CRLF means the header line alone.
    EXPECT_EQ(empty.count("\r\n"), 1);
}

// Texts that would start a formula in a spreadsheet, each put in a label, a model and a note, and
// what the neutralised file holds for them; the exact file holds them as stored. The support
// stands outside the room and turned backwards, so its numbers begin with "-" and must stay
// numbers.
TEST(CoordinatesCsv, FormulaStartsAreNeutralisedExceptInTheExactForm)
{
    // Triggers are "=", "+", "-", "@", tab or CR as the first character; text that starts with a
    // space, an apostrophe or a line feed is left as it is.
    const std::optional<QString> python = pythonWith(QStringLiteral("csv"));
    if (!python)
        GTEST_SKIP() << "python3 is not installed";
    struct Case
    {
        const char *name;
        QString text;
        QString neutralised;
    };
    const QList<Case> cases = {
        {"sum", "=1+1", "'=1+1"},
        {"live link", "=HYPERLINK(\"http://example.org\";\"clic\")",
         "'=HYPERLINK(\"http://example.org\";\"clic\")"},
        {"plus", "+33 6 12", "'+33 6 12"},
        {"minus", "-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
        {"at", "@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"tab", "\t=1+1", "'\t=1+1"},
        {"carriage return", "\r=1+1", "'\r=1+1"},
        {"inside only", "a=b-c", "a=b-c"},
        {"after a space", " =1+1", " =1+1"},
        {"apostrophe already", "'=1", "'=1"},
        {"line break first", "\n=1", "\n=1"},
        {"empty", "", ""},
    };
    QList<SupportPlacement> supports;
    for (const Case &c : cases) {
        SupportPlacement s;
        s.label = c.text;
        s.model = c.text;
        s.notes = c.text;
        // The negative values make every number start with "-"; survey X is 6000 − (−250.5) =
        // 6250.5.
        s.xMm = -250.5;
        s.yMm = -12;
        s.zMm = -3;
        s.rotationDeg = -90;
        s.plateLengthMm = 200;
        s.plateWidthMm = 100;
        supports.append(s);
    }
    QTemporaryDir dir;
    QStringList files;
    // Files are named "0.csv" and "1.csv" by count, so index 0 below is the neutralised form and
    // index 1 the exact one.
    for (const exports::CsvTexts texts :
         {exports::CsvTexts::neutralised, exports::CsvTexts::exact}) {
        files.append(dir.filePath(QStringLiteral("%1.csv").arg(files.size())));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            exports::coordinatesCsv(csvRoom(), supports, Strings(QStringLiteral("en"), {}), texts));
    }
    QString error;
    const std::optional<QJsonArray> read
        = runReader(*python, QStringLiteral("read_csv.py"), files, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->size(), 2);
    for (int f = 0; f < 2; ++f) {
        const bool exact = f == 1;
        const QJsonArray rows = (*read)[f].toArray();
        // One record per case, plus the header.
        ASSERT_EQ(rows.size(), cases.size() + 1);
        for (int i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(exact ? "exact: " : "neutralised: ") + cases[i].name);
            const QJsonArray fields = rows[i + 1].toArray();
            // The 18 columns of the header; 1, 8 and 17 are label, model and notes.
            ASSERT_EQ(fields.size(), 18);
            const QString want = exact ? cases[i].text : cases[i].neutralised;
            EXPECT_EQ(fields[1].toString(), want);  // label
            EXPECT_EQ(fields[8].toString(), want);  // model
            EXPECT_EQ(fields[17].toString(), want); // notes
            // Survey X is the length less the stored x; every number keeps its sign.
            const QStringList numbers = {fields[3].toString(), fields[4].toString(),
                                         fields[5].toString(), fields[6].toString()};
            EXPECT_EQ(numbers, QStringList({"6250.5", "-12", "-3", "-90"}));
        }
    }
}

// csvNumber keeps at most three decimals and drops trailing zeros: 6000 − 1234.4 is not exactly
// 4765.6 as a double, yet prints as 4765.6.
TEST(CoordinatesCsv, NumberForms)
{
    struct Case
    {
        const char *name;
        double value;
        const char *comma;
        const char *point;
    };
    // Values that round to zero, including −0.0 and −0.0004, print "0" with no sign; large values
    // never use an exponent.
    const Case cases[] = {
        {"whole", 1800, "1800", "1800"},
        {"one decimal", 12.5, "12,5", "12.5"},
        {"micrometre kept", 0.001, "0,001", "0.001"},
        {"mirror noise hidden", 6000 - 1234.4, "4765,6", "4765.6"},
        {"negative", -45.25, "-45,25", "-45.25"},
        {"negative zero", -0.0, "0", "0"},
        {"below a micrometre", -0.0004, "0", "0"},
        {"large, no exponent", 123456789.5, "123456789,5", "123456789.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exports::csvNumber(c.value, QLatin1Char(',')).toStdString(), c.comma);
        EXPECT_EQ(exports::csvNumber(c.value, QLatin1Char('.')).toStdString(), c.point);
    }
}

} // namespace
} // namespace tavolune
