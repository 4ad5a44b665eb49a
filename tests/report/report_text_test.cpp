/*
 * Checks the report's text helpers against fixed tables: how report::shortNumber prints a measure,
 * how ReportService::filename turns a room's name into a PDF file name, and the French surface
 * names, origin corner text and date format. Each row adds its input to the failure message, so a
 * failing row names itself.
 */
#include "core/room.h"
#include "services/report/report_service.h"
#include "services/report/report_text.h"

#include <gtest/gtest.h>

namespace tavolune {
namespace {

// Whole values print without decimals, including 8000 and -0.0; any other value keeps one rounded
// decimal, so 12.96 gives 13.0 and keeps its decimal because it was not whole.
TEST(ReportText, ShortNumberForm)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {12, "12"},          {8000, "8000"},    {0, "0"},       {-0.0, "0"},
        {12.5, "12.5"},      {250.25, "250.3"}, {250.0, "250"}, {-250.25, "-250.3"},
        {12.46, "12.5"},     {0.75, "0.8"},     {-3, "-3"},     {12.96, "13.0"},
        {1234.05, "1234.0"}, // 1234.05 is stored just below the half
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::shortNumber(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Each run of characters other than ASCII letters, digits, hyphens and underscores becomes one
// underscore: é gives R_serve, two spaces give one, and ../../ gives one. Underscores already
// there are kept, so "a_ b" gives a__b, and an empty name falls back to Releve.
TEST(ReportText, FileNameFromRoomName)
{
    const struct
    {
        const char *name;
        const char *file;
    } cases[] = {
        {"Salle 1", "Rapport_TavolunePlus_Salle_1.pdf"},
        {"Réserve", "Rapport_TavolunePlus_R_serve.pdf"},
        {"Salle  2", "Rapport_TavolunePlus_Salle_2.pdf"},
        {"__", "Rapport_TavolunePlus___.pdf"},
        {"a_ b", "Rapport_TavolunePlus_a__b.pdf"},
        {"", "Rapport_TavolunePlus_Releve.pdf"},
        {"../../etc/passwd", "Rapport_TavolunePlus__etc_passwd.pdf"},
        {"Local-2_B", "Rapport_TavolunePlus_Local-2_B.pdf"},
    };
    for (const auto &c : cases) {
        // Only the name changes from row to row.
        const Room room(QStringLiteral("r"), QStringLiteral("p"), QString::fromUtf8(c.name), 1000,
                        1000, 1000);
        EXPECT_EQ(ReportService::filename(room), QString::fromUtf8(c.file)) << c.name;
    }
}

TEST(ReportText, FrenchNamesAndDate)
{
    EXPECT_EQ(report::surfaceName(MountSurface::floor), QStringLiteral("Sol"));
    EXPECT_EQ(report::surfaceName(MountSurface::ceiling), QStringLiteral("Plafond"));
    EXPECT_EQ(report::surfaceName(MountSurface::xMin), QStringLiteral("Voile ouest"));
    EXPECT_EQ(report::surfaceName(MountSurface::xMax), QStringLiteral("Voile est"));
    EXPECT_EQ(report::surfaceName(MountSurface::yMin), QStringLiteral("Voile sud"));
    EXPECT_EQ(report::surfaceName(MountSurface::yMax), QStringLiteral("Voile nord"));
    EXPECT_EQ(report::originCornerText(OriginCorner::topRight), QStringLiteral("coin haut droite"));
    // Dates are day/month/year, with two-digit day and month.
    EXPECT_EQ(report::dateText(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
}

} // namespace
} // namespace tavolune
