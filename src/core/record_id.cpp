/*
 * Makes record identifiers and UTC timestamps from the system clock at microsecond resolution.
 */
#include "core/record_id.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace tavolune {

qint64 microsecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString newRecordId(const QString &kind)
{
    return QStringLiteral("%1-%2-%3")
        .arg(kind)
        .arg(microsecondsSinceEpoch())
        .arg(QRandomGenerator::global()->bounded(9999));
}

QString isoTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Floor division. Example: −1500 µs gives millis −1 and remainder −500, corrected below to
    // millis −2 and 500 µs.
    qint64 millis = micros / 1000;
    qint64 extraMicros = micros % 1000;
    if (extraMicros < 0) { // before 1970: keep the remainder positive
        extraMicros += 1000;
        millis -= 1;
    }
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString text = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Zero-padded to three digits, so 45 µs becomes "045" and the fraction reads six digits.
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    text += QLatin1Char('Z');
    return text;
}

QString isoTimestampNow()
{
    return isoTimestamp(std::chrono::system_clock::now());
}

} // namespace tavolune
