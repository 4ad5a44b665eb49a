/*
 * Builds and paints a shaded perspective picture of one support template. scene turns the
 * template's sizes into projected polygons in canvas coordinates. paint draws a blurred shadow
 * oval and then hands that scene to paintModel, which fills faces, holes and saddle members in
 * order. rotate and project share the sines and cosines computed once in the constructor.
 * fittingScale picks the pixels per millimetre before anything is projected. Shadow images come
 * from blurring an antialiased oval and are cached process-wide by size behind a mutex.
 */
#include "technical_view/plate_3d_painter.h"

#include "core/hole_layout.h"

#include <QCache>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavolune {
namespace {

// The hole rim and bore are 28-sided polygons. The cradle arc has 29 points, so its two ends and
// its lowest point (steps 0, 14 and 28 of 28) all fall on samples.
constexpr int kRimPoints = 28;
constexpr int kCradlePoints = 29;
const QColor kFaceStroke = QColor::fromRgba(0xFF3C4143);
const QColor kRimLight = QColor::fromRgba(0xFFE1E2E1);
const QColor kRimDark = QColor::fromRgba(0xFF686D6F);
const QColor kBore = QColor::fromRgba(0xFF101519);
const QColor kRimStroke = QColor::fromRgba(0xFFBFC2C1);
const QColor kMember = QColor::fromRgba(0xFFB7BEC1);
const QColor kMemberOutline = QColor::fromRgba(0xFF454D51);
const QColor kPipeAxis = QColor::fromRgba(0xFF27B6C7);

// One side of the plate's box: four indices into the eight corners built in scene, in order around
// the polygon, and the gradient stops for its fill.
struct BoxFace
{
    std::array<int, 4> corners;
    QList<QRgb> colors;
};

// Four sides around the edge come first, then the face at −t (corners 0 to 3, listed in reverse)
// and the face at +t (4 to 7), which has five stops where the others have two. The table is built
// once, on first call.
const std::array<BoxFace, 6> &boxFaces()
{
    static const std::array<BoxFace, 6> faces{{
        {{0, 1, 5, 4}, {0xFF555A5C, 0xFF7B8081}},
        {{1, 2, 6, 5}, {0xFF414648, 0xFF696E70}},
        {{2, 3, 7, 6}, {0xFF4B5052, 0xFF74797A}},
        {{3, 0, 4, 7}, {0xFF606567, 0xFF858A8A}},
        {{0, 3, 2, 1}, {0xFF353A3C, 0xFF565B5D}},
        {{4, 5, 6, 7}, {0xFF737879, 0xFFD5D7D6, 0xFF9A9E9E, 0xFFE0E1E0, 0xFF6B7072}},
    }};
    return faces;
}

// A gradient across a polygon's bounding box, top-left to bottom-right, stops evenly spaced.
QLinearGradient diagonalGradient(const QRectF &box, const QList<QColor> &colors)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // With one colour, last is 0 and that colour is set at position 0. With three colours, the
    // stops fall at 0, 0.5 and 1.
    const int last = int(colors.size()) - 1;
    for (int i = 0; i <= last; ++i)
        gradient.setColorAt(last == 0 ? 0.0 : double(i) / last, colors.at(i));
    return gradient;
}

// Box sizes whose three passes approximate a Gaussian of the given sigma.
std::array<int, 3> boxSizesForGauss(double sigma)
{
    // For sigma 14: ideal = sqrt(785) ≈ 28.02, floored to 28 and made odd as 27, so upper is 29.
    // mIdeal = −168 / −112 = 1.5, rounded to 2, giving sizes 27, 27 and 29. Box widths stay odd so
    // that each has a whole-pixel centre.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal
        = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One running-sum box pass over rows (or columns, through the strides): linear in the pixel count
// whatever the radius.
void boxPass(const std::vector<float> &in, std::vector<float> &out, int lines, int length,
             int lineStride, int step, int radius)
{
    // Samples beyond either end of a line count as zero, so the blur fades toward the border. The
    // first sum covers the window centred on index 0. Each step then slides that window by one
    // sample, dropping the one leaving on the left and adding the one entering on the right.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStride;
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? in[base + i * step] : 0.0f;
        for (int i = 0; i < length; ++i) {
            out[base + i * step] = sum * scale;
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= in[base + leaving * step];
            if (entering < length)
                sum += in[base + entering * step];
        }
    }
}

QImage blurredOval(QSize ovalSize)
{
    // The margin is three sigma (42 px at sigma 14) on every side, so the blurred tail fits inside
    // the image. paint subtracts the same margin when placing the image.
    const int margin = int(std::ceil(3 * Plate3DPainter::kShadowSigma));
    const int w = ovalSize.width() + 2 * margin;
    const int h = ovalSize.height() + 2 * margin;
    QImage oval(w, h, QImage::Format_Alpha8);
    oval.fill(0);
    {
        QPainter painter(&oval);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 0xA6));
        painter.drawEllipse(QRectF(margin, margin, ovalSize.width(), ovalSize.height()));
    }
    std::vector<float> a(size_t(w) * h);
    std::vector<float> b(a.size());
    for (int y = 0; y < h; ++y) {
        const uchar *line = oval.constScanLine(y);
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = line[x];
    }
    // Each box runs over rows from a into b, then over columns from b back into a, so the result
    // always ends in a.
    for (const int box : boxSizesForGauss(Plate3DPainter::kShadowSigma)) {
        const int radius = (box - 1) / 2;
        boxPass(a, b, h, w, w, 1, radius); // rows
        boxPass(b, a, w, h, 1, w, radius); // columns
    }
    // Colour channels stay zero, so the premultiplied pixel is valid for any alpha. Rounding and
    // clamping keep the float results within 0 to 255.
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(a[size_t(y) * w + x])), 0, 255));
    }
    return shadow;
}

} // namespace

// The sines and cosines are computed once here, so rotate, which runs for every projected point,
// needs no trigonometry.
Plate3DPainter::Plate3DPainter(SupportTemplate supportTemplate, double alpha, double beta,
                               double gamma)
    : m_template(std::move(supportTemplate))
    , m_alpha(alpha)
    , m_beta(beta)
    , m_gamma(gamma)
    , m_sinA(std::sin(alpha))
    , m_cosA(std::cos(alpha))
    , m_sinB(std::sin(beta))
    , m_cosB(std::cos(beta))
    , m_sinG(std::sin(gamma))
    , m_cosG(std::cos(gamma))
{}

bool Plate3DPainter::isPipeSaddle() const
{
    return m_template.kind == SupportKind::pipeSaddle;
}

// A floor of 1 mm keeps a zero or negative template size from collapsing the picture and its
// scale.
double Plate3DPainter::drawnLength() const
{
    return std::max(m_template.lengthMm, 1.0);
}

double Plate3DPainter::drawnWidth() const
{
    return std::max(m_template.widthMm, 1.0);
}

double Plate3DPainter::drawnThickness() const
{
    // The thickness is at least 3.5% of the smaller side so the plate's edges stay visible. For
    // example, a 200 × 100 mm plate of 2 mm is drawn 3.5 mm thick.
    return std::max(m_template.thicknessMm, 0.035 * std::min(drawnLength(), drawnWidth()));
}

double Plate3DPainter::cameraDistance() const
{
    double largest = std::max(drawnLength(), drawnWidth());
    // For a saddle, the reach along z (support height plus pipe diameter) can exceed the plate and
    // then sets the distance.
    if (isPipeSaddle())
        largest = std::max(largest, m_template.supportHeightMm + m_template.pipeDiameterMm);
    return 2.15 * largest;
}

Point3 Plate3DPainter::rotate(Point3 p) const
{
    // Turns about x by alpha, then about y by beta, then about z by gamma. The order matters,
    // since these rotations do not commute.
    const double y1 = p.y * m_cosA - p.z * m_sinA;
    const double z1 = p.y * m_sinA + p.z * m_cosA;
    const double x2 = p.x * m_cosB + z1 * m_sinB;
    const double z2 = -p.x * m_sinB + z1 * m_cosB;
    const double x3 = x2 * m_cosG - y1 * m_sinG;
    const double y3 = x2 * m_sinG + y1 * m_cosG;
    return {x3, y3, z2};
}

QPointF Plate3DPainter::project(Point3 p, QSizeF size, double scale, double distance) const
{
    // The saddle reaches up to height plus diameter along z, so the model is shifted by half of
    // that to turn about its middle.
    if (isPipeSaddle())
        p.z -= (m_template.supportHeightMm + m_template.pipeDiameterMm) / 2;
    const Point3 q = rotate(p);
    // A point behind the camera plane is held at a quarter of the distance rather than flipped.
    const double depth = std::max(q.z + distance, 0.25 * distance);
    // Nearer points get a larger factor: rotated z 0 is drawn at exactly scale, and z = D/2 at
    // scale / 1.5. The canvas centre is raised by 4 px.
    const double k = scale * distance / depth;
    return {size.width() / 2 + q.x * k, size.height() / 2 - 4 + q.y * k};
}

double Plate3DPainter::fittingScale(QSizeF size) const
{
    const double distance = cameraDistance();
    const double t = drawnThickness() / 2;
    // These are the half-extents of the box centred as project centres it. The pipe may be wider
    // than the plate, and halfZ covers the shifted saddle plus half the thickness.
    const double halfX
        = std::max(drawnLength() / 2, isPipeSaddle() ? m_template.pipeDiameterMm / 2 : 0.0);
    const double halfY = drawnWidth() / 2;
    const double halfZ
        = isPipeSaddle() ? (m_template.supportHeightMm + m_template.pipeDiameterMm) / 2 + t : t;
    // Starting at 1 keeps the divisions below away from zero when the box projects to almost
    // nothing.
    double largestX = 1;
    double largestY = 1;
    for (int corner = 0; corner < 8; ++corner) {
        const Point3 q = rotate({corner & 1 ? halfX : -halfX, corner & 2 ? halfY : -halfY,
                                 corner & 4 ? halfZ : -halfZ});
        const double depth = std::max(q.z + distance, 0.25 * distance);
        largestX = std::max(largestX, std::abs(q.x * distance / depth));
        largestY = std::max(largestY, std::abs(q.y * distance / depth));
    }
    // 20 px stay free on every side. A canvas under 40 px gives a negative value, which is clamped
    // to 0.
    const double scale
        = std::min((size.width() - 40) / (2 * largestX), (size.height() - 40) / (2 * largestY));
    return std::max(scale, 0.0);
}

Plate3DScene Plate3DPainter::scene(QSizeF size) const
{
    Plate3DScene scene;
    const double L = drawnLength();
    const double W = drawnWidth();
    const double T = drawnThickness();
    const double t = T / 2;
    const double E = fittingScale(size);
    const double D = cameraDistance();
    scene.scale = E;
    scene.distance = D;

    // The oval is at most 70% of the canvas width, 0.82 of the drawn length and 38 px tall. It is
    // truncated to whole pixels, which shadowImage uses as its key. For example, a 400 px canvas
    // and a 200 mm plate at 1.5 px/mm give min(280, 246) = 246 px.
    const int ovalW = int(std::min(0.7 * size.width(), L * E * 0.82));
    const int ovalH = int(std::min(W * E * 0.2, 38.0));
    scene.shadow = QRectF(size.width() / 2 + 8 - ovalW / 2.0, size.height() / 2 + 42 - ovalH / 2.0,
                          ovalW, ovalH);

    // The plate's outline on its face at −t (corners 0 to 3) and on its face at +t (4 to 7).
    const std::array<QPointF, 4> outline = plateCorners(L, W, 0);
    std::array<Point3, 8> corners;
    for (int i = 0; i < 4; ++i) {
        corners[i] = {outline[i].x(), outline[i].y(), -t};
        corners[i + 4] = {outline[i].x(), outline[i].y(), t};
    }
    std::array<QPointF, 8> projected;
    std::array<double, 8> rotatedZ;
    for (int i = 0; i < 8; ++i) {
        projected[i] = project(corners[i], size, E, D);
        // The same saddle shift as in project is applied, so faces sort by where they are actually
        // drawn.
        Point3 p = corners[i];
        if (isPipeSaddle())
            p.z -= (m_template.supportHeightMm + m_template.pipeDiameterMm) / 2;
        rotatedZ[i] = rotate(p).z;
    }
    for (const BoxFace &box : boxFaces()) {
        Plate3DScene::Face face;
        for (const int c : box.corners) {
            face.polygon.append(projected[c]);
            face.depth += rotatedZ[c];
        }
        for (const QRgb rgb : box.colors)
            face.colors.append(QColor::fromRgba(rgb));
        scene.faces.append(face);
    }
    // Faces are drawn farthest first, so nearer faces paint over farther ones. The stable sort
    // keeps boxFaces order for equal depths.
    std::stable_sort(
        scene.faces.begin(), scene.faces.end(),
        [](const Plate3DScene::Face &a, const Plate3DScene::Face &b) { return a.depth > b.depth; });

    // The holes show on whichever face looks at the viewer.
    scene.holeSide = rotate({0, 0, 1}).z > 0 ? -1 : 1;
    // Rims sit 0.2 mm outside the visible face so they do not coincide with it. Bores sit 0.24 T
    // inside it.
    const double r = std::max(m_template.holeDiameterMm / 2, 1.5);
    const double rimZ = scene.holeSide * (t + 0.2);
    const double boreZ = scene.holeSide * (t - 0.24 * T);
    // Hole centres come from the template's own length and width, not from the floored drawn
    // sizes.
    for (const QPointF &centre :
         supportHoleCenters(m_template.holeCount, m_template.lengthMm, m_template.widthMm,
                            m_template.spacingXmm, m_template.spacingYmm)) {
        Plate3DScene::Hole hole;
        for (int i = 0; i < kRimPoints; ++i) {
            const double theta = 2 * M_PI * i / kRimPoints;
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            hole.rim.append(project({centre.x() + r * c, centre.y() + r * s, rimZ}, size, E, D));
            // The bore circle has radius 0.68 r on the same angles, so each bore sample lies on
            // the ray through its rim sample.
            hole.bore.append(
                project({centre.x() + 0.68 * r * c, centre.y() + 0.68 * r * s, boreZ}, size, E, D));
        }
        scene.holes.append(hole);
    }

    if (isPipeSaddle()) {
        Plate3DScene::Saddle saddle;
        // The support height is at least 1 mm and the cradle radius at least 12 mm, so a zero-size
        // pipe still gets a cradle.
        const double h = std::max(m_template.supportHeightMm, 1.0);
        const double e = std::max(m_template.pipeDiameterMm / 2, 12.0);
        auto at = [&](double x, double y, double z) {
            return project({x, y, z}, size, E, D);
        };
        // The post runs from the +t face up to height h. The two braces run from 0.28 L either
        // side of it on the face to 0.28 of the way up the post.
        saddle.members.append(QLineF(at(0, 0, t), at(0, 0, h)));
        saddle.members.append(QLineF(at(-0.28 * L, 0, t), at(0, 0, 0.28 * h)));
        saddle.members.append(QLineF(at(0.28 * L, 0, t), at(0, 0, 0.28 * h)));
        for (int i = 0; i < kCradlePoints; ++i) {
            // phi spans π to 2π, the lower half of a circle of radius e centred at h + e. Step 0
            // gives (−e, h + e), step 14 gives (0, h), touching the post's top, and step 28 gives
            // (e, h + e).
            const double phi = M_PI + M_PI * i / (kCradlePoints - 1);
            saddle.cradle.append(at(e * std::cos(phi), 0, h + e + e * std::sin(phi)));
        }
        saddle.axis = at(0, 0, h + e);
        scene.saddle = saddle;
    }
    return scene;
}

QImage Plate3DPainter::shadowImage(QSize ovalSize)
{
    // A drag changes the fitting scale, and with it the oval, by a pixel now and then: a few sizes
    // are kept so that turning back and forth blurs nothing again.
    static QMutex mutex;
    // The cache holds at most 24 images of cost 1 each. QCache owns what insert receives and
    // deletes the least recently used image beyond that.
    static QCache<quint64, QImage> cache(24);
    // Width goes in the high 32 bits and height in the low 32, so each size pair has its own key.
    const quint64 key = (quint64(quint32(ovalSize.width())) << 32) | quint32(ovalSize.height());
    QMutexLocker lock(&mutex);
    if (const QImage *cached = cache.object(key))
        return *cached;
    // The blur runs under the lock, so a concurrent caller asking for the same size waits and then
    // finds the image cached.
    const QImage image = blurredOval(ovalSize);
    cache.insert(key, new QImage(image));
    return image;
}

void Plate3DPainter::paint(QPainter &painter, QSizeF size) const
{
    const Plate3DScene s = scene(size);
    // A zero fitting scale yields an empty oval, and then no shadow is drawn.
    if (s.shadow.width() > 0 && s.shadow.height() > 0) {
        // The image includes the blur margin, so it is drawn that far up and left of the oval's
        // rectangle.
        const int margin = int(std::ceil(3 * kShadowSigma));
        painter.drawImage(s.shadow.topLeft() - QPointF(margin, margin),
                          shadowImage(s.shadow.size().toSize()));
    }
    paintModel(painter, s);
}

void Plate3DPainter::paintModel(QPainter &painter, const Plate3DScene &s) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Plate3DScene::Face &face : s.faces) {
        painter.setBrush(diagonalGradient(face.polygon.boundingRect(), face.colors));
        painter.setPen(QPen(kFaceStroke, 0.75));
        painter.drawPolygon(face.polygon);
    }
    for (const Plate3DScene::Hole &hole : s.holes) {
        painter.setPen(Qt::NoPen);
        // The rim is filled, the bore is drawn over it, and then the rim outline is drawn again
        // without a brush so it lies over the bore's edge.
        painter.setBrush(diagonalGradient(hole.rim.boundingRect(), {kRimLight, kRimDark}));
        painter.drawPolygon(hole.rim);
        painter.setBrush(kBore);
        painter.drawPolygon(hole.bore);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kRimStroke, 0.8));
        painter.drawPolygon(hole.rim);
    }
    if (s.saddle) {
        const QPen member(kMember, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QPen outline(kMemberOutline, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setBrush(Qt::NoBrush);
        // Each member is stroked twice along the same line: once with a 5 px round-capped pen,
        // then with a 1.1 px pen in the outline colour.
        for (const QLineF &line : s.saddle->members) {
            painter.setPen(member);
            painter.drawLine(line);
            painter.setPen(outline);
            painter.drawLine(line);
        }
        // The cradle uses the member pen widened to 6 px, drawn as an open polyline and then
        // outlined the same way.
        QPen cradle = member;
        cradle.setWidthF(6);
        painter.setPen(cradle);
        painter.drawPolyline(s.saddle->cradle);
        painter.setPen(outline);
        painter.drawPolyline(s.saddle->cradle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPipeAxis);
        painter.drawEllipse(s.saddle->axis, 4.2, 4.2);
    }
    painter.restore();
}

bool Plate3DPainter::shouldRepaint(const Plate3DPainter &previous) const
{
    // Returns true when any compared template field or any of the three angles differs. The sines
    // and cosines follow from the angles and are not compared.
    const SupportTemplate &a = m_template;
    const SupportTemplate &b = previous.m_template;
    return a.lengthMm != b.lengthMm || a.widthMm != b.widthMm || a.thicknessMm != b.thicknessMm
           || a.holeCount != b.holeCount || a.holeDiameterMm != b.holeDiameterMm
           || a.spacingXmm != b.spacingXmm || a.spacingYmm != b.spacingYmm || a.kind != b.kind
           || a.supportHeightMm != b.supportHeightMm || a.pipeDiameterMm != b.pipeDiameterMm
           || m_alpha != previous.m_alpha || m_beta != previous.m_beta
           || m_gamma != previous.m_gamma;
}

} // namespace tavolune
