// Crowded figures: the overview stays, detail sheets show every support readably.

#include "services/report/figure_details.h"
#include "services/report/figure_overlap.h"
#include "services/report/figure_scene.h"
#include "services/report/plan_figure.h"
#include "services/report/report_document.h"
#include "services/report/report_fonts.h"
#include "services/report/report_layout.h"
#include "tests/report/report_fixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavolune {
namespace {

using namespace testing;
using report::FigureModel;
using report::FigurePrimitive;
using Kind = report::FigurePrimitive::Kind;

Project project()
{
    Project p;
    p.id = QStringLiteral("p");
    p.name = QStringLiteral("Atelier A");
    p.author = QStringLiteral("Camille Martin");
    return p;
}

// Builds a room 8000 mm long, 6000 mm wide and 3500 mm high; `corner` and `swap` pass straight
// through, so the origin corner and the axis exchange can be varied while the size stays the same.
Room bigRoom(OriginCorner corner = OriginCorner::bottomLeft, bool swap = false)
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Local 01"), 8000, 6000,
                3500, corner, swap);
}

// Supports spread at random over the room's six surfaces (a quarter of them pipe saddles on
// the floor), or gathered in a few tight clusters, some at the very same spot.
QList<SupportPlacement> randomSupports(const Room &room, int count, quint32 seed, bool clustered)
{
    // The generator is seeded, so one seed always yields the same supports and therefore the same
    // layout; the tests that compare pages or count sheets depend on this.
    QRandomGenerator random(seed);
    const QList<MountSurface> &surfaces = allMountSurfaces();
    // Cluster centres in millimetres, all inside the 8000 × 6000 floor; support i goes to
    // centres[i % 4], so the four clusters fill in turn.
    const QList<QPointF> centres = {{1200, 1000}, {6500, 4800}, {4000, 3000}, {7600, 400}};
    QList<SupportPlacement> supports;
    for (int i = 0; i < count; ++i) {
        // The surface is drawn first, so each support consumes the same random numbers whether
        // clustered or spread; only how they are used differs.
        const MountSurface surface = surfaces[random.bounded(int(surfaces.size()))];
        double x = random.bounded(room.lengthMm);
        double y = random.bounded(room.widthMm);
        if (clustered) {
            const QPointF c = centres[i % centres.size()];
            // Roughly normal, 300 mm wide; every tenth exactly on the centre.
            auto spread = [&] {
                // The sum of three uniform draws minus 1.5 lies in [-1.5, 1.5], so offsets stay
                // within ±900 mm and pile up near zero.
                return (random.generateDouble() + random.generateDouble() + random.generateDouble()
                        - 1.5)
                       * 600;
            };
            // Because i % 4 picks the centre, the exact hits at i = 0, 10, 20, 30… fall only on
            // centres 0 and 2 (10 % 4 = 2), which gives those two spots true duplicates. The clamp
            // keeps spread points inside the room: from centre (7600, 400), an offset of -800 in y
            // lands on 0.
            x = std::clamp(c.x() + (i % 10 == 0 ? 0 : spread()), 0.0, room.lengthMm);
            y = std::clamp(c.y() + (i % 10 == 0 ? 0 : spread()), 0.0, room.widthMm);
        }
        // Clustered supports keep this random height and are not snapped to their surface; only
        // the spread case below puts each one on the plane of its surface.
        double z = random.bounded(room.heightMm);
        // Snaps the single coordinate that the surface fixes, e.g. a ceiling plate gets z = 3500
        // and an xMax plate gets x = 8000, and leaves the other two random.
        if (!clustered) {
            switch (surface) {
            case MountSurface::floor:
                z = 0;
                break;
            case MountSurface::ceiling:
                z = room.heightMm;
                break;
            case MountSurface::xMin:
                x = 0;
                break;
            case MountSurface::xMax:
                x = room.lengthMm;
                break;
            case MountSurface::yMin:
                y = 0;
                break;
            case MountSurface::yMax:
                y = room.widthMm;
                break;
            }
        }
        // Indices 0, 4, 8… become pipe saddles at height 0 whatever surface was drawn, and the
        // rest become plates on that surface. Names count from 1, so S1, P2, P3, P4, S5 and so on.
        SupportPlacement s = i % 4 == 0 ? pipeSaddle(QStringLiteral("S%1").arg(i + 1), x, y, 0, i)
                                        : plate(QStringLiteral("P%1").arg(i + 1), surface, x, y, z);
        // Rotations are multiples of 15°, from 0 to 345.
        s.rotationDeg = 15 * random.bounded(24);
        supports.append(s);
    }
    return supports;
}

// Runs the full report layout for a room and its supports; `details` switches detail sheets on or
// off, so a test can lay out the same input both ways and compare.
std::shared_ptr<const report::ReportLayout>
layoutOf(const Room &room, const QList<SupportPlacement> &supports, bool details = true)
{
    // Fonts are loaded once, on the first call, and shared by every later layout in the test run.
    static const report::ReportFonts fonts = report::ReportFonts::load({});
    // The input holds raw pointers, so the project, room and supports must stay alive through
    // `layoutReport`; the local project does, because it lives until this function returns.
    const Project p = project();
    report::ReportInput input;
    input.project = &p;
    input.room = &room;
    input.supports = &supports;
    // A fixed date keeps the printed pages identical from run to run, so dumps can be compared.
    input.today = QDate(2025, 3, 5);
    input.detailSheets = details;
    return std::make_shared<const report::ReportLayout>(report::layoutReport(input, fonts));
}

// Everything a page holds, as text: two layouts that print the same compare equal.
QString pageDump(const report::ReportPage &page)
{
    // Writes each element kind as one line per element with a letter prefix and coordinates to
    // three decimals; figures include their full SVG. Two dumps are equal only if every element of
    // every kind matches in order.
    QStringList out;
    for (const report::PageText &t : page.texts)
        out << QStringLiteral("T %1 %2 %3 %4 %5")
                   .arg(t.baseline.x(), 0, 'f', 3)
                   .arg(t.baseline.y(), 0, 'f', 3)
                   .arg(t.style.size)
                   .arg(t.style.bold)
                   .arg(t.text);
    for (const report::PageBox &b : page.boxes)
        out << QStringLiteral("B %1 %2 %3 %4 %5")
                   .arg(b.rect.x(), 0, 'f', 3)
                   .arg(b.rect.y(), 0, 'f', 3)
                   .arg(b.rect.width(), 0, 'f', 3)
                   .arg(b.rect.height(), 0, 'f', 3)
                   .arg(b.fill.name());
    for (const report::PageFigure &f : page.figures)
        out << QStringLiteral("F %1 %2 %3 %4 ")
                       .arg(f.box.x(), 0, 'f', 3)
                       .arg(f.box.y(), 0, 'f', 3)
                       .arg(f.box.width(), 0, 'f', 3)
                       .arg(f.box.height(), 0, 'f', 3)
                   + report::figureToSvg(*f.figure);
    for (const report::PlacedBlock &b : page.blocks)
        out << QStringLiteral("K %1 %2 %3 %4")
                   .arg(int(b.kind))
                   .arg(b.supportNumber)
                   .arg(b.rect.y(), 0, 'f', 3)
                   .arg(b.rect.height(), 0, 'f', 3);
    return out.join(QLatin1Char('\n'));
}

// The report's figures in page order: for each of the two views, its overview and its sheets.
struct View
{
    // The figure that is drawn unclipped.
    report::PageFigure overview;
    // Clipped figures that follow the overview in page order.
    QList<report::PageFigure> sheets;
};

QList<View> viewsOf(const report::ReportLayout &layout)
{
    // An empty clip marks an overview and starts a new View; every clipped figure joins the latest
    // one. This relies on the first figure of the report being unclipped, since `views.last()`
    // needs a View to exist.
    QList<View> views;
    for (const report::ReportPage &page : layout.pages)
        for (const report::PageFigure &f : page.figures) {
            if (f.figure->clip.isEmpty())
                views.append(View{f, {}});
            else
                views.last().sheets.append(f);
        }
    return views;
}

QList<int> markerNumbers(const FigureModel &figure)
{
    // Only circles with a positive marker count, so the origin dot and other circles are left out.
    QList<int> numbers;
    for (const FigurePrimitive &p : figure.items)
        if (p.kind == Kind::circle && p.marker > 0)
            numbers.append(p.marker);
    return numbers;
}

// With few or well spread supports, turning detail sheets on must change nothing: the same page
// count and, page by page, the same dump.
TEST(CrowdedFigures, ARoomWhereNothingOverlapsKeepsTodaysPages)
{
    const Room demo = demoRoom();
    const QList<SupportPlacement> few = demoSupports();
    const Room room = bigRoom();
    const QList<SupportPlacement> spread = randomSupports(room, 8, 3, false);
    // Each pair holds a room and its supports, so one loop body covers both the demo room and the
    // 8-support random room.
    for (const auto &[r, supports] : {std::pair(demo, few), std::pair(room, spread)}) {
        const auto today = layoutOf(r, supports, false);
        const auto now = layoutOf(r, supports, true);
        ASSERT_EQ(now->pages.size(), today->pages.size());
        for (int p = 0; p < now->pages.size(); ++p)
            EXPECT_EQ(pageDump(now->pages[p]), pageDump(today->pages[p])) << "page " << p + 1;
        // Both views are the figures as they were drawn before, with nothing hiding a label.
        const QList<View> views = viewsOf(*now);
        // One top view and one perspective; the top view's overview must match a plain
        // `planFigure` of the same input exactly.
        ASSERT_EQ(views.size(), 2);
        EXPECT_TRUE(views[0].sheets.isEmpty());
        EXPECT_EQ(report::figureToSvg(*views[0].overview.figure),
                  report::figureToSvg(
                      report::planFigure(r, supports, SurfacePalette(), PipeRouteMode::ninety)));
    }

    // The comparison has teeth: a crowded room gets more.
    const QList<SupportPlacement> crowd = randomSupports(room, 150, 11, false);
    // 150 spread supports in the same room must add pages once sheets are on; this shows the
    // equality above is not trivially true.
    EXPECT_GT(layoutOf(room, crowd)->pages.size(), layoutOf(room, crowd, false)->pages.size());
}

// The region a text takes in the report's own face, measured as the layout measures it.
QRectF measuredBox(report::TextMeasurer &measure, const FigurePrimitive &t)
{
    // Builds a regular (not bold) style at the primitive's font size, so the text is measured
    // exactly as the layout measures it.
    const report::TextStyle s{double(t.fontSize), false, 0xff000000, 0};
    const double w = measure.width(t.text, s);
    const double ascent = measure.ascent(s);
    // The descent is taken as the line height minus the ascent, so the box includes the whole line
    // spacing below the baseline.
    const double descent = measure.lineHeight(s) - ascent;
    // A centred text spans w/2 on each side of its point; otherwise its point is the left end.
    const double left = t.centred ? t.center.x() - w / 2 : t.center.x();
    QRectF box(QPointF(left, t.center.y() - ascent), QPointF(left + w, t.center.y() + descent));
    // Turns the box about the text's rotation centre; `mapRect` returns the axis-aligned bounds of
    // the turned box, so a -90° text becomes a tall, narrow region.
    if (t.rotated) {
        QTransform turn;
        turn.translate(t.rotationCenter.x(), t.rotationCenter.y());
        turn.rotate(t.rotationDeg);
        turn.translate(-t.rotationCenter.x(), -t.rotationCenter.y());
        box = turn.mapRect(box);
    }
    return box;
}

double gapBetween(const QRectF &a, const QRectF &b)
{
    // Separation along each axis, or 0 where the boxes overlap along that axis.
    const double dx = std::max({a.left() - b.right(), b.left() - a.right(), 0.0});
    const double dy = std::max({a.top() - b.bottom(), b.top() - a.bottom(), 0.0});
    // Returns the distance between the nearest edges or corners, or -1 when the boxes overlap or
    // touch in both axes. For example, a.right = 10, b.left = 13 with overlapping heights gives dx
    // = 3, dy = 0, so the gap is 3; edges that merely touch give -1.
    return dx > 0 || dy > 0 ? std::hypot(dx, dy) : -1;
}

// Every pair of a sheet's labels, told apart in full: discs with their rings, texts with the
// face's whole ascent and descent. Answers a description of the first pair that meets.
QString firstClash(report::TextMeasurer &measure, const FigureModel &sheet)
{
    // One label as the clash test sees it: a marker disc or a text, with the marker it belongs to
    // (0 for plain texts) and its region.
    struct Label
    {
        int marker;
        bool disc;
        QPointF centre;
        QRectF box;
    };
    QList<Label> labels;
    for (const FigurePrimitive &p : sheet.items) {
        // Each disc is taken as radius 11.25 (a 22.5 square) so that its ring is included; every
        // text becomes its measured box.
        if (p.kind == Kind::circle && p.marker > 0)
            labels.append({p.marker, true, p.center,
                           QRectF(p.center - QPointF(11.25, 11.25), QSizeF(22.5, 22.5))});
        else if (p.kind == Kind::text)
            labels.append({p.marker, false, p.center, measuredBox(measure, p)});
    }
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j) {
            const Label &a = labels[i];
            const Label &b = labels[j];
            // A marker's own number sits inside its disc, so that one pair is exempt; all other
            // pairs must stay apart.
            if (a.marker > 0 && a.marker == b.marker)
                continue; // a disc and its own number
            bool meet = false;
            // Two discs of radius 11.25 meet when their centres are less than 22.5 apart.
            if (a.disc && b.disc)
                meet = std::hypot(a.centre.x() - b.centre.x(), a.centre.y() - b.centre.y()) < 22.5;
            else if (a.disc || b.disc) {
                const Label &disc = a.disc ? a : b;
                const QRectF box = a.disc ? b.box : a.box;
                // Clamped distance from the disc centre to the box along each axis; it is 0 when
                // the centre lies within the box's span on that axis.
                const double dx
                    = std::max({box.left() - disc.centre.x(), 0.0, disc.centre.x() - box.right()});
                const double dy
                    = std::max({box.top() - disc.centre.y(), 0.0, disc.centre.y() - box.bottom()});
                meet = std::hypot(dx, dy) < 11.25;
            } else {
                // Two texts meet when their boxes overlap or touch.
                meet = gapBetween(a.box, b.box) < 0;
            }
            // Reports the indices in label order, which follows the items' drawing order, along
            // with both markers.
            if (meet)
                return QStringLiteral("labels %1 and %2 (markers %3, %4)")
                    .arg(i)
                    .arg(j)
                    .arg(a.marker)
                    .arg(b.marker);
        }
    // An empty string means no pair meets.
    return QString();
}

TEST(CrowdedFigures, EverySupportReadableOnExactlyOneSheet)
{
    const report::ReportFonts fonts = report::ReportFonts::load({});
    report::TextMeasurer measure(fonts);
    // Spread and clustered supports at 20, 150 and 500, with different origin corners and one axis
    // swap, all from seed 42.
    const struct
    {
        const char *name;
        int count;
        bool clustered;
        OriginCorner corner;
        bool swap;
    } cases[] = {
        {"20 spread", 20, false, OriginCorner::bottomLeft, false},
        {"150 spread", 150, false, OriginCorner::bottomLeft, false},
        {"500 spread", 500, false, OriginCorner::topRight, true},
        {"150 clustered", 150, true, OriginCorner::bottomLeft, false},
        {"500 clustered", 500, true, OriginCorner::bottomRight, false},
    };
    // Adapts the measurer to the width callback that `figureOverlaps` takes.
    const report::TextWidth width = [&](const QString &t, double size) {
        return measure.width(t, {size, false, 0xff000000, 0});
    };
    // When this environment variable names a directory, each case's PDF is written there for
    // inspection.
    const QString shots = qEnvironmentVariable("TAVOLUNE_SHOTS_DIR");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Room room = bigRoom(c.corner, c.swap);
        const QList<SupportPlacement> supports = randomSupports(room, c.count, 42, c.clustered);
        const auto layout = layoutOf(room, supports);
        const QList<View> views = viewsOf(*layout);
        ASSERT_EQ(views.size(), 2);
        for (int v = 0; v < views.size(); ++v) {
            SCOPED_TRACE(v == 0 ? "top view" : "perspective");
            const View &view = views[v];
            // The overview keeps every support's number, crowded or not.
            QList<int> overview = markerNumbers(*view.overview.figure);
            std::sort(overview.begin(), overview.end());
            ASSERT_EQ(overview.size(), c.count);
            EXPECT_EQ(overview.last(), c.count);

            // Indexed by support number from 1 to count; slot 0 stays unused.
            QList<int> seen(c.count + 1, 0);
            // With no sheets, each support's number is counted from the overview; when sheets
            // exist, only sheet markers are counted.
            if (view.sheets.isEmpty()) {
                // Uncrowded: the overview itself is readable.
                EXPECT_TRUE(report::figureOverlaps(*view.overview.figure, width, 1).isEmpty());
                for (int n : overview)
                    ++seen[n];
            }
            QList<const report::PageFigure *> all{&view.overview};
            for (const report::PageFigure &sheet : view.sheets)
                all.append(&sheet);
            for (const report::PageFigure *f : all) {
                // The figure is scaled by the smaller of the box-to-figure ratios, keeping its
                // aspect, so this is the printed scale; each text must print at 6 pt or more.
                const double scale = std::min(f->box.width() / f->figure->width,
                                              f->box.height() / f->figure->height);
                for (const FigurePrimitive &p : f->figure->items) {
                    if (p.kind == Kind::text) {
                        EXPECT_GE(p.fontSize * scale, 6 - 1e-9) << qPrintable(p.text);
                    }
                }
            }
            for (const report::PageFigure &sheet : view.sheets) {
                const FigureModel &figure = *sheet.figure;
                // Drawn at its own size, one figure unit to the point.
                EXPECT_NEAR(sheet.box.width(), figure.width, 1e-9);
                EXPECT_NEAR(sheet.box.height(), figure.height, 1e-9);
                const QString clash = firstClash(measure, figure);
                EXPECT_TRUE(clash.isEmpty()) << qPrintable(clash);
                // No overlap tolerance argument is passed here, unlike the uncrowded overview
                // above.
                EXPECT_TRUE(report::figureOverlaps(figure, width).isEmpty());
                // Items before `clippedItems` are the part cut to the window; the ones from there
                // on are drawn unclipped, and leaders are recognised among them by their 0.8
                // stroke.
                for (int i = figure.clippedItems; i < figure.items.size(); ++i) {
                    const FigurePrimitive &p = figure.items[i];
                    // Every marker close to its plate: a leader of at most 64 points.
                    if (p.kind == Kind::line && p.strokeWidth == 0.8) {
                        EXPECT_LE(QLineF(p.points[0], p.points[1]).length(), 64 + 1e-9);
                    }
                }
                // Every marker disc on every sheet adds to its support's count.
                for (const FigurePrimitive &p : figure.items) {
                    if (p.kind == Kind::circle && p.marker > 0) {
                        ++seen[p.marker];
                        // Whole, inside the window the drawing is cut to.
                        EXPECT_TRUE(figure.clip.contains(
                            QRectF(p.center - QPointF(11.25, 11.25), QSizeF(22.5, 22.5))));
                    }
                }
            }
            // Exactly 1: every support appears, and only once, whether on the overview of an
            // uncrowded view or across its sheets.
            for (int n = 1; n <= c.count; ++n)
                EXPECT_EQ(seen[n], 1) << "support " << n;
            // From 150 supports upward the room is crowded enough that each view must split into
            // sheets.
            if (c.count >= 150) {
                EXPECT_FALSE(view.sheets.isEmpty());
            }
        }
        // Texts of the pages themselves, sheet titles and captions included.
        for (const report::ReportPage &page : layout->pages)
            for (const report::PageText &t : page.texts)
                EXPECT_GE(t.style.size, 6);
        if (!shots.isEmpty()) {
            // The file name comes from the case name with spaces turned to underscores, e.g. "150
            // clustered" gives report_150_clustered.pdf.
            QFile file(QDir(shots).filePath(
                QStringLiteral("report_%1.pdf")
                    .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(report::writeReportPdf(*layout));
        }
    }
}

// Each case draws a few primitives and states whether `figureOverlaps`, using the estimated text
// width, must find a hidden label.
TEST(CrowdedFigures, DetectorFindsWhatHidesALabel)
{
    const QColor ring(0xe9, 0xa3, 0x5c);
    const QColor ink(0x40, 0x56, 0x6b);
    const struct
    {
        const char *name;
        std::function<void(FigureModel &)> draw;
        bool overlaps;
    } cases[] = {
        {"markers 25 apart",
         [&](FigureModel &f) {
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
             // Centres 25 apart are expected to be clear.
             f.addMarker({125, 100}, ring, QStringLiteral("2"));
         },
         false},
        {"markers 18 apart",
         [&](FigureModel &f) {
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
             // 12 and 12 apart make √288 ≈ 16.97 between centres, which is expected to overlap.
             f.addMarker({112, 112}, ring, QStringLiteral("2"));
         },
         true},
        {"plate drawn before its marker",
         [&](FigureModel &f) {
             // Drawn before the marker, the plate lies underneath it, so it hides nothing.
             f.addRect(QRectF(90, 90, 30, 30), ring, ink, 1.2);
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
         },
         false},
        {"later plate over a marker",
         [&](FigureModel &f) {
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
             // The same plate is drawn after the marker, turned 45° across it, so it is expected
             // to cover the marker.
             f.addRotatedRect(QRectF(96, 96, 30, 6), 45, ring, ink, 1.2);
         },
         true},
        {"later leader across a number",
         [&](FigureModel &f) {
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
             f.addLine({60, 101}, {140, 101}, ink, 0.8);
         },
         true},
        {"later leader grazing a ring",
         [&](FigureModel &f) {
             f.addMarker({100, 100}, ring, QStringLiteral("1"));
             // 10.5 below the centre, just outside the radius-10 disc, the line is expected not to
             // count.
             f.addLine({60, 110.5}, {140, 110.5}, ink, 0.8);
         },
         false},
        {"marker over the width text",
         [&](FigureModel &f) {
             f.addText({40, 140}, QStringLiteral("Y : 6000 mm"), 10, ink, true, -90);
             // The upright width text centred at x = 40 spans a few units on each side, so a disc
             // 4 units off overlaps it while one 20 units off (next case) does not.
             f.addMarker({44, 150}, ring, QStringLiteral("7"));
         },
         true},
        {"marker beside the width text",
         [&](FigureModel &f) {
             f.addText({40, 140}, QStringLiteral("Y : 6000 mm"), 10, ink, true, -90);
             f.addMarker({60, 150}, ring, QStringLiteral("7"));
         },
         false},
        {"two texts on each other",
         [&](FigureModel &f) {
             // A small text placed inside the span of a wider centred one.
             f.addText({100, 50}, QStringLiteral("X : 8000 mm"), 11, ink, true);
             f.addText({110, 54}, QStringLiteral("O"), 10, ink, false);
         },
         true},
    };
    for (const auto &c : cases) {
        FigureModel f;
        c.draw(f);
        EXPECT_EQ(!report::figureOverlaps(f, report::estimatedTextWidth()).isEmpty(), c.overlaps)
            << c.name;
    }
}

TEST(CrowdedFigures, AreasTileTheFigureAndAreNamedInOrder)
{
    // Names run A to Z and then continue with two letters: 26 gives AA and 27 gives AB.
    EXPECT_EQ(report::detailName(0), QStringLiteral("A"));
    EXPECT_EQ(report::detailName(25), QStringLiteral("Z"));
    EXPECT_EQ(report::detailName(26), QStringLiteral("AA"));
    EXPECT_EQ(report::detailName(27), QStringLiteral("AB"));

    const Room room = bigRoom();
    for (bool clustered : {false, true}) {
        SCOPED_TRACE(clustered ? "clustered" : "spread");
        // 300 supports with seed 5, spread and then clustered, so the split into areas is tried on
        // both.
        const QList<SupportPlacement> supports = randomSupports(room, 300, 5, clustered);
        const report::FigureScene scene
            = report::planScene(room, supports, SurfacePalette(), PipeRouteMode::ninety);
        const report::DetailOptions options = report::planDetailOptions(room);
        // Passed by reference: the first sheet is named from index 3 (D), and afterwards `next`
        // has moved on by the number of sheets.
        int next = 3; // names go on from where the report is
        const report::FigureDetails details
            = report::detailFigures(scene, report::estimatedTextWidth(), options, next);
        ASSERT_GE(details.sheets.size(), 2);
        EXPECT_EQ(details.sheets.first().name, QStringLiteral("D"));
        EXPECT_EQ(next, 3 + details.sheets.size());
        for (int i = 0; i < details.sheets.size(); ++i) {
            const report::DetailSheet &a = details.sheets[i];
            for (int n : a.supports) {
                // Its support's anchor lies in the area it is numbered in.
                const QPointF anchor = scene.supports[n - 1].anchor;
                // The area grows by 1e-9 on every side so that an anchor lying exactly on an edge
                // still counts.
                EXPECT_TRUE(a.area.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(anchor)) << n;
            }
            for (int j = i + 1; j < details.sheets.size(); ++j) {
                const report::DetailSheet &b = details.sheets[j];
                // Areas share at most an edge, unless one spot held more than one sheet takes.
                if (a.area != b.area) {
                    const QRectF common = a.area.intersected(b.area);
                    EXPECT_LE(common.width() * common.height(), 1e-9)
                        << qPrintable(a.name) << " " << qPrintable(b.name);
                }
            }
        }
        // Each area is outlined on the overview and its name stands clear of every other name.
        QList<QRectF> tags;
        // Name tags are recognised as rectangles filled with this colour and drawn without a
        // stroke.
        for (const FigurePrimitive &p : details.overview.items)
            if (p.kind == Kind::rect && !p.stroke.isValid() && p.fill == QColor(0xb7, 0x1c, 0x1c))
                tags.append(p.rect);
        QSet<QString> areas;
        // Areas are keyed by their coordinates as text, so sheets that share an area count once;
        // there must be one tag per distinct area.
        for (const report::DetailSheet &s : details.sheets)
            areas.insert(QStringLiteral("%1 %2 %3 %4")
                             .arg(s.area.x())
                             .arg(s.area.y())
                             .arg(s.area.width())
                             .arg(s.area.height()));
        EXPECT_EQ(tags.size(), areas.size());
        for (int i = 0; i < tags.size(); ++i)
            for (int j = i + 1; j < tags.size(); ++j)
                EXPECT_FALSE(tags[i].intersects(tags[j])) << i << " " << j;
    }
}

TEST(CrowdedFigures, SheetDimensionsInSurveyCoordinates)
{
    const struct
    {
        OriginCorner corner;
        bool swap;
        const char *along;
        const char *across;
    } cases[] = {
        {OriginCorner::bottomLeft, false, "X : 2000 – 4000 mm", "Y : 0 – 3000 mm"},
        // From the top right corner, axes exchanged: along the length is Y, counted from the
        // right; across is X, counted from the top.
        {OriginCorner::topRight, true, "Y : 6000 – 4000 mm", "X : 6000 – 3000 mm"},
    };
    for (const auto &c : cases) {
        const Room room = bigRoom(c.corner, c.swap);
        const report::PlanFrame plan = report::PlanFrame::forRoom(room);
        report::DetailFrame frame;
        // The area covers 2000 to 4000 mm along the length and 0 to 3000 mm across, in room
        // coordinates mapped onto the plan.
        frame.area = QRectF(plan.map(2000, 3000), plan.map(4000, 0));
        // Only the area's room coordinates are expected to show in the texts; these page
        // rectangles give the sheet somewhere to place them.
        frame.window = QRectF(22, 22, 474, 300);
        frame.areaOnSheet = QRectF(60, 60, 400, 220);
        FigureModel sheet;
        report::addPlanDetailDimensions(sheet, frame, room);
        // Exactly two texts are expected: first the span along the length, then the span across,
        // turned -90°.
        ASSERT_EQ(sheet.items.size(), 2);
        EXPECT_EQ(sheet.items[0].text, QString::fromUtf8(c.along));
        EXPECT_EQ(sheet.items[1].text, QString::fromUtf8(c.across));
        EXPECT_EQ(sheet.items[1].rotationDeg, -90);
    }
}

} // namespace
} // namespace tavolune
