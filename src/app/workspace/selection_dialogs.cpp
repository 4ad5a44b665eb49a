/*
 * Two helpers for acting on several supports at once: the yes-or-no question before deleting them,
 * naming their labels and the photos that go with them, and the hit test that turns a rectangle
 * drawn over the technical view into support ids.
 */
#include "app/workspace/selection_dialogs.h"

#include "app/workspace/workspace_dialogs.h"
#include "app/workspace/workspace_state.h"
#include "technical_view/technical_view.h"

namespace tavolune {

namespace {

// The labels to read before saying yes; a long list ends with its count rather than run off the
// screen.
QString labelsText(const QList<SupportPlacement> &supports)
{
    // With 15 supports the text is the first 12 labels, then ", … (+3)".
    constexpr int kShown = 12;
    QStringList labels;
    for (qsizetype i = 0; i < supports.size() && i < kShown; ++i)
        labels.append(supports[i].label);
    QString text = labels.join(QStringLiteral(", "));
    if (supports.size() > kShown)
        text += QStringLiteral(", … (+%1)").arg(supports.size() - kShown);
    return text;
}

} // namespace

void confirmDeleteSeveral(QWidget *parent, WorkspaceState *state,
                          const QList<SupportPlacement> &supports)
{
    const Strings &strings = state->strings();
    // Photos are summed over all the supports and passed with the labels to withPhotos, so one
    // question covers them all.
    int photos = 0;
    for (const SupportPlacement &support : supports)
        photos += state->photoCount(support.id);
    // The lambda holds its own copy of the list, so it does not depend on the caller's list still
    // existing when the answer comes.
    askToDelete(parent, state, QStringLiteral("deleteSupports"),
                strings(QStringLiteral("deleteSupportsTitle")).arg(supports.size()),
                withPhotos(strings, labelsText(supports), photos, true),
                [supports](WorkspaceState &target) { target.deleteSupports(supports); });
}

QStringList supportIdsInRect(const TechnicalView &view, const QRectF &rect)
{
    QStringList ids;
    const TechnicalPainter *painter = view.painter();
    // Without a painter nothing is drawn, so the list is empty.
    if (!painter)
        return ids;
    // The geometry is worked out for the view's current size, the space that supportPoint maps
    // each support into.
    const ViewGeometry geometry = painter->viewGeometry(QSizeF(view.size()));
    // Normalized so that a band dragged up or to the left, with negative width or height, still
    // contains points.
    const QRectF band = rect.normalized();
    for (const SupportPlacement &s : painter->supports()) {
        // In the side view, supports on walls that are not observed are skipped even if their
        // point falls in the band.
        if (geometry.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, geometry.observedWall))
            continue;
        if (band.contains(geometry.supportPoint(s)))
            ids.append(s.id);
    }
    return ids;
}

} // namespace tavolune
