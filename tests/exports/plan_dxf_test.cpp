// The plan read by a third-party DXF reader (ezdxf): the document loads and passes its audit, and
// what a CAD user measures on it is what the report says: survey coordinates in millimetres from
// the chosen origin (read through the drawing's note when the survey frame is a mirror image of
// the plan), plates of their size with their holes, the labels as text in the colour that
// contrasts with any background, placed where every reader puts them; and the drawing is never
// the mirror image of the report's top view.

#include "core/room.h"
#include "core/support_placement.h"
#include "services/exports/dxf_writer.h"
#include "services/exports/plan_dxf.h"
#include "technical_view/support_geometry.h"
#include "tests/exports/python_reader.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

SupportPlacement floorPlate(const QString &label, double x, double y, double rotation, int holes,
                            double holeDiameter)
{
    SupportPlacement s;
    s.label = label;
    s.xMm = x;
    s.yMm = y;
    s.rotationDeg = rotation;
    s.plateLengthMm = 400;
    s.plateWidthMm = 150;
    s.holeCount = holes;
    s.holeDiameterMm = holeDiameter;
    s.spacingXmm = 300;
    s.spacingYmm = 90;
    return s;
}

QList<SupportPlacement> planSupports()
{
    SupportPlacement wall;
    wall.label = QStringLiteral("Console murale Łódź ☕");
    wall.surface = MountSurface::xMax;
    wall.xMm = 5000;
    wall.yMm = 1200;
    wall.zMm = 1800;
    wall.plateLengthMm = 200;
    wall.plateWidthMm = 150;
    SupportPlacement ceiling = floorPlate(QStringLiteral("Suspente"), 2500, 2500, 0, 2, 10);
    ceiling.surface = MountSurface::ceiling;
    ceiling.zMm = 3000;
    SupportPlacement saddleA = floorPlate(QStringLiteral("Berceau A"), 800, 2800, 0, 4, 12);
    saddleA.kind = SupportKind::pipeSaddle;
    saddleA.routeOrder = 1;
    saddleA.supportHeightMm = 300;
    saddleA.pipeDiameterMm = 100;
    SupportPlacement saddleB = saddleA;
    saddleB.label = QStringLiteral("Berceau B");
    saddleB.xMm = 4200;
    saddleB.yMm = 600;
    saddleB.routeOrder = 2;
    return {
        floorPlate(QStringLiteral("Pompe; \"P1\" é"), 1234.5, 800.25, 30, 4, 14),
        wall,
        floorPlate(QStringLiteral("Réservoir"), 3100, 1900, 90, 6, 18),
        ceiling,
        floorPlate(QStringLiteral("Sans trous"), 4000, 2600, -12.5, 0, 12),
        saddleA,
        saddleB,
    };
}

QPointF pointOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return {a[0].toDouble(), a[1].toDouble()};
}

QPolygonF polygonOf(const QJsonObject &entity)
{
    QPolygonF polygon;
    for (const QJsonValue &p : entity[QStringLiteral("points")].toArray())
        polygon.append(pointOf(p));
    return polygon;
}

QPointF centreOf(const QPolygonF &polygon)
{
    QPointF sum;
    for (const QPointF &p : polygon)
        sum += p;
    return sum / polygon.size();
}

QList<QJsonObject> entitiesOf(const QJsonObject &doc, const QString &type, const QString &layer)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : doc[QStringLiteral("entities")].toArray()) {
        const QJsonObject e = v.toObject();
        if (e[QStringLiteral("type")].toString() == type
            && e[QStringLiteral("layer")].toString() == layer)
            out.append(e);
    }
    return out;
}

class PlanDxf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        python = pythonWith(QStringLiteral("ezdxf"));
        if (!python)
            GTEST_SKIP() << "python3 with ezdxf (Debian's python3-ezdxf) is not installed";
    }

    // Writes one DXF per room and reads them all in one run of the reader.
    QJsonArray readBack(const QList<Room> &rooms, const QList<SupportPlacement> &supports)
    {
        QStringList files;
        for (int i = 0; i < rooms.size(); ++i) {
            files.append(dir.filePath(QStringLiteral("plan%1.dxf").arg(i)));
            QFile file(files.last());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(exports::planDxf(rooms[i], supports, palette, PipeRouteMode::ninety));
        }
        QString error;
        const std::optional<QJsonArray> read
            = runReader(*python, QStringLiteral("read_dxf.py"), files, &error);
        EXPECT_TRUE(read) << error.toStdString();
        return read.value_or(QJsonArray());
    }

    std::optional<QString> python;
    QTemporaryDir dir;
    SurfacePalette palette = SurfacePalette().copyWith(0xFF123456);
};

TEST_F(PlanDxf, LoadsPassesTheAuditAndHasItsLayers)
{
    const Room room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Salle"), 5000, 3000,
                    3000);
    const QJsonArray read = readBack({room}, planSupports());
    ASSERT_EQ(read.size(), 1);
    const QJsonObject doc = read[0].toObject();
    EXPECT_EQ(doc[QStringLiteral("version")].toString(), QStringLiteral("AC1015"));
    EXPECT_EQ(doc[QStringLiteral("errors")].toArray(), QJsonArray());
    EXPECT_EQ(doc[QStringLiteral("fixes")].toInt(), 0);
    EXPECT_EQ(doc[QStringLiteral("insunits")].toInt(), 4);

    // Surfaces and pipe in their true colours; texts and dimensions in colour 7 alone, which
    // readers show white on a dark background and black on a light one.
    const QJsonObject layers = doc[QStringLiteral("layers")].toObject();
    const QList<std::pair<QString, std::optional<QRgb>>> expected = {
        {QStringLiteral("SOL"), 0x123456},       {QStringLiteral("MURS"), 0x79ADE1},
        {QStringLiteral("PLAFOND"), 0xB59BE0},   {QStringLiteral("TUYAUTERIE"), 0x179AAB},
        {QStringLiteral("COTES"), std::nullopt}, {QStringLiteral("TEXTES"), std::nullopt},
    };
    for (const auto &[name, rgb] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(layers.contains(name));
        const QJsonObject layer = layers[name].toObject();
        if (!rgb) {
            EXPECT_EQ(layer[QStringLiteral("aci")].toInt(), 7);
            EXPECT_TRUE(layer[QStringLiteral("rgb")].isNull());
            continue;
        }
        const QJsonArray color = layer[QStringLiteral("rgb")].toArray();
        ASSERT_EQ(color.size(), 3);
        EXPECT_EQ(qRgb(color[0].toInt(), color[1].toInt(), color[2].toInt()) & 0xffffff, *rgb);
    }
    // No entity overrides its layer's colour.
    for (const QJsonValue &v : doc[QStringLiteral("entities")].toArray()) {
        EXPECT_EQ(v.toObject()[QStringLiteral("aci")].toInt(), 256);
        EXPECT_FALSE(v.toObject()[QStringLiteral("trueColor")].toBool());
    }

    // The room outline, the wall marker, the pipe route through the two saddles.
    const QList<QJsonObject> walls
        = entitiesOf(doc, QStringLiteral("LWPOLYLINE"), QStringLiteral("MURS"));
    ASSERT_GE(walls.size(), 2);
    EXPECT_EQ(polygonOf(walls[0]), QPolygonF({{0, 0}, {5000, 0}, {5000, 3000}, {0, 3000}}));
    for (const QJsonObject &marker : walls.mid(1))
        for (const QPointF &p : polygonOf(marker))
            EXPECT_TRUE(p.x() <= 5000 + 1e-9 && p.x() >= 4000) << p.x(); // against the east wall
    const QList<QJsonObject> route
        = entitiesOf(doc, QStringLiteral("LWPOLYLINE"), QStringLiteral("TUYAUTERIE"));
    ASSERT_EQ(route.size(), 1);
    EXPECT_EQ(polygonOf(route[0]).first(), QPointF(800, 2800));
    EXPECT_EQ(polygonOf(route[0]).last(), QPointF(4200, 600));

    // Every label as a text entity of its own, accents and quotes included.
    QStringList texts;
    for (const QJsonObject &t : entitiesOf(doc, QStringLiteral("TEXT"), QStringLiteral("TEXTES")))
        texts.append(t[QStringLiteral("text")].toString());
    for (const SupportPlacement &s : planSupports())
        EXPECT_TRUE(texts.contains(s.label)) << s.label.toStdString();
    for (int n = 1; n <= planSupports().size(); ++n)
        EXPECT_TRUE(texts.contains(QString::number(n))) << n;
}

TEST_F(PlanDxf, EmptyRoomsAndBlankLabelsStayValid)
{
    const Room room(QStringLiteral("r"), QStringLiteral("p"), QString(), 1, 1, 1);
    SupportPlacement blank = floorPlate(QStringLiteral("  \n "), 0.5, 0.5, 0, 4, 12);
    for (const QList<SupportPlacement> &supports : {QList<SupportPlacement>(), {blank}}) {
        SCOPED_TRACE(supports.size());
        const QJsonArray read = readBack({room}, supports);
        ASSERT_EQ(read.size(), 1);
        const QJsonObject doc = read[0].toObject();
        EXPECT_EQ(doc[QStringLiteral("errors")].toArray(), QJsonArray());
        EXPECT_EQ(doc[QStringLiteral("fixes")].toInt(), 0);
        QStringList texts;
        for (const QJsonObject &t :
             entitiesOf(doc, QStringLiteral("TEXT"), QStringLiteral("TEXTES")))
            texts.append(t[QStringLiteral("text")].toString());
        EXPECT_EQ(texts, supports.isEmpty() ? QStringList() : QStringList{QStringLiteral("1")});
    }
}

struct Frame
{
    QString name;
    Room room;
};

QList<Frame> everyFrame(double length, double width)
{
    QList<Frame> frames;
    for (const OriginCorner corner : allOriginCorners())
        for (const bool swap : {false, true})
            frames.append({QString::fromLatin1(namesOf(corner).name)
                               + (swap ? QStringLiteral(" swapped") : QString()),
                           Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Salle"),
                                length, width, 3000, corner, swap)});
    return frames;
}

// Whether the survey frame is the plan's mirror image, computed here from the room's own
// transformation rather than from its corner and swap.
bool mirrored(const Room &room)
{
    const QPointF o = room.toSurvey(0, 0);
    const QPointF ex = room.toSurvey(1, 0) - o;
    const QPointF ey = room.toSurvey(0, 1) - o;
    return ex.x() * ey.y() - ex.y() * ey.x() < 0;
}

// Survey coordinates of a drawing point as the drawing's note says to read them, or the point
// itself when there is no note. Fails the test when a note is there but unreadable.
QPointF surveyReading(const QJsonObject &doc, QPointF drawing, bool *hasNote)
{
    static const QRegularExpression reading(
        QStringLiteral("X relevé = (-?)([xy]) du dessin, Y relevé = (-?)([xy]) du dessin"));
    *hasNote = false;
    for (const QJsonObject &t : entitiesOf(doc, QStringLiteral("TEXT"), QStringLiteral("TEXTES"))) {
        const QRegularExpressionMatch m = reading.match(t[QStringLiteral("text")].toString());
        if (!m.hasMatch())
            continue;
        *hasNote = true;
        auto axis = [&](int sign, int letter) {
            const double v = m.captured(letter) == QLatin1String("x") ? drawing.x() : drawing.y();
            return m.captured(sign).isEmpty() ? v : -v;
        };
        return {axis(1, 2), axis(3, 4)};
    }
    return drawing;
}

// For every origin corner, with and without exchanged axes: each floor plate's outline, read as
// the drawing says (its note when the survey frame is a mirror image of the plan), is centred on
// its survey coordinates, keeps its size, and holds its holes with their radius.
TEST_F(PlanDxf, FloorPlatesSitAtTheirSurveyCoordinates)
{
    const QList<Frame> frames = everyFrame(5000, 3000);
    QList<Room> rooms;
    for (const Frame &f : frames)
        rooms.append(f.room);
    const QList<SupportPlacement> supports = planSupports();
    const QJsonArray read = readBack(rooms, supports);
    ASSERT_EQ(read.size(), rooms.size());
    for (int r = 0; r < rooms.size(); ++r) {
        SCOPED_TRACE(frames[r].name.toStdString());
        const QJsonObject doc = read[r].toObject();
        EXPECT_EQ(doc[QStringLiteral("errors")].toArray(), QJsonArray());
        bool hasNote = false;
        surveyReading(doc, {}, &hasNote);
        EXPECT_EQ(hasNote, mirrored(rooms[r]));
        const QList<QJsonObject> plates
            = entitiesOf(doc, QStringLiteral("LWPOLYLINE"), QStringLiteral("SOL"));
        const QList<QJsonObject> holes
            = entitiesOf(doc, QStringLiteral("CIRCLE"), QStringLiteral("SOL"));
        int plate = 0;
        int holesSeen = 0;
        for (const SupportPlacement &s : supports) {
            if (s.surface != MountSurface::floor)
                continue;
            SCOPED_TRACE(s.label.toStdString());
            ASSERT_LT(plate, plates.size());
            const QPolygonF outline = polygonOf(plates[plate++]);
            ASSERT_EQ(outline.size(), 4);
            const QPointF survey = rooms[r].toSurvey(s.xMm, s.yMm);
            const QPointF read = surveyReading(doc, centreOf(outline), &hasNote);
            EXPECT_NEAR(read.x(), survey.x(), 0.01);
            EXPECT_NEAR(read.y(), survey.y(), 0.01);
            EXPECT_NEAR(QLineF(outline[0], outline[1]).length(), s.plateLengthMm, 1e-6);
            EXPECT_NEAR(QLineF(outline[1], outline[2]).length(), s.plateWidthMm, 1e-6);
            int inside = 0;
            for (const QJsonObject &hole : holes) {
                if (!outline.containsPoint(pointOf(hole[QStringLiteral("center")]),
                                           Qt::OddEvenFill))
                    continue;
                ++inside;
                EXPECT_DOUBLE_EQ(hole[QStringLiteral("radius")].toDouble(), s.holeDiameterMm / 2);
            }
            EXPECT_EQ(inside, s.holeCount);
            holesSeen += inside;
        }
        EXPECT_EQ(plate, plates.size());
        EXPECT_EQ(holesSeen, holes.size());
    }
}

// Every text is left-justified on its baseline (no alignment point a reader may ignore); laid out
// by ezdxf with a real font, no label runs over its support's number, whichever side of the room
// the support is on, and every label reads from left to right.
TEST_F(PlanDxf, TextsStartWhereEveryReaderPutsThem)
{
    QList<SupportPlacement> supports = planSupports();
    for (const MountSurface wall :
         {MountSurface::xMin, MountSurface::yMin, MountSurface::yMax, MountSurface::xMax}) {
        SupportPlacement s = supports[1];
        s.surface = wall;
        s.label = QStringLiteral("Console WWW MMM 12");
        s.xMm = 2600;
        s.yMm = 1500;
        supports.append(s);
    }
    const QList<Frame> frames = everyFrame(5000, 3000);
    QList<Room> rooms;
    for (const Frame &f : frames)
        rooms.append(f.room);
    const QJsonArray read = readBack(rooms, supports);
    ASSERT_EQ(read.size(), rooms.size());
    for (int r = 0; r < rooms.size(); ++r) {
        SCOPED_TRACE(frames[r].name.toStdString());
        const QJsonObject doc = read[r].toObject();
        QList<QJsonObject> texts;
        for (const QJsonValue &v : doc[QStringLiteral("entities")].toArray())
            if (v.toObject()[QStringLiteral("type")].toString() == QLatin1String("TEXT"))
                texts.append(v.toObject());
        for (const QJsonObject &t : texts) {
            SCOPED_TRACE(t[QStringLiteral("text")].toString().toStdString());
            EXPECT_EQ(t[QStringLiteral("halign")].toInt(), 0);
            EXPECT_EQ(t[QStringLiteral("valign")].toInt(), 0);
            EXPECT_FALSE(t[QStringLiteral("alignPoint")].toBool());
        }
        const QList<QJsonObject> labels
            = entitiesOf(doc, QStringLiteral("TEXT"), QStringLiteral("TEXTES"));
        auto boxOf = [](const QJsonObject &t) {
            const QJsonArray b = t[QStringLiteral("box")].toArray();
            return QRectF(QPointF(b[0].toDouble(), b[1].toDouble()),
                          QPointF(b[2].toDouble(), b[3].toDouble()));
        };
        for (int i = 0; i < supports.size(); ++i) {
            const QString number = QString::number(i + 1);
            for (int k = 0; k + 1 < labels.size(); ++k) {
                if (labels[k][QStringLiteral("text")].toString() != number
                    || labels[k + 1][QStringLiteral("text")].toString() != supports[i].label)
                    continue;
                SCOPED_TRACE(supports[i].label.toStdString());
                EXPECT_FALSE(boxOf(labels[k]).intersects(boxOf(labels[k + 1])))
                    << "number " << number.toStdString();
                EXPECT_EQ(labels[k + 1][QStringLiteral("rotation")].toDouble(), 0);
                break;
            }
        }
    }
}

// The room's plan turned a quarter clockwise and described from the same physical corner with
// the other axis convention: its survey coordinates are those of the original description.
struct Described
{
    Room room;
    QList<SupportPlacement> supports;
};

Described turnedDescription(const Room &room, const QList<SupportPlacement> &supports)
{
    const double L = room.lengthMm;
    auto turn = [L](QPointF p) {
        return QPointF(p.y(), L - p.x());
    };
    const QPointF origin = turn(room.fromSurvey(0, 0));
    const bool right = origin.x() > room.widthMm / 2;
    const bool top = origin.y() > L / 2;
    const OriginCorner corner = right ? (top ? OriginCorner::topRight : OriginCorner::bottomRight)
                                      : (top ? OriginCorner::topLeft : OriginCorner::bottomLeft);
    Described out{Room(room.id, room.projectId, room.name, room.widthMm, L, room.heightMm, corner,
                       !room.swapXY),
                  {}};
    for (SupportPlacement s : supports) {
        const QPointF p = turn({s.xMm, s.yMm});
        s.xMm = p.x();
        s.yMm = p.y();
        // A plate on the floor or the ceiling turns with the plan; one on a wall is turned in the
        // wall's own plane, which the description does not change.
        if (s.surface == MountSurface::floor || s.surface == MountSurface::ceiling)
            s.rotationDeg -= 90;
        switch (s.surface) {
        case MountSurface::xMin:
            s.surface = MountSurface::yMax;
            break;
        case MountSurface::xMax:
            s.surface = MountSurface::yMin;
            break;
        case MountSurface::yMin:
            s.surface = MountSurface::xMin;
            break;
        case MountSurface::yMax:
            s.surface = MountSurface::xMax;
            break;
        default:
            break;
        }
        out.supports.append(s);
    }
    return out;
}

// The points of the supports (not the dimensions and texts, which are laid out along the sheet,
// nor the room outline, whose first corner depends on the description), in drawing order.
QList<QPointF> supportPoints(const QJsonObject &doc)
{
    QList<QPointF> points;
    bool outline = true;
    for (const QJsonValue &v : doc[QStringLiteral("entities")].toArray()) {
        const QJsonObject e = v.toObject();
        const QString layer = e[QStringLiteral("layer")].toString();
        if (layer != QLatin1String("MURS") && layer != QLatin1String("SOL")
            && layer != QLatin1String("PLAFOND"))
            continue;
        if (layer == QLatin1String("MURS") && std::exchange(outline, false))
            continue;
        if (e.contains(QStringLiteral("center")))
            points.append(pointOf(e[QStringLiteral("center")]));
        for (const QJsonValue &p : e[QStringLiteral("points")].toArray())
            points.append(pointOf(p));
    }
    return points;
}

// The quarter turn about the origin that takes every point of from onto to, if there is one; in
// any order, each point of from onto some point of to.
std::optional<int> quarterTurnBetween(const QList<QPointF> &from, const QList<QPointF> &to,
                                      bool anyOrder = false)
{
    if (from.size() != to.size() || from.isEmpty())
        return std::nullopt;
    for (int quarter = 0; quarter < 4; ++quarter) {
        bool all = true;
        for (int i = 0; i < from.size() && all; ++i) {
            QPointF p = from[i];
            for (int q = 0; q < quarter; ++q)
                p = QPointF(-p.y(), p.x());
            if (anyOrder)
                all = std::any_of(to.cbegin(), to.cend(),
                                  [p](QPointF t) { return QLineF(p, t).length() < 1e-6; });
            else
                all = QLineF(p, to[i]).length() < 1e-6;
        }
        if (all)
            return quarter;
    }
    return std::nullopt;
}

// The same physical room, its survey origin and axes where the surveyor put them, described once
// without and once with swapped axes (and the reverse), gives two drawings that differ by a
// rotation about the survey origin, never a mirror; and each drawing is its plan turned about
// the survey origin, as the report's top view shows it.
TEST_F(PlanDxf, TheSameRoomDescribedEitherWayDiffersOnlyByRotation)
{
    QList<SupportPlacement> supports = planSupports();
    supports.removeIf([](const SupportPlacement &s) { return s.isPipeSaddle(); });
    QList<Room> rooms;
    QList<QList<SupportPlacement>> supportSets;
    QStringList names;
    for (const Frame &f : everyFrame(5000, 3000)) {
        const Described turned = turnedDescription(f.room, supports);
        for (int i = 0; i < supports.size(); ++i) {
            const QPointF a = f.room.toSurvey(supports[i].xMm, supports[i].yMm);
            const QPointF b = turned.room.toSurvey(turned.supports[i].xMm, turned.supports[i].yMm);
            ASSERT_NEAR(QLineF(a, b).length(), 0, 1e-9) << f.name.toStdString();
        }
        rooms << f.room << turned.room;
        supportSets << supports << turned.supports;
        names << f.name;
    }
    QStringList files;
    for (int i = 0; i < rooms.size(); ++i) {
        files.append(dir.filePath(QStringLiteral("same%1.dxf").arg(i)));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(exports::planDxf(rooms[i], supportSets[i], palette, PipeRouteMode::ninety));
    }
    QString error;
    const std::optional<QJsonArray> read
        = runReader(*python, QStringLiteral("read_dxf.py"), files, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->size(), rooms.size());
    for (int i = 0; i < rooms.size(); i += 2) {
        SCOPED_TRACE(names[i / 2].toStdString());
        const QList<QPointF> first = supportPoints((*read)[i].toObject());
        const QList<QPointF> second = supportPoints((*read)[i + 1].toObject());
        EXPECT_TRUE(quarterTurnBetween(first, second).has_value());
        // Each room outline against its own plan, shifted so the survey origin is at (0, 0).
        for (int k : {i, i + 1}) {
            const Room &room = rooms[k];
            const QPointF origin = room.fromSurvey(0, 0);
            const QList<QPointF> plan = {QPointF(0, 0) - origin, QPointF(room.lengthMm, 0) - origin,
                                         QPointF(room.lengthMm, room.widthMm) - origin,
                                         QPointF(0, room.widthMm) - origin};
            const QList<QJsonObject> walls = entitiesOf(
                (*read)[k].toObject(), QStringLiteral("LWPOLYLINE"), QStringLiteral("MURS"));
            ASSERT_FALSE(walls.isEmpty());
            EXPECT_TRUE(quarterTurnBetween(plan, polygonOf(walls[0]), true))
                << (room.swapXY ? "swapped" : "not swapped");
        }
    }
}

TEST(PlanDxfGeometry, TextIsOneLineInTheCodePage)
{
    EXPECT_EQ(exports::DxfWriter::encodeText(QStringLiteral("Ligne 1\nLigne 2\r\t")),
              QByteArray("Ligne 1 Ligne 2  "));
    EXPECT_EQ(exports::DxfWriter::encodeText(QStringLiteral("Réserve Ø 12 € Łódź 😀")),
              QByteArray("R\xE9serve \xD8 12 \x80 \\U+0141\xF3"
                         "d\\U+017A \\U+FFFD"));
}

} // namespace
} // namespace tavolune
