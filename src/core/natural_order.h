#pragma once

#include <QList>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

namespace tavolune {

// The order a person expects for labels: runs of digits compare by their value (S-2 before
// S-10, "Console 9" before "Console 10"; leading zeros do not count, so S-02 ties with S-2), the
// other characters compare one by one ignoring letter case, then by code point (accented letters
// after the plain alphabet, as the database has always sorted them). Negative when a comes
// first, positive when b does, 0 for labels that tie.
int naturalCompare(QStringView a, QStringView b);

inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}

// Sorts records by the label key(record) in natural order; records whose labels tie keep the
// order they came in, so the caller decides the tie-break by the order it hands over.
// The positions are sorted, not the records: a record is moved once, however far it goes.
template<typename Record, typename Key>
void sortNaturally(QList<Record> &records, Key key)
{
    // The keys side by side: a comparison then reaches its two texts without a record between.
    std::vector<std::pair<QStringView, qsizetype>> order;
    order.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        order.emplace_back(key(std::as_const(records)[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return naturalLess(a.first, b.first); });
    QList<Record> sorted;
    sorted.reserve(records.size());
    for (const auto &entry : order)
        sorted.append(std::move(records[entry.second]));
    records = std::move(sorted);
}

} // namespace tavolune
