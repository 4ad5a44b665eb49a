#include "app/project/project_creation_view.h"
#include "app/project/project_draft.h"
#include "app/project/project_editor.h"
#include "app/widgets/floating_label_field.h"
#include "technical_view/axes_painter.h"
#include "technical_view/room_axes_selector.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavolune;

namespace {

ProjectDraftFields validFields()
{
    ProjectDraftFields fields;
    fields.name = QStringLiteral("Atelier");
    fields.reference = QStringLiteral("REF-1");
    fields.site = QStringLiteral("Lyon");
    fields.author = QStringLiteral("Camille");
    fields.revision = QStringLiteral("B");
    fields.roomName = QStringLiteral("Local 01");
    fields.length = QStringLiteral("8000");
    fields.width = QStringLiteral("6000");
    fields.height = QStringLiteral("3500");
    return fields;
}

struct DraftCase
{
    const char *name;
    MeasureUnit unit;
    void (*edit)(ProjectDraftFields &);
    bool valid;
    void (*check)(const ProjectDraft &);
};

const DraftCase kDraftCases[] = {
    {"width499Refused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.width = "499"; }, false,
     nullptr},
    {"width500Accepted", MeasureUnit::mm, [](ProjectDraftFields &f) { f.width = "500"; }, true,
     [](const ProjectDraft &d) {
         EXPECT_DOUBLE_EQ(d.widthMm, 500);
     }},
    {"decimalCommaReadsAsFourPointFiveMmAndIsRefused", MeasureUnit::mm,
     [](ProjectDraftFields &f) { f.width = "4,5"; }, false, nullptr},
    {"unreadableHeightRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.height = "abc"; },
     false, nullptr},
    {"infiniteLengthRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.length = "1e400"; },
     false, nullptr},
    {"blankNameRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.name = "   "; }, false,
     nullptr},
    {"blankRoomNameRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.roomName = " "; },
     false, nullptr},
    {"nameTrimmed", MeasureUnit::mm, [](ProjectDraftFields &f) { f.name = "  Atelier 2 "; }, true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.name, QStringLiteral("Atelier 2"));
     }},
    {"emptiedRevisionBecomesA", MeasureUnit::mm, [](ProjectDraftFields &f) { f.revision = " "; },
     true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.revision, QStringLiteral("A"));
     }},
    {"optionalFieldsTrimmedAndMayBeEmpty", MeasureUnit::mm,
     [](ProjectDraftFields &f) {
         f.reference = "";
         f.site = " Zone 4 ";
         f.author = " ";
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.reference, QString());
         EXPECT_EQ(d.site, QStringLiteral("Zone 4"));
         EXPECT_EQ(d.author, QString());
     }},
    {"cornerAndSwapCarried", MeasureUnit::mm,
     [](ProjectDraftFields &f) {
         f.originCorner = OriginCorner::topRight;
         f.swapXY = true;
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.originCorner, OriginCorner::topRight);
         EXPECT_TRUE(d.swapXY);
     }},
    {"inchesReadIntoMillimetres", MeasureUnit::inch,
     [](ProjectDraftFields &f) {
         f.length = "314.9606299213";
         f.width = "20";
         f.height = "19.69";
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_NEAR(d.lengthMm, 8000, 1e-6);
         EXPECT_DOUBLE_EQ(d.widthMm, 508);
         EXPECT_NEAR(d.heightMm, 500.126, 1e-9);
     }},
    {"nineteenInchesRefused", MeasureUnit::inch, [](ProjectDraftFields &f) { f.width = "19"; },
     false, nullptr},
};

class DraftValidation : public ::testing::TestWithParam<DraftCase>
{};

TEST_P(DraftValidation, ChecksTheFields)
{
    const DraftCase &c = GetParam();
    ProjectDraftFields fields = validFields();
    c.edit(fields);
    const std::optional<ProjectDraft> draft = draftFromFields(fields, c.unit);
    ASSERT_EQ(draft.has_value(), c.valid);
    if (draft && c.check)
        c.check(*draft);
}

INSTANTIATE_TEST_SUITE_P(ProjectEditor, DraftValidation, ::testing::ValuesIn(kDraftCases),
                         [](const auto &info) { return std::string(info.param.name); });

Strings englishTable()
{
    return Strings(QStringLiteral("en"),
                   {{QStringLiteral("projectValidation"), QStringLiteral("Fix the fields")},
                    {QStringLiteral("projectName"), QStringLiteral("Project name")},
                    {QStringLiteral("roomDimensions"), QStringLiteral("Room dimensions")}});
}

TEST(ProjectEditorDialog, StartsFromTheDefaultsInTheDisplayUnit)
{
    ProjectEditor inMillimetres(MeasureUnit::mm, englishTable());
    EXPECT_EQ(inMillimetres.width(), ProjectEditor::kWidth);
    EXPECT_EQ(inMillimetres.lengthField()->text(), QStringLiteral("8000"));
    EXPECT_EQ(inMillimetres.widthField()->text(), QStringLiteral("6000"));
    EXPECT_EQ(inMillimetres.heightField()->text(), QStringLiteral("3500"));
    EXPECT_EQ(inMillimetres.revisionField()->text(), QStringLiteral("A"));
    EXPECT_EQ(inMillimetres.nameField()->text(), QString());
    EXPECT_EQ(inMillimetres.captionLabel()->text(), QStringLiteral("Room dimensions · mm"));
    EXPECT_FALSE(inMillimetres.errorLabel()->isVisibleTo(&inMillimetres));

    ProjectEditor inInches(MeasureUnit::inch, englishTable());
    EXPECT_EQ(inInches.lengthField()->text(), QStringLiteral("314.9606299213"));
    EXPECT_EQ(inInches.captionLabel()->text(), QStringLiteral("Room dimensions · in"));
    // A key the table lacks labels its field with the key itself.
    EXPECT_EQ(inInches.siteField()->label()->text(), QStringLiteral("site"));
    EXPECT_EQ(inInches.nameField()->label()->text(), QStringLiteral("Project name"));
    EXPECT_EQ(inInches.siteField()->lineEdit()->accessibleName(), QStringLiteral("site"));
}

TEST(ProjectEditorDialog, InvalidConfirmationStaysOpenWithTheTextUntilAValidOne)
{
    QWidget host;
    host.resize(900, 800);
    host.show();
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->createButton(), Qt::LeftButton); // empty names
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("Fix the fields"));
    EXPECT_FALSE(answer.isFinished());

    editor->nameField()->setText(QStringLiteral("  Atelier  "));
    editor->roomNameField()->setText(QStringLiteral("Local"));
    // Correcting a field does not clear the text; only a valid confirmation ends the dialog.
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    editor->revisionField()->setText(QString());
    QTest::mouseClick(editor->axesSelector()->cornerButton(OriginCorner::topRight), Qt::LeftButton);
    editor->axesSelector()->swapSwitch()->click();
    EXPECT_EQ(editor->axesSelector()->originCorner(), OriginCorner::topRight);
    QTest::mouseClick(editor->createButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    const std::optional<ProjectDraft> draft = answer.result();
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->name, QStringLiteral("Atelier"));
    EXPECT_EQ(draft->revision, QStringLiteral("A"));
    EXPECT_EQ(draft->originCorner, OriginCorner::topRight);
    EXPECT_TRUE(draft->swapXY);
    EXPECT_DOUBLE_EQ(draft->lengthMm, 8000);
}

TEST(ProjectEditorDialog, CancelAnswersNothing)
{
    QWidget host;
    host.show();
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("Atelier"));
    editor->roomNameField()->setText(QStringLiteral("Local"));
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_FALSE(answer.result().has_value());
}

TEST(ProjectCreationViewTest, LoopsWhileShownAndStopsWhenRemoved)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto *view = new ProjectCreationView(QStringLiteral("Creating project…"), &host);
    view->setGeometry(host.rect());
    view->show();
    EXPECT_TRUE(view->isAnimating());
    const double first = view->axesView()->progress();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->axesView()->progress() != first; }, 1000));
    EXPECT_EQ(view->message(), QStringLiteral("Creating project…"));
    view->hide();
    EXPECT_FALSE(view->isAnimating());
    delete view;
}

} // namespace
