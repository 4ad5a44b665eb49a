#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavolune {

struct Room;
struct SupportPlacement;
class Strings;

namespace exports {

// The room's supports as a CSV file a spreadsheet opens as columns at a double click: UTF-8 with
// a byte-order mark, ";" between fields, CRLF after every record, fields quoted as RFC 4180 says
// when they hold ";", a quote or a line break. One row per support in the report table's order,
// survey coordinates in millimetres. Headers and words follow the interface language, and so do
// the numbers: a decimal comma in French, a point in English.
QByteArray coordinatesCsv(const Room &room, const QList<SupportPlacement> &supports,
                          const Strings &strings);

// A length or an angle as the CSV writes it: at most three decimals, no trailing zeros, no
// exponent, the given decimal mark.
QString csvNumber(double value, QChar decimalMark);

// One field, quoted only when it must be.
QString csvField(const QString &text);

} // namespace exports
} // namespace tavolune
