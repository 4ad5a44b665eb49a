// Databases written before the forms had upper limits can hold sizes no survey has: the report
// of such a room is still made.
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tavolune {
namespace {

using namespace testing;

TEST(ReportWithStoredAbsurdValues, IsMadeWhateverOneSupportHolds)
{
    // Each case carries a label for the trace and the one change it makes to an otherwise ordinary
    // floor plate.
    struct Case
    {
        const char *what;
        std::function<void(SupportPlacement &)> change;
    };
    const double huge = 999999999;
    const Case cases[] = {
        {"plate 999,999,999 mm long",
         [=](SupportPlacement &s) {
             s.plateLengthMm = huge;
         }},
        {"plate 999,999,999 mm wide",
         [=](SupportPlacement &s) {
             s.plateWidthMm = huge;
         }},
        {"plate 1e300 thick",
         [](SupportPlacement &s) {
             s.plateThicknessMm = 1e300;
         }},
        {"1000 holes",
         [](SupportPlacement &s) {
             s.holeCount = 1000;
         }},
        {"spacings of 1e12",
         [](SupportPlacement &s) {
             s.spacingXmm = s.spacingYmm = 1e12;
         }},
        {"hole of 1e9",
         [=](SupportPlacement &s) {
             s.holeDiameterMm = huge;
         }},
        {"far outside the room",
         [](SupportPlacement &s) {
             s.xMm = 1e15;
             s.yMm = -1e15;
             s.zMm = 1e15;
         }},
        {"saddle 100 km tall",
         [](SupportPlacement &s) {
             s.kind = SupportKind::pipeSaddle;
             s.supportHeightMm = 1e8;
             s.pipeDiameterMm = 1e8;
             s.routeOrder = 1;
         }},
        {"rotation 1e300",
         [](SupportPlacement &s) {
             s.rotationDeg = 1e300;
         }},
    };
    const Room room = demoRoom();
    ReportService service;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The plate is rebuilt on every pass, so each change applies to fresh values alone instead
        // of adding to the previous case's.
        SupportPlacement bad = plate(QStringLiteral("HUGE"), MountSurface::floor, 1000, 1000, 0);
        c.change(bad);
        // The bad plate is laid out together with an ordinary support, not as the room's only one.
        const QList<SupportPlacement> supports{
            plate(QStringLiteral("A-1"), MountSurface::floor, 2000, 2000, 0), bad};
        QElapsedTimer timer;
        timer.start();
        QByteArray pdf;
        ASSERT_NO_THROW(pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety,
                                               demoProject(), room, supports));
        // A result that starts with the PDF header and has at least one page counts as a made
        // report; its contents are not checked.
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_GE(pdfPageCount(pdf), 1);
        // The time limit catches a build that finishes but takes time growing with the stored
        // size, which the no-throw and PDF checks alone would let pass.
        EXPECT_LT(timer.elapsed(), 20000);
    }
}

} // namespace
} // namespace tavolune
