#pragma once

#include "core/plate_geometry.h"
#include "core/support_template.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QImage;
class QPainter;

namespace tavolune {

// Everything one picture of the model shows, in canvas coordinates, in drawing order.
struct Plate3DScene
{
    struct Face
    {
        QPolygonF polygon;
        QList<QColor> colors; // gradient stops, evenly spaced, top-left to bottom-right
        double depth = 0;     // sum of the rotated z of its corners: larger is farther
    };
    struct Hole
    {
        QPolygonF rim;
        QPolygonF bore;
    };
    struct Saddle
    {
        QList<QLineF> members; // post, then the two braces
        QPolygonF cradle;      // open polyline
        QPointF axis;
    };

    double scale = 0;    // pixels per millimetre
    double distance = 0; // camera distance in millimetres
    QRectF shadow;       // the oval, whole pixels
    QList<Face> faces;   // farthest first
    int holeSide = 1;    // +1: the holes are on the +t face, -1: on the -t face
    QList<Hole> holes;
    std::optional<Saddle> saddle;
};

// The shaded 3D model of a support template: a plate with its holes and, for a pipe saddle, the
// post, braces, cradle and pipe axis. Its own small perspective camera, unrelated to the room's.
// The model's points are in millimetres: x along the plate's length, y along its width, z across
// its thickness (away from the viewer at zero rotation); the plate is shown unturned.
class Plate3DPainter
{
public:
    static constexpr double kGamma = -0.18;

    Plate3DPainter(SupportTemplate supportTemplate, double alpha, double beta,
                   double gamma = kGamma);

    double drawnLength() const;    // L
    double drawnWidth() const;     // W
    double drawnThickness() const; // T
    double cameraDistance() const; // D
    bool isPipeSaddle() const;

    Point3 rotate(Point3 p) const;
    QPointF project(Point3 p, QSizeF size, double scale, double distance) const;
    double fittingScale(QSizeF size) const;

    Plate3DScene scene(QSizeF size) const;
    void paint(QPainter &painter, QSizeF size) const;
    // The same picture without the shadow, for comparisons.
    void paintModel(QPainter &painter, const Plate3DScene &scene) const;
    bool shouldRepaint(const Plate3DPainter &previous) const;

    // The blurred shadow of an oval of this size, with the blur's margin around it. Blurring is
    // the costly part of a frame, so images are kept per size and reused while the model turns.
    static QImage shadowImage(QSize ovalSize);
    static constexpr double kShadowSigma = 14;

    double alpha() const { return m_alpha; }
    double beta() const { return m_beta; }

private:
    SupportTemplate m_template;
    double m_alpha;
    double m_beta;
    double m_gamma;
    double m_sinA, m_cosA, m_sinB, m_cosB, m_sinG, m_cosG;
};

} // namespace tavolune
