/*
 * Checks WorkspaceState's selection of several supports, its text filter, and deleting or
 * duplicating several supports as single undoable steps. Each test opens a state on a few supports
 * built with plate or saddle and drives it through its methods. It waits with settle for store
 * writes, then compares the state, the stored ids and the view state handed to the drawing. The
 * selection tests check that the current support always belongs to the selected set. The filter
 * tests check what matches, what is dimmed and how the filter trims the selection; one test paints
 * the top view off screen and reads pixels to see the fading.
 */
#include "tests/app/workspace/workspace_state_fixture.h"

#include "technical_view/technical_painter.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cstdlib>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// QSet iteration order is unspecified, so ids are sorted before being compared with a literal
// list.
QStringList sorted(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

// Keeps the order of the given supports, unlike sorted, so tests can check the list order that
// selectedSupports returns.
QStringList idsOf(const QList<SupportPlacement> &supports)
{
    QStringList ids;
    for (const SupportPlacement &s : supports)
        ids.append(s.id);
    return ids;
}

} // namespace

TEST_F(WorkspaceStateTest, SelectionSetKeepsACurrentSupportInside)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02"), plate("c", "S-03")});
    // Counting selectionChanged lets the test prove further down that repeating an identical
    // selection emits nothing.
    QSignalSpy changes(state.get(), &WorkspaceState::selectionChanged);

    state->select("a");
    state->toggleSelected("c");
    EXPECT_EQ(sorted(state->selectedIds()), (QStringList{"a", "c"}));
    EXPECT_EQ(state->selectedId(), "c") << "the support just added is the current one";
    EXPECT_EQ(idsOf(state->selectedSupports()), (QStringList{"a", "c"})) << "in list order";

    // Taking the current one out hands the role to the first left, in list order.
    state->toggleSelected("c");
    EXPECT_EQ(sorted(state->selectedIds()), QStringList{"a"});
    EXPECT_EQ(state->selectedId(), "a");
    state->toggleSelected("a");
    EXPECT_TRUE(state->selectedIds().isEmpty());
    EXPECT_TRUE(state->selectedId().isEmpty());

    // A current support outside the given ids is not kept; the first in list order is chosen.
    state->setSelection({"c", "b"}, "a");
    // "a" is not among the ids, so the current support falls to "b", the first of {b, c} in list
    // order, not "c", the first one passed.
    EXPECT_EQ(state->selectedId(), "b");
    EXPECT_EQ(sorted(state->selectedIds()), (QStringList{"b", "c"}));
    state->setSelection({"c", "b"}, "c");
    EXPECT_EQ(state->selectedId(), "c");

    // A plain selection (a click) collapses the set; the same selection again says nothing.
    state->select("b");
    EXPECT_EQ(sorted(state->selectedIds()), QStringList{"b"});
    // The count is taken after select("b") took effect, so only the two repeated calls are
    // measured.
    const qsizetype before = changes.count();
    state->select("b");
    state->setSelection({"b"}, "b");
    EXPECT_EQ(changes.count(), before);

    // Adding keeps the current support.
    state->addToSelection({"a", "c"});
    EXPECT_EQ(state->selectedId(), "b");
    EXPECT_EQ(state->selectedIds().size(), 3);

    // Clearing first shows that selectAll, with no current support, makes the first in list order,
    // "a", current.
    state->select(QString());
    state->selectAll();
    EXPECT_EQ(state->selectedIds().size(), 3);
    EXPECT_EQ(state->selectedId(), "a");

    // The drawing outlines every selected support.
    EXPECT_EQ(state->viewState().selectedIds.size(), 3);
    // A plain select of one support leaves viewState's selectedIds empty. A lone selection reaches
    // the drawing through selectedId, and the set is filled only when several are selected.
    state->select("a");
    EXPECT_TRUE(state->viewState().selectedIds.isEmpty());
}

TEST_F(WorkspaceStateTest, DeletingSeveralIsOneStepThatRestoresThemWhole)
{
    // The wall plate carries a rotation, model and notes, and the saddle a moved x. Restoring
    // after undo therefore has non-default fields to preserve.
    SupportPlacement wall = plate("b", "S-02", MountSurface::xMax, 5000, 1500, 1200);
    wall.rotationDeg = 30;
    wall.model = QStringLiteral("Console murale");
    wall.notes = QStringLiteral("Percer à 12");
    SupportPlacement pipe = saddle("c", "T-01", 1);
    pipe.xMm = 2400;
    auto state = open({plate("a", "S-01"), wall, pipe, plate("d", "S-04")});
    // Snapshot of the stored supports before deleting, compared field by field through toMap after
    // the undo.
    const QList<SupportPlacement> before = await(store->supports(state->room().id));

    state->setSelection({"b", "c"}, "b");
    state->deleteSupports(state->selectedSupports());
    settle(*state);
    EXPECT_EQ(storedIds(*state), (QStringList{"a", "d"}));
    EXPECT_TRUE(state->selectedIds().isEmpty());
    EXPECT_EQ(state->undoSteps(), 1);

    state->undo();
    settle(*state);
    const QList<SupportPlacement> after = await(store->supports(state->room().id));
    ASSERT_EQ(after.size(), before.size());
    // Comparing index by index also checks that the restored supports come back in their original
    // order.
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].toMap(), before[i].toMap()) << "support " << i << " changed";
    EXPECT_EQ(state->supports().size(), 4);

    // Redo takes both away again, in one step.
    state->redo();
    settle(*state);
    EXPECT_EQ(storedIds(*state), (QStringList{"a", "d"}));
}

TEST_F(WorkspaceStateTest, DuplicatingSeveralGivesFreeLabelsAndRouteOrders)
{
    // "b" is already labelled "P copie", so the copy of "a" cannot take that label and gets "P
    // copie 2"; the copy of "b" becomes "P copie copie".
    auto state = open(
        {plate("a", "P"), plate("b", "P copie"), saddle("c", "T-01", 1), saddle("d", "T-02", 2)});
    state->setSelection({"a", "b", "c", "d"});
    state->duplicateSupports(state->selectedSupports());
    settle(*state);

    ASSERT_EQ(state->supports().size(), 8);
    const QList<SupportPlacement> copies = state->selectedSupports();
    ASSERT_EQ(copies.size(), 4) << "the copies are the new selection";
    QStringList labels;
    QList<int> orders;
    for (const SupportPlacement &copy : copies) {
        // Every copy has a new id; none reuses an original's.
        EXPECT_FALSE(QStringList({"a", "b", "c", "d"}).contains(copy.id));
        labels.append(copy.label);
        if (copy.isPipeSaddle())
            orders.append(copy.routeOrder);
    }
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"P copie 2", "P copie copie", "T-01 copie", "T-02 copie"}));
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (QList<int>{3, 4})) << "the copied saddles go to the end of the route";
    EXPECT_EQ(storedIds(*state).size(), 8);
    EXPECT_EQ(state->undoSteps(), 1);

    state->undo();
    settle(*state);
    EXPECT_EQ(storedIds(*state), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(WorkspaceStateTest, FilterMatchesLabelSurfaceAndModelIgnoringCaseAndAccents)
{
    SupportPlacement elevation = plate("a", "Élévation pompe", MountSurface::floor);
    elevation.model = QStringLiteral("Hilti HST3");
    SupportPlacement ceiling = plate("b", "S-02", MountSurface::ceiling, 1000, 1000, 3000);
    ceiling.model = QStringLiteral("Cœur de réseau");
    SupportPlacement wall = plate("c", "S-03", MountSurface::xMin, 0, 1000, 1500);
    auto state = open({elevation, ceiling, wall});

    // Each case pairs a filter text with the sorted ids it must match. "a" is a floor plate with
    // an accented label and a Hilti model, "b" a ceiling plate whose model holds a ligature, and
    // "c" a wall plate matched only by its label.
    const struct
    {
        const char *filter;
        QStringList matching;
    } cases[] = {
        {"", {"a", "b", "c"}},   {"ELEVATION", {"a"}}, // accents and case in the label
        {"élév", {"a"}},                               // accents typed, part of a word
        {"plafond", {"b"}},                            // the surface's name
        {"hilti", {"a"}},                              // the model
        {"coeur", {"b"}},                              // a ligature in the model
        {"s-0", {"b", "c"}},                           // two labels
        {"pompe sol", {"a"}},                          // every word has to match, anywhere
        {"pompe plafond", {}},                         // no support holds both
        {"  ", {"a", "b", "c"}},                       // blanks filter nothing
        {"introuvable", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        state->setFilterText(QString::fromUtf8(c.filter));
        QStringList matching;
        for (const SupportPlacement &s : state->supports()) {
            if (state->matchesFilter(s))
                matching.append(s.id);
        }
        matching.sort();
        EXPECT_EQ(matching, c.matching);
        EXPECT_EQ(state->matchingCount(), c.matching.size());
        // With three supports the dimmed count is three minus the matches. For example, "s-0"
        // matches two and dims one, while the empty and blank filters dim none.
        EXPECT_EQ(state->dimmedIds().size(), 3 - c.matching.size());
        // The view state carries the same dimmed set, so the drawing fades exactly what the filter
        // leaves out.
        EXPECT_EQ(state->viewState().dimmedIds, state->dimmedIds());
    }
}

TEST_F(WorkspaceStateTest, FilterBoundsSelectAllAndLetsGoOfWhatItHides)
{
    auto state = open({plate("a", "Pompe 1"), plate("b", "Pompe 2"), plate("c", "Vanne")});
    // "c" is current; the filter "pompe" hides Vanne, so the selection drops it and "a" becomes
    // current.
    state->setSelection({"a", "c"}, "c");
    QSignalSpy filterChanged(state.get(), &WorkspaceState::filterChanged);
    state->setFilterText("pompe");
    EXPECT_EQ(filterChanged.count(), 1);
    EXPECT_EQ(sorted(state->selectedIds()), QStringList{"a"}) << "the hidden Vanne let go";
    EXPECT_EQ(state->selectedId(), "a");

    // Under a filter, selectAll takes only the matching supports "a" and "b".
    state->selectAll();
    EXPECT_EQ(sorted(state->selectedIds()), (QStringList{"a", "b"}));

    // Deleting under a filter touches only what was selected, and the filter then counts the
    // list as it is.
    state->deleteSupports(state->selectedSupports());
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList{"c"});
    // After the delete only Vanne is left, and it does not match "pompe", so matchingCount is 0
    // while the filter text stays.
    EXPECT_EQ(state->matchingCount(), 0);
    state->setFilterText(QString());
    EXPECT_EQ(state->matchingCount(), 1);
    EXPECT_TRUE(state->dimmedIds().isEmpty());
}

TEST_F(WorkspaceStateTest, SelectionLosesSupportsThatAreGone)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    state->select("a");
    state->duplicate(state->supports().at(0));
    settle(*state);
    const QString copy = state->selectedId();
    ASSERT_NE(copy, "a");

    // The copy is the current support of three; undoing the duplicate takes it away, and the
    // selection keeps the two still there, the first in the list becoming the current one.
    state->setSelection({"a", "b", copy}, copy);
    state->undo();
    settle(*state);
    EXPECT_EQ(state->supports().size(), 2);
    EXPECT_EQ(sorted(state->selectedIds()), (QStringList{"a", "b"}));
    EXPECT_EQ(state->selectedId(), "a");

    // Alone and gone, as before: nothing selected.
    state->redo();
    settle(*state);
    state->select(copy);
    state->undo();
    settle(*state);
    EXPECT_TRUE(state->selectedId().isEmpty());
    EXPECT_TRUE(state->selectedIds().isEmpty());
}

TEST_F(WorkspaceStateTest, TheDrawingFadesWhatTheFilterLeavesOutAndOutlinesEverySelected)
{
    // Both plates are 400 mm square on the floor at separate points, so in the top view each one
    // covers the sampled pixel beside its number.
    SupportPlacement pump = plate("a", "Pompe", MountSurface::floor, 1500, 1500);
    SupportPlacement valve = plate("b", "Vanne", MountSurface::floor, 3500, 2500);
    for (SupportPlacement *s : {&pump, &valve}) {
        s->plateLengthMm = 400;
        s->plateWidthMm = 400;
    }
    auto state = open({pump, valve});
    state->setViewMode(TechnicalViewMode::top);
    const QSize size(800, 600);
    // A pixel of each plate beside its number (which sits on the plate's centre), as the
    // state's drawing paints it now.
    const auto centres = [&] {
        // A new painter is built on each call from the state's current room, supports, view state
        // and palette, so it reflects whatever filter or selection was set just before.
        const TechnicalPainter painter(state->room(), state->supports(), state->viewState(),
                                       state->palette(), TechnicalColors::dark(), Strings());
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, QSizeF(size));
        p.end();
        const ViewGeometry view = painter.viewGeometry(QSizeF(size));
        QList<QColor> colors;
        for (const SupportPlacement &s : state->supports())
            colors.append(image.pixelColor((view.supportPoint(s) + QPointF(16, 8)).toPoint()));
        return colors;
    };
    const QList<QColor> plain = centres();
    const QColor floor = QColor::fromRgba(state->palette().colorFor(MountSurface::floor));
    const QColor background = TechnicalColors::dark().background;
    // Sum of absolute RGB channel differences; for example (10, 20, 30) against (12, 18, 30) gives
    // 4.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
               + std::abs(a.blue() - b.blue());
    };
    ASSERT_LT(distance(plain[1], floor), 10) << "the plate is drawn in its surface colour";

    state->setFilterText(QStringLiteral("pompe"));
    const QList<QColor> filtered = centres();
    EXPECT_EQ(filtered[0], plain[0]) << "the match is drawn as before";
    EXPECT_LT(distance(filtered[1], background), distance(filtered[1], floor))
        << "the valve is faded towards the background";

    // Several selected: the drawing is told of all of them, the current one as before.
    state->setFilterText(QString());
    state->setSelection({"a", "b"}, "a");
    EXPECT_EQ(state->viewState().selectedId, "a");
    EXPECT_EQ(sorted(state->viewState().selectedIds), (QStringList{"a", "b"}));
}
