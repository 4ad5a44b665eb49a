/*
 * Handles the selection of several supports, duplicating or deleting several at once, and the text
 * filter of the workspace state. Every selection change ends in applySelection, which keeps a set
 * of selected ids plus one current id (the anchor), skips changes that change nothing and emits
 * selectionChanged. List order always comes from m_supports, never from the order of a set. The
 * filter folds the typed text into words and matches them against lazily cached folded texts. The
 * dimmed set is cached as well, and both caches are dropped whenever the supports or the room
 * change. The bulk operations push one undo step, write all supports in one store call and reload
 * afterwards.
 */
#include "app/workspace/workspace_state.h"

#include "core/database/local_store.h"
#include "core/support_validation.h"

#include <algorithm>
#include <utility>

namespace tavolune {

// ---- Several selected ------------------------------------------------------------------------

void WorkspaceState::applySelection(QSet<QString> ids, QString current)
{
    // An empty id never stays in the set, and a non-empty current is always a member, so the
    // anchor is always one of the selected ids.
    ids.remove(QString());
    if (!current.isEmpty())
        ids.insert(current);
    // The same set and the same anchor emit nothing, so a repeated click causes no repaint.
    if (ids == m_selectedIds && current == m_selectedId)
        return;
    m_selectedIds = std::move(ids);
    const QString previous = std::exchange(m_selectedId, std::move(current));
    // Another support chosen: the perspective goes to it again, even after the room was framed.
    if (!m_selectedId.isEmpty() && m_selectedId != previous)
        m_view.centreOnSelection = true;
    emit selectionChanged(previous, m_selectedId);
}

QStringList WorkspaceState::idsInListOrder(const QSet<QString> &ids) const
{
    // A single walk over m_supports gives list order; seen keeps an id listed twice in m_supports
    // from appearing twice. Ids not in the list are dropped: {"b","x"} with the list a, b, c gives
    // ["b"].
    QStringList ordered;
    if (ids.isEmpty())
        return ordered;
    QSet<QString> seen;
    for (const SupportPlacement &s : m_supports) {
        if (ids.contains(s.id) && !seen.contains(s.id)) {
            seen.insert(s.id);
            ordered.append(s.id);
        }
    }
    return ordered;
}

QList<SupportPlacement> WorkspaceState::selectedSupports() const
{
    // The same walk as idsInListOrder, returning the placements themselves; a selected id that has
    // left the list is skipped.
    QList<SupportPlacement> chosen;
    if (m_selectedIds.isEmpty())
        return chosen;
    QSet<QString> seen;
    for (const SupportPlacement &s : m_supports) {
        if (m_selectedIds.contains(s.id) && !seen.contains(s.id)) {
            seen.insert(s.id);
            chosen.append(s);
        }
    }
    return chosen;
}

void WorkspaceState::setSelection(const QStringList &ids, const QString &current)
{
    QSet<QString> set(ids.cbegin(), ids.cend());
    set.remove(QString());
    // The current id is kept only if it is in the set. Otherwise the first selected id in list
    // order is used, or ids.first() when none is listed. With ids ["c","a"], current "z" and the
    // list a, b, c, the anchor is "a".
    QString anchor = set.contains(current) ? current : QString();
    if (anchor.isEmpty() && !set.isEmpty()) {
        const QStringList ordered = idsInListOrder(set);
        anchor = ordered.isEmpty() ? ids.first() : ordered.first();
    }
    applySelection(std::move(set), std::move(anchor));
}

void WorkspaceState::toggleSelected(const QString &id)
{
    if (id.isEmpty())
        return;
    QSet<QString> set = m_selectedIds;
    // remove returns false when the id was not selected; it is then added and becomes the anchor.
    if (!set.remove(id)) {
        set.insert(id);
        applySelection(std::move(set), id);
        return;
    }
    QString anchor = m_selectedId;
    // Deselecting the anchor passes it to the first remaining id in list order, or to none when
    // nothing remains.
    if (anchor == id) {
        const QStringList rest = idsInListOrder(set);
        anchor = rest.isEmpty() ? QString() : rest.first();
    }
    applySelection(std::move(set), std::move(anchor));
}

void WorkspaceState::addToSelection(const QStringList &ids)
{
    QSet<QString> set = m_selectedIds;
    for (const QString &id : ids)
        set.insert(id);
    // An existing anchor is kept; only an empty one takes the first added id in list order.
    set.remove(QString());
    QString anchor = m_selectedId;
    if (anchor.isEmpty()) {
        const QStringList ordered = idsInListOrder(set);
        anchor = ordered.isEmpty() ? QString() : ordered.first();
    }
    applySelection(std::move(set), std::move(anchor));
}

void WorkspaceState::selectAll()
{
    QStringList ids;
    ids.reserve(m_supports.size());
    for (const SupportPlacement &s : m_supports) {
        // Supports hidden by the filter are not selected.
        if (matchesFilter(s))
            ids.append(s.id);
    }
    setSelection(ids, m_selectedId);
}

void WorkspaceState::pruneSelection()
{
    if (m_selectedIds.isEmpty())
        return;
    QSet<QString> kept;
    for (const SupportPlacement &s : m_supports) {
        // Only ids that are still in the list and pass the filter survive.
        if (m_selectedIds.contains(s.id) && matchesFilter(s))
            kept.insert(s.id);
    }
    // kept is a subset of the selection, so an equal size means nothing was dropped.
    if (kept.size() == m_selectedIds.size())
        return;
    QString anchor = kept.contains(m_selectedId) ? m_selectedId : QString();
    if (anchor.isEmpty() && !kept.isEmpty())
        anchor = idsInListOrder(kept).first();
    applySelection(std::move(kept), std::move(anchor));
}

// ---- Several at once -------------------------------------------------------------------------

void WorkspaceState::duplicateSupports(const QList<SupportPlacement> &originals)
{
    if (originals.isEmpty())
        return;
    // A single support takes the duplicate path with its own undo text.
    if (originals.size() == 1)
        return duplicate(originals.first());
    QStringList labels;
    labels.reserve(m_supports.size() + originals.size());
    for (const SupportPlacement &s : m_supports)
        labels.append(s.label);
    // Copied pipe saddles are numbered after the existing ones: with 3 saddles in the room, two
    // copied saddles get route orders 4 and 5, and all other copies get 0.
    int saddles = pipeSaddleCount();
    const QString suffix = QLatin1Char(' ') + m_strings(QStringLiteral("copySuffix"));
    QList<SupportPlacement> copies;
    QStringList copyIds;
    for (const SupportPlacement &original : originals) {
        SupportPlacement copy = original;
        copy.id = id();
        copy.roomId = m_room.id;
        // Each copy's label is kept from the next one's, so two copies never share a label.
        copy.label = uniqueSupportLabel(original.label + suffix, labels);
        labels.append(copy.label);
        copy.routeOrder = original.isPipeSaddle() ? ++saddles : 0;
        copies.append(copy);
        copyIds.append(copy.id);
    }
    // With no snapshot, the undo step holds m_supports as they were before this write.
    rememberChange(std::nullopt,
                   changeText("undoDuplicateSeveral", QString::number(originals.size())));
    // One transaction: either every copy is stored or none is.
    follow(
        m_store->replaceSupports(m_room.id, m_supports + copies),
        [this, copyIds] {
            // Once the workspace has closed, only the write is acknowledged; the selection and the
            // list are left alone.
            if (!m_open)
                return changeStored();
            // The copies become the selection, with the first copy as anchor. copyIds is not empty
            // because at least two originals reached this point.
            applySelection(QSet<QString>(copyIds.cbegin(), copyIds.cend()), copyIds.first());
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

void WorkspaceState::deleteSupports(const QList<SupportPlacement> &doomed)
{
    if (doomed.isEmpty())
        return;
    if (doomed.size() == 1)
        return deleteSupport(doomed.first());
    // A set, so a support listed twice in doomed is counted once in the undo text.
    QSet<QString> ids;
    for (const SupportPlacement &s : doomed)
        ids.insert(s.id);
    QList<SupportPlacement> remaining;
    remaining.reserve(m_supports.size());
    for (const SupportPlacement &s : m_supports) {
        if (!ids.contains(s.id))
            remaining.append(s);
    }
    rememberChange(std::nullopt, changeText("undoDeleteSeveral", QString::number(ids.size())));
    follow(
        m_store->replaceSupports(m_room.id, remaining),
        [this] {
            if (!m_open)
                return changeStored();
            // The deleted supports may have been selected, so the selection is cleared before the
            // reload.
            setSelectedId(QString());
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

// ---- Find ------------------------------------------------------------------------------------

QString WorkspaceState::foldForSearch(const QString &text)
{
    // Decomposed, an accented letter is its base letter and a mark: dropping the marks leaves
    // "elevation" for "Élévation". The ligatures French writes are spelled out.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        // Marks are already gone, and case folding comes last, so a ligature and its capital both
        // become the same two lowercase letters.
        if (c == QChar(0x0153) || c == QChar(0x0152))
            folded.append(QStringLiteral("oe"));
        else if (c == QChar(0x00E6) || c == QChar(0x00C6))
            folded.append(QStringLiteral("ae"));
        else if (c == QChar(0x00DF))
            folded.append(QStringLiteral("ss"));
        else
            folded.append(c);
    }
    return folded.toCaseFolded();
}

void WorkspaceState::setFilterText(const QString &text)
{
    if (text == m_filterText)
        return;
    m_filterText = text;
    // The text is split on spaces with empty parts skipped: "  S-03  mur " gives ["s-03","mur"].
    // Words made only of other whitespace become empty after trimming and are removed.
    m_filterWords = foldForSearch(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : m_filterWords)
        word = word.trimmed();
    m_filterWords.removeAll(QString());
    // The dimmed set is stale for the new words; it is rebuilt on the next read.
    m_dimmedIds.reset();
    // Selected supports that the new filter hides leave the selection.
    pruneSelection();
    emit filterChanged();
    emit viewChanged();
}

bool WorkspaceState::matchesFilter(const SupportPlacement &support) const
{
    if (m_filterWords.isEmpty())
        return true;
    // Label, surface name and model are searched together, with a newline between fields.
    const auto fold = [this](const SupportPlacement &s) -> QString {
        return foldForSearch(s.label) + QLatin1Char('\n') + foldForSearch(surfaceName(s.surface))
               + QLatin1Char('\n') + foldForSearch(s.model);
    };
    // Folded once for the whole list; a support that is not in it is folded as it is.
    if (m_searchTexts.isEmpty()) {
        // Built on first use for the whole list; the constructor's listeners clear it when the
        // supports or the room change.
        m_searchTexts.reserve(m_supports.size());
        for (const SupportPlacement &s : m_supports)
            m_searchTexts.insert(s.id, fold(s));
    }
    const auto cached = m_searchTexts.constFind(support.id);
    const QString haystack = cached != m_searchTexts.cend() ? *cached : fold(support);
    // Every word must occur in the text, in any order: "mur s-03" matches only a support whose
    // text holds both.
    return std::all_of(m_filterWords.cbegin(), m_filterWords.cend(),
                       [&haystack](const QString &word) { return haystack.contains(word); });
}

const QSet<QString> &WorkspaceState::dimmedIds() const
{
    if (!m_dimmedIds) {
        QSet<QString> dimmed;
        // With no active filter the set stays empty, so nothing is dimmed.
        if (filterActive()) {
            for (const SupportPlacement &s : m_supports) {
                if (!matchesFilter(s))
                    dimmed.insert(s.id);
            }
        }
        m_dimmedIds = std::move(dimmed);
    }
    return *m_dimmedIds;
}

int WorkspaceState::matchingCount() const
{
    // With no active filter every support counts, and no cache is built.
    if (!filterActive())
        return int(m_supports.size());
    const QSet<QString> &dimmed = dimmedIds();
    return int(
        std::count_if(m_supports.cbegin(), m_supports.cend(),
                      [&dimmed](const SupportPlacement &s) { return !dimmed.contains(s.id); }));
}

} // namespace tavolune
