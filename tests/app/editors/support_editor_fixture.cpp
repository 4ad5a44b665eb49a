/*
 * Shared helpers for the support editor tests. They provide fixed rooms, two library templates (a
 * plate and a pipe saddle), a stored wall support and the inputs of a new support. They drive an
 * open SupportEditorDialog by keyboard and mouse the way a user would. open() shows the dialog
 * without a parent, owned by Opened, so each test decides when it is destroyed.
 */
#include "tests/app/editors/support_editor_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavolune::editor_testing {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Ids and names are fixed, so supports and inputs built elsewhere in these helpers refer to this
// same room-1 of project-1.
Room room(double length, double width, double height, OriginCorner corner, bool swap)
{
    return Room(QStringLiteral("room-1"), QStringLiteral("project-1"), QStringLiteral("Local 01"),
                length, width, height, corner, swap);
}

SupportTemplate plateTemplate()
{
    SupportTemplate t;
    t.id = QStringLiteral("template-plate");
    t.name = QStringLiteral("Platine 300 × 200");
    t.lengthMm = 300;
    t.widthMm = 200;
    t.thicknessMm = 15;
    t.holeCount = 4;
    t.holeDiameterMm = 14;
    t.spacingXmm = 240;
    t.spacingYmm = 140;
    return t;
}

SupportTemplate saddleTemplate()
{
    SupportTemplate t;
    t.id = QStringLiteral("template-saddle");
    t.name = QStringLiteral("Berceau DN100");
    t.lengthMm = 250;
    t.widthMm = 250;
    t.thicknessMm = 12;
    t.holeCount = 4;
    t.holeDiameterMm = 16;
    t.spacingXmm = 180;
    t.spacingYmm = 180;
    t.kind = SupportKind::pipeSaddle;
    t.supportHeightMm = 800;
    t.pipeDiameterMm = 114.3;
    return t;
}

// Placed on the xMax wall at x 8000, the far end of the default 8000-long room. Two holes with
// spacing 0 across and 80 up make it a vertical pair.
SupportPlacement storedSupport()
{
    SupportPlacement s;
    s.id = QStringLiteral("support-1765921461123456-731");
    s.roomId = QStringLiteral("room-1");
    s.label = QStringLiteral("S-07");
    s.surface = MountSurface::xMax;
    s.xMm = 8000;
    s.yMm = 1500;
    s.zMm = 1200;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    s.holeCount = 2;
    s.spacingXmm = 0;
    s.spacingYmm = 80;
    s.rotationDeg = 12.5;
    s.model = QStringLiteral("Platine murale");
    s.notes = QStringLiteral("Cheville chimique");
    return s;
}

SupportEditorInputs newSupportInputs(Room r)
{
    return SupportEditorInputs{.room = std::move(r),
                               .unit = MeasureUnit::mm,
                               .snapMm = 1,
                               .defaultLabel = QStringLiteral("S-03"),
                               .defaultRouteOrder = 2,
                               .templates = {plateTemplate(), saddleTemplate()},
                               .otherLabels = {QStringLiteral("S-01"), QStringLiteral("S-02")},
                               .support = std::nullopt};
}

Strings strings(const char *language)
{
    return Strings::load(QString::fromLatin1(language));
}

// Selecting everything first makes the keys replace the old text. An empty text is sent as
// Backspace, which deletes the selection.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Steps with the arrow keys until the index is reached, so the change arrives as a user's choice
// would.
void chooseTemplate(SupportEditorDialog &dialog, int index)
{
    QComboBox *chooser = dialog.templateChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->setFocus();
    while (chooser->currentIndex() < index)
        QTest::keyClick(chooser, Qt::Key_Down);
    while (chooser->currentIndex() > index)
        QTest::keyClick(chooser, Qt::Key_Up);
}

Opened open(SupportEditorInputs inputs, const char *language)
{
    // No parent: the unique_ptr in Opened is the only owner and deletes the dialog when the test's
    // Opened goes away.
    Opened opened{std::make_unique<SupportEditorDialog>(std::move(inputs), strings(language))};
    opened->show();
    return opened;
}

QString shownError(const SupportEditorDialog &dialog)
{
    // A hidden label may still hold an earlier message, so only a visible one counts.
    return dialog.errorLabel()->isVisible() ? dialog.errorLabel()->text() : QString();
}

} // namespace tavolune::editor_testing
