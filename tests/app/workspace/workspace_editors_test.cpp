/*
 * Drives the support editor and the room editor by setting field texts through the accessibility
 * interface with setTextAccessibly, then saves and reads the results back from the store rather
 * than from the widgets. The support test first edits the demo support selected in row 0, waits
 * for that editor to be destroyed, then creates a new support with the custom choice and finds it
 * by its label. The room test edits the project name, room name and length, then reloads the rooms
 * and the projects from the store. Each check follows the fixture's settle(), so store work
 * started by the save has finished.
 */
#include "app/editors/room_editor.h"
#include "app/widgets/floating_label_field.h"
#include "tests/app/accessible_text.h"
#include "tests/app/workspace/workspace_screen_fixture.h"

#include <QPointer>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Reads one coordinate of a support as the editor's survey fields show it. Axis 0 gives the x and
// axis 1 the y of room.toSurvey(xMm, yMm), and any other axis gives zMm unchanged. The tests
// compare these values with the texts put into SurveyX and SurveyY, which are survey values and
// not the stored xMm or yMm.
double surveyValue(const Room &room, const SupportPlacement &s, int axis)
{
    const QPointF survey = room.toSurvey(s.xMm, s.yMm);
    return axis == 0 ? survey.x() : axis == 1 ? survey.y() : s.zMm;
}

} // namespace

// The support editor keeps what its fields hold, however it got there: a screen reader, voice
// control or an on-screen keyboard sets the text without typing it.
TEST_F(WorkspaceScreenTest, TheSupportEditorSavesTextsSetThroughTheAccessibilityInterface)
{
    const QString pump = QStringLiteral("demo-support-1");
    open();
    clickRow(0);
    ASSERT_EQ(state()->selectedId(), pump);
    Inspector *inspector = screen->inspector();
    QTest::mouseClick(inspector->editButton(), Qt::LeftButton);
    auto *editor = waitForChild<SupportEditorDialog>();
    ASSERT_NE(editor, nullptr);
    // The QPointer becomes null once the dialog object is destroyed, which the wait further down
    // relies on.
    QPointer<SupportEditorDialog> closed = editor;
    setTextAccessibly(editor->field(SupportEditorForm::SurveyX), QStringLiteral("1111"));
    setTextAccessibly(editor->field(SupportEditorForm::PlateLength), QStringLiteral("250"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // Dereferencing assumes the support still exists, because storedSupport returns nullopt for a
    // missing id.
    const SupportPlacement edited = *storedSupport(pump);
    EXPECT_EQ(surveyValue(room, edited, 0), 1111);
    EXPECT_EQ(edited.plateLengthMm, 250);
    // The inspector's first coordinate field shows the new survey X, so the screen refreshed
    // itself after the save and not only the store.
    EXPECT_EQ(inspector->coordinateField(0)->text(), QStringLiteral("1111"));

    // A new support built the same way.
    // The closed editor first goes away, so that the next one found is the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto *creating = waitForChild<SupportEditorDialog>();
    ASSERT_NE(creating, nullptr);
    QTest::mouseClick(creating->customChoice(), Qt::LeftButton);
    setTextAccessibly(creating->field(SupportEditorForm::Label), QStringLiteral("S-42"));
    setTextAccessibly(creating->field(SupportEditorForm::SurveyX), QStringLiteral("2222"));
    setTextAccessibly(creating->field(SupportEditorForm::SurveyY), QStringLiteral("3333"));
    setTextAccessibly(creating->field(SupportEditorForm::HoleCount), QStringLiteral("2"));
    setTextAccessibly(creating->field(SupportEditorForm::SpacingX), QStringLiteral("150"));
    QTest::mouseClick(creating->saveButton(), Qt::LeftButton);
    settle();
    // The new support's id is not known to the test, so it is found by its label. If several
    // supports carry "S-42", the last one listed wins.
    std::optional<SupportPlacement> created;
    for (const SupportPlacement &s : storedSupports()) {
        if (s.label == QStringLiteral("S-42"))
            created = s;
    }
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(surveyValue(room, *created, 0), 2222);
    EXPECT_EQ(surveyValue(room, *created, 1), 3333);
    EXPECT_EQ(created->holeCount, 2);
    EXPECT_EQ(created->spacingXmm, 150);
    // SpacingY was never set, so it is expected to stay 0 while SpacingX takes 150.
    EXPECT_EQ(created->spacingYmm, 0);
}

TEST_F(WorkspaceScreenTest, TheRoomEditorStoresTextsSetThroughTheAccessibilityInterface)
{
    open();
    screen->requestEditRoom();
    auto *dialog = waitForChild<RoomEditorDialog>();
    ASSERT_NE(dialog, nullptr);
    setTextAccessibly(dialog->projectNameField()->lineEdit(), QStringLiteral("Atelier B"));
    setTextAccessibly(dialog->roomNameField()->lineEdit(), QStringLiteral("Local 07"));
    setTextAccessibly(dialog->lengthField()->lineEdit(), QStringLiteral("8100"));
    dialog->saveButton()->click();
    // The test waits for the dialog to be destroyed before settling, so any store work the save
    // started is counted by settle().
    QPointer<RoomEditorDialog> closing = dialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    settle();
    // This is the room of the fixture's demo project, and the first room is the one SetUp chose.
    const QList<Room> rooms = await(store->rooms(project.id));
    ASSERT_FALSE(rooms.isEmpty());
    EXPECT_EQ(rooms.first().name, QStringLiteral("Local 07"));
    EXPECT_EQ(rooms.first().lengthMm, 8100);
    std::optional<QString> projectName;
    // The project name is not part of the room, so it is looked up by id among all projects. If no
    // project matches, it stays nullopt and the comparison fails.
    for (const Project &p : await(store->projects())) {
        if (p.id == project.id)
            projectName = p.name;
    }
    EXPECT_EQ(projectName, QStringLiteral("Atelier B"));
}
