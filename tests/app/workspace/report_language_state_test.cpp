// The project's report language in the workspace: read when it opens, kept for the project when
// chosen, and given to the report it makes.

#include "tests/app/workspace/workspace_state_fixture.h"

#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::testing;
using report::ReportLanguage;

namespace {

// Answers every save with one path and notes the name it was offered.
class AnsweringChooser final : public FileChooserService
{
public:
    explicit AnsweringChooser(QString path)
        : m_path(std::move(path))
    {}
    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &suggested,
                                             const QList<FileTypeGroup> &) override
    {
        suggestedNames.append(suggested);
        return QtFuture::makeReadyFuture(std::optional<QString>(m_path));
    }
    QStringList suggestedNames;

private:
    QString m_path;
};

const QString kKey = QStringLiteral("report_language_p-ws");

} // namespace

TEST_F(WorkspaceStateTest, ReportLanguageIsKeptForTheProjectAndWritesTheReport)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    auto chooser = std::make_shared<AnsweringChooser>(path);
    PlatformRegistry::instance().registerFileChooser(chooser);

    auto state = open({plate("s", "S-01")});
    EXPECT_EQ(state->reportLanguage(), ReportLanguage::french);
    EXPECT_EQ(setting(kKey), std::nullopt) << "opening wrote a choice nobody made";

    QSignalSpy changed(state.get(), &WorkspaceState::reportLanguageChanged);
    state->setReportLanguage(ReportLanguage::english);
    settle(*state);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(setting(kKey), QStringLiteral("en"));

    state->report(WorkspaceState::ReportAction::save);
    settle(*state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->generatingReport(); }, 20000));
    EXPECT_EQ(chooser->suggestedNames,
              QStringList{QStringLiteral("Report_TavolunePlus_Local.pdf")});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("/Lang (en)"));
    // The interface keeps its own language.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Rapport enregistré : ") + path});

    // Another workspace of the same project reads the choice back.
    WorkspaceState again(project, state->room(), store, MeasureUnit::mm, {}, Strings::load("fr"));
    again.start();
    settle(again);
    EXPECT_EQ(again.reportLanguage(), ReportLanguage::english);
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceStateTest, ReportLanguageFallsBackToFrenchAndAChoiceBeatsALateRead)
{
    auto first = open();
    const Room room = first->room();
    first.reset();
    const auto opened = [&] {
        auto state = std::make_unique<WorkspaceState>(project, room, store, MeasureUnit::mm,
                                                      SurfacePalette(), Strings::load("fr"));
        state->start();
        return state;
    };

    // A value some later version wrote, or a damaged row, is no language: French.
    for (const char *stored : {"de", "", "EN", "en "}) {
        SCOPED_TRACE(stored);
        await(store->setSetting(kKey, QString::fromLatin1(stored)));
        auto state = opened();
        settle(*state);
        EXPECT_EQ(state->reportLanguage(), ReportLanguage::french);
    }

    // Chosen while the stored English is still being read: the choice stays, and is stored.
    await(store->setSetting(kKey, QStringLiteral("en")));
    auto state = opened();
    state->setReportLanguage(ReportLanguage::french);
    settle(*state);
    EXPECT_EQ(state->reportLanguage(), ReportLanguage::french);
    EXPECT_EQ(setting(kKey), QStringLiteral("fr"));
}
