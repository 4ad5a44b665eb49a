// The plan read by a third-party DXF reader (ezdxf): the document loads and passes its audit, and
// what a CAD user measures on it is what the report says: survey coordinates in millimetres from
// the chosen origin, plates of their size with their holes, the labels as text.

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
#include <QTemporaryDir>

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

    const QJsonObject layers = doc[QStringLiteral("layers")].toObject();
    const QList<std::pair<QString, QRgb>> expected = {
        {QStringLiteral("SOL"), 0x123456},     {QStringLiteral("MURS"), 0x79ADE1},
        {QStringLiteral("PLAFOND"), 0xB59BE0}, {QStringLiteral("TUYAUTERIE"), 0x179AAB},
        {QStringLiteral("COTES"), 0x40566B},   {QStringLiteral("TEXTES"), 0x172C3C},
    };
    for (const auto &[name, rgb] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(layers.contains(name));
        const QJsonArray color = layers[name].toObject()[QStringLiteral("rgb")].toArray();
        ASSERT_EQ(color.size(), 3);
        EXPECT_EQ(qRgb(color[0].toInt(), color[1].toInt(), color[2].toInt()) & 0xffffff, rgb);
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

// For every origin corner, with and without exchanged axes: each floor plate's outline is centred
// on its survey coordinates, keeps its size, and holds its holes with their radius.
TEST_F(PlanDxf, FloorPlatesSitAtTheirSurveyCoordinates)
{
    QList<Room> rooms;
    QStringList names;
    for (const OriginCorner corner : allOriginCorners())
        for (const bool swap : {false, true}) {
            rooms.append(Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Salle"),
                              5000, 3000, 3000, corner, swap));
            names.append(QString::fromLatin1(namesOf(corner).name)
                         + (swap ? QStringLiteral(" swapped") : QString()));
        }
    const QList<SupportPlacement> supports = planSupports();
    const QJsonArray read = readBack(rooms, supports);
    ASSERT_EQ(read.size(), rooms.size());
    for (int r = 0; r < rooms.size(); ++r) {
        SCOPED_TRACE(names[r].toStdString());
        const QJsonObject doc = read[r].toObject();
        EXPECT_EQ(doc[QStringLiteral("errors")].toArray(), QJsonArray());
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
            EXPECT_NEAR(centreOf(outline).x(), survey.x(), 0.01);
            EXPECT_NEAR(centreOf(outline).y(), survey.y(), 0.01);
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
