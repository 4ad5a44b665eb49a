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
//
// A spreadsheet runs a cell that begins with "=", "+", "-" or "@" as a formula, and one that
// begins with a tab or a carriage return may become one once trimmed: a label such as
// =HYPERLINK(...) received from a site would become a live link. By default every text field that
// begins so gets a leading apostrophe, which spreadsheets show as plain text; number columns are
// never touched. Scripts that want the texts exactly as stored ask for CsvTexts::exact.
enum class CsvTexts { neutralised, exact };
QByteArray coordinatesCsv(const Room &room, const QList<SupportPlacement> &supports,
                          const Strings &strings, CsvTexts texts = CsvTexts::neutralised);

// A length or an angle as the CSV writes it: at most three decimals, no trailing zeros, no
// exponent, the given decimal mark.
QString csvNumber(double value, QChar decimalMark);

// One field, quoted only when it must be: it holds ";", a quote, a line break, or a tab (which a
// spreadsheet may be set to split on as well).
QString csvField(const QString &text);

// A text field as a spreadsheet can safely open it: a leading apostrophe when it begins with a
// character that starts a formula.
QString neutralisedText(const QString &text);

} // namespace exports
} // namespace tavolune
