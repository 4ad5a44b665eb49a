#pragma once

#include <QList>
#include <QStringView>

#include <algorithm>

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
template<typename Record, typename Key>
void sortNaturally(QList<Record> &records, Key key)
{
    std::stable_sort(records.begin(), records.end(), [&key](const Record &a, const Record &b) {
        return naturalLess(key(a), key(b));
    });
}

} // namespace tavolune
