// Sharing the report from the workspace through the host's share: a PDF that no application
// would open is announced with the place it was written to; one that was opened says nothing.

#include "platform/platform_registry.h"
#include "services/native_print_share.h"
#include "tests/app/workspace/workspace_state_fixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::host;
using namespace tavolune::testing;

TEST_F(WorkspaceStateTest, ASharedPdfNothingOpenedIsAnnouncedWithItsPlace)
{
    QTemporaryDir cache;
    const struct
    {
        const char *name;
        bool taken;
        QString language;
        QString notice; // followed by the path; empty: no notice
    } cases[] = {
        {"opened", true, QStringLiteral("fr"), QString()},
        {"nothing opened it, French", false, QStringLiteral("fr"),
         QStringLiteral("Aucune application n’a pu ouvrir le PDF. Il est enregistré ici :")},
        {"nothing opened it, English", false, QStringLiteral("en"),
         QStringLiteral("No application could open the PDF. It was saved here:")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        PlatformRegistry::instance().registerPrintShare(std::make_shared<NativePrintShare>(
            nullptr, cache.path(), [&offered, taken = c.taken](const QString &path) {
                offered.append(path);
                return QtFuture::makeReadyFuture(taken);
            }));
        auto state = open({plate("s", "S-01")}, {}, MeasureUnit::mm, c.language);
        notices.clear();
        state->report(WorkspaceState::ReportAction::share);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->generatingReport(); }, 20000));
        ASSERT_EQ(offered.size(), 1);
        EXPECT_TRUE(readFile(offered.first()).startsWith("%PDF-"));
        EXPECT_EQ(notices, c.notice.isEmpty()
                               ? QStringList()
                               : QStringList{c.notice + QLatin1Char(' ') + offered.first()});
    }
    PlatformRegistry::instance().clear();
}
