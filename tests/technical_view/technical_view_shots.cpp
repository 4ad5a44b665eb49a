// Renders the demonstration rooms in every view and both themes into PNG files, for looking at
// the drawing by eye. Usage: technical_view_shots <output folder>
#include "technical_view/technical_painter.h"
#include "tests/technical_view/demo_rooms.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace tavolune;

int main(int argc, char **argv)
{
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
    // One picture at twice the pixel density, as on a high-density screen.
    TechnicalViewState state;
    state.mode = TechnicalViewMode::perspective;
    state.selectedId = QStringLiteral("s2");
    state.zoom = 1.3;
    QImage image(2000, 1240, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TechnicalPainter(testing::pipeRoom(), testing::pipeSupports(), state, SurfacePalette(),
                     TechnicalColors::dark(), Strings(QStringLiteral("en"), {}))
        .paint(p, QSizeF(1000, 620));
    p.end();
    image.save(out.filePath(QStringLiteral("pipes_perspective_dark_selected_2x_en.png")));
    return 0;
}
