// Renders the support editor into PNG files for a look by eye: library mode with a plate and a
// pipe-saddle template, custom mode with two holes, an edited support with a message, in both
// themes and both languages.
// Usage: support_editor_shots <output folder>

#include "app/editors/support_editor.h"
#include "app/theme/tavol_theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace tavolune;

namespace {

QString g_folder;

// Builds the one room every shot uses: ids "room-1" and "project-1", with the sizes 8000, 6000 and
// 3500.
Room room()
{
    return Room(QStringLiteral("room-1"), QStringLiteral("project-1"), QStringLiteral("Local 01"),
                8000, 6000, 3500);
}

// Returns three templates whose order matters, since shots selects them by index 0, 1 and 2. The
// plate has a long name, so the chooser has one entry that is hard to fit. The pair starts as a
// copy of the plate and changes only its id, name, hole count and spacings: horizontal spacing 0
// and vertical 120 give two holes on one vertical line.
QList<SupportTemplate> templates()
{
    SupportTemplate plate;
    plate.id = QStringLiteral("t1");
    plate.name = QStringLiteral("Platine 300 × 200 — 4 trous Ø14, ancrage chimique pour dalle");
    plate.lengthMm = 300;
    plate.widthMm = 200;
    plate.thicknessMm = 15;
    plate.holeCount = 4;
    plate.holeDiameterMm = 14;
    plate.spacingXmm = 240;
    plate.spacingYmm = 140;
    SupportTemplate saddle;
    saddle.id = QStringLiteral("t2");
    saddle.name = QStringLiteral("Berceau DN100");
    saddle.lengthMm = 250;
    saddle.widthMm = 250;
    saddle.thicknessMm = 12;
    saddle.holeCount = 4;
    saddle.holeDiameterMm = 16;
    saddle.spacingXmm = 180;
    saddle.spacingYmm = 180;
    saddle.kind = SupportKind::pipeSaddle;
    saddle.supportHeightMm = 800;
    saddle.pipeDiameterMm = 114.3;
    SupportTemplate pair = plate;
    pair.id = QStringLiteral("t3");
    pair.name = QStringLiteral("Platine 2 trous verticale");
    pair.holeCount = 2;
    pair.spacingXmm = 0;
    pair.spacingYmm = 120;
    return {plate, saddle, pair};
}

// With no support given, the dialog opens for a new one, offered the label S-04, while S-01 counts
// as already taken.
SupportEditorInputs inputs(MeasureUnit unit)
{
    return SupportEditorInputs{.room = room(),
                               .unit = unit,
                               .snapMm = 5,
                               .defaultLabel = QStringLiteral("S-04"),
                               .defaultRouteOrder = 3,
                               .templates = templates(),
                               .otherLabels = {QStringLiteral("S-01")},
                               .support = std::nullopt};
}

// Palette and style sheet are set on the whole application, so each shots call restyles every
// widget it opens afterwards.
void applyTheme(TavolThemeStyle style)
{
    const TavolTheme theme = TavolTheme::forStyle(style);
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

void save(QWidget &widget, const QString &name)
{
    // The short wait lets queued layout and paint events run before the grab, so the PNG shows the
    // settled widget.
    QTest::qWait(50);
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    widget.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Presses Down until the index reaches the target, so the change arrives the way a user's would.
// It only moves forward: a target at or below the current index presses nothing.
void choose(QComboBox *combo, int index)
{
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
}

// The steps run in order on one dialog, so each PNG shows the state every earlier step left
// behind.
void shots(const char *themeName, TavolThemeStyle style, const char *language)
{
    applyTheme(style);
    const Strings strings = Strings::load(QString::fromLatin1(language));
    const QString suffix
        = QStringLiteral("_%1_%2").arg(QLatin1String(themeName), QLatin1String(language));
    {
        SupportEditorDialog d(inputs(MeasureUnit::mm), strings);
        d.show();
        d.rotationSlider()->setFocus();
        save(d, QStringLiteral("01_custom_slider_focus") + suffix);

        // Selecting all first makes the typed "2" replace the default count instead of adding to
        // it.
        d.field(SupportEditorForm::HoleCount)->setFocus();
        d.field(SupportEditorForm::HoleCount)->selectAll();
        QTest::keyClicks(d.field(SupportEditorForm::HoleCount), QStringLiteral("2"));
        d.verticalChoice()->setFocus();
        save(d, QStringLiteral("02_custom_two_holes_focus") + suffix);
        QTest::mouseClick(d.libraryChoice(), Qt::LeftButton);
        save(d, QStringLiteral("03_library_empty_choice") + suffix);
        // If the chooser starts with no item selected (index -1), one Down press lands on the
        // first template.
        choose(d.templateChooser(), 0);
        d.saveButton()->setFocus();
        save(d, QStringLiteral("04_library_plate_save_focus") + suffix);
        choose(d.templateChooser(), 1);
        save(d, QStringLiteral("05_library_saddle") + suffix);
        choose(d.templateChooser(), 2);
        save(d, QStringLiteral("06_library_pair") + suffix);
    }
    {
        // The second dialog edits a stored support on the xMax wall, shown in inches, with no
        // templates to choose from.
        SupportEditorInputs in = inputs(MeasureUnit::inch);
        in.templates.clear();
        SupportPlacement s;
        s.id = QStringLiteral("support-1");
        s.roomId = QStringLiteral("room-1");
        s.label = QStringLiteral("S-01");
        s.surface = MountSurface::xMax;
        s.xMm = 8000;
        s.yMm = 1500;
        s.zMm = 1200;
        s.plateLengthMm = 200;
        s.plateWidthMm = 120;
        s.kind = SupportKind::pipeSaddle;
        s.supportHeightMm = 900;
        s.pipeDiameterMm = 114.3;
        s.routeOrder = 1;
        in.support = s;
        in.otherLabels = {QStringLiteral("S-02")};
        SupportEditorDialog d(std::move(in), strings);
        d.show();
        d.field(SupportEditorForm::SurveyX)->setText(QStringLiteral("400"));
        // setText emits no textEdited, so the signal is emitted by hand to make the dialog treat
        // the value as typed.
        d.field(SupportEditorForm::SurveyX)->textEdited(QStringLiteral("400"));
        d.submit();
        save(d, QStringLiteral("07_edit_saddle_inch_message") + suffix);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication is built, so shots render with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    // Four runs cover both themes in both languages; the suffix keeps each run's files apart.
    shots("anthracite", TavolThemeStyle::anthracite, "fr");
    shots("beige", TavolThemeStyle::beige, "en");
    shots("beige", TavolThemeStyle::beige, "fr");
    shots("anthracite", TavolThemeStyle::anthracite, "en");
    return 0;
}
