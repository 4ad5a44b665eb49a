// Renders the demonstration rooms in every view and both themes into PNG files, for looking at
// the drawing by eye. Usage: technical_view_shots <output folder>
#include "technical_view/plate_3d_painter.h"
#include "technical_view/technical_painter.h"
#include "tests/technical_view/demo_rooms.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace tavolune;

// Writes every picture into the folder named by the first argument, or into the current folder
// when none is given.
int main(int argc, char **argv)
{
    // Painting runs without a display when the platform is set to offscreen before the application
    // is built; a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    struct Scene
    {
        const char *name;
        Room room;
        QList<SupportPlacement> supports;
        QString selected;
        MountSurface wall;
    };
    // Each scene pairs a room and its supports with the id selected in the selected pictures and
    // the wall seen by the side view.
    const QList<Scene> scenes = {{"demo", testing::demoRoom(), testing::demoSupports(),
                                  QStringLiteral("demo-support-1"), MountSurface::yMax},
                                 {"pipes", testing::pipeRoom(), testing::pipeSupports(),
                                  QStringLiteral("s2"), MountSurface::yMin}};
    const struct
    {
        const char *name;
        TechnicalColors colors;
    } themes[] = {{"dark", TechnicalColors::dark()}, {"light", TechnicalColors::light()}};

    for (const Scene &scene : scenes) {
        for (const auto &theme : themes) {
            for (TechnicalViewMode mode : allTechnicalViewModes()) {
                // Every view is drawn twice: as it is, and with one support selected and the zoom
                // raised to 1.3.
                for (bool selected : {false, true}) {
                    TechnicalViewState state;
                    state.mode = mode;
                    state.observedWall = scene.wall;
                    if (selected) {
                        state.selectedId = scene.selected;
                        state.zoom = 1.3;
                    }
                    const TechnicalPainter painter(scene.room, scene.supports, state,
                                                   SurfacePalette(), theme.colors, Strings());
                    QImage image(1000, 620, QImage::Format_ARGB32_Premultiplied);
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing);
                    painter.paint(p, QSizeF(image.size()));
                    p.end();
                    // Names come out as scene, mode and theme joined by underscores, with
                    // "_selected" added for the second picture of each pair.
                    const QString file
                        = QStringLiteral("%1_%2_%3%4.png")
                              .arg(QString::fromLatin1(scene.name), valueName(mode),
                                   QString::fromLatin1(theme.name),
                                   selected ? QStringLiteral("_selected") : QString());
                    image.save(out.filePath(file));
                }
            }
        }
    }
    // A floor of turned plates, at the reset view and zoomed in on one corner with the view
    // panned, so that most plates lie out of sight: their numbers must neither hide the turn of
    // the plates in sight nor pile up at an edge.
    QList<SupportPlacement> turned;
    // Forty floor plates of 300 × 150 mm in 5 rows of 8, 950 mm apart across and 1150 mm apart
    // down, starting 600 mm in.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int n = row * 8 + column + 1;
            SupportPlacement s = testing::plate(QStringLiteral("t%1").arg(n),
                                                QStringLiteral("S-%1").arg(n), MountSurface::floor,
                                                600 + column * 950, 600 + row * 1150, 0, 300, 150);
            // Turns step by 15°, wrapping at 180°: plate 1 is at 15°, plate 12 at 0° and plate 13
            // at 15° again.
            s.rotationDeg = (n * 15) % 180;
            turned.append(s);
        }
    }
    // Six more plates, numbered 41 to 46, on the yMin wall, 1300 mm apart, so the side view has
    // plates of its own.
    for (int n = 41; n <= 46; ++n)
        turned.append(testing::plate(QStringLiteral("t%1").arg(n), QStringLiteral("S-%1").arg(n),
                                     MountSurface::yMin, 900 + (n - 41) * 1300, 0, 1500));
    const struct
    {
        const char *name;
        double zoom;
        QPointF pan;
    } framings[] = {{"reset", 1, {}}, {"zoomed", 3, QPointF(-400, -300)}};
    // Only the top and side views are drawn here, since the framing is set through the
    // orthographic zoom and pan.
    for (const auto &framing : framings) {
        for (TechnicalViewMode mode : {TechnicalViewMode::top, TechnicalViewMode::side}) {
            TechnicalViewState state;
            state.mode = mode;
            state.observedWall = MountSurface::yMin;
            state.orthographicZoom = framing.zoom;
            state.orthographicPan = framing.pan;
            QImage image(1000, 620, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            TechnicalPainter(testing::pipeRoom(), turned, state, SurfacePalette(),
                             TechnicalColors::dark(), Strings())
                .paint(p, QSizeF(image.size()));
            p.end();
            image.save(out.filePath(QStringLiteral("turned_%1_%2.png")
                                        .arg(valueName(mode), QString::fromLatin1(framing.name))));
        }
    }

    // One picture at twice the pixel density, as on a high-density screen.
    TechnicalViewState state;
    state.mode = TechnicalViewMode::perspective;
    state.selectedId = QStringLiteral("s2");
    state.zoom = 1.3;
    // The image has twice the pixels of the logical size painted below; with a device pixel ratio
    // of 2, drawing in logical units fills it at double density.
    QImage image(2000, 1240, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TechnicalPainter(testing::pipeRoom(), testing::pipeSupports(), state, SurfacePalette(),
                     TechnicalColors::dark(), Strings(QStringLiteral("en"), {}))
        .paint(p, QSizeF(1000, 620));
    p.end();
    image.save(out.filePath(QStringLiteral("pipes_perspective_dark_selected_2x_en.png")));

    // The template 3D preview: a 24-hole plate and a pipe saddle at several rotations, on the
    // preview's own dark box.
    SupportTemplate plate;
    // A 400 × 250 × 12 mm plate with the 24-hole maximum, 14 mm holes and 340 × 190 mm spacing.
    plate.id = QStringLiteral("plate");
    plate.lengthMm = 400;
    plate.widthMm = 250;
    plate.thicknessMm = 12;
    plate.holeCount = 24;
    plate.holeDiameterMm = 14;
    plate.spacingXmm = 340;
    plate.spacingYmm = 190;
    // The saddle starts as a copy of the plate, so it keeps its size and hole fields apart from
    // those changed below.
    SupportTemplate saddle = plate;
    saddle.id = QStringLiteral("saddle");
    saddle.kind = SupportKind::pipeSaddle;
    saddle.holeCount = 4;
    saddle.supportHeightMm = 300;
    saddle.pipeDiameterMm = 114;
    // Each pair is passed as the two angle arguments of Plate3DPainter.
    const QList<std::pair<double, double>> angles{{-0.56, 0.24}, {0.6, 0.9}, {2.8, 0.3}};
    for (const auto &[name, t] : {std::pair{"plate", plate}, std::pair{"saddle", saddle}}) {
        for (int i = 0; i < angles.size(); ++i) {
            QImage picture(600, 360, QImage::Format_ARGB32_Premultiplied);
            // The fill is the same colour the tests expect as the dark technical background.
            picture.fill(QColor::fromRgba(0xFF101519));
            QPainter painter(&picture);
            Plate3DPainter(t, angles[i].first, angles[i].second).paint(painter, QSizeF(600, 360));
            painter.end();
            // Named by template and by the index of the angle pair.
            picture.save(out.filePath(QStringLiteral("preview3d_%1_%2.png").arg(name).arg(i)));
        }
    }
    return 0;
}
