#include "report_document.h"
#include "report_fixtures.h"
#include "report_layout.h"
#include "report_service.h"

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

TEST(ReportDocument, DemoRoomSmoke)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    const QByteArray pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    const QString out = qEnvironmentVariable("TAVOLUNE_REPORT_OUT");
    if (!out.isEmpty())
        ReportService::writeFileAtomically(out, pdf);
    EXPECT_GT(pdf.size(), 1000);
}

} // namespace
} // namespace tavolune
