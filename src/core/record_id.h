#pragma once

#include <QString>

#include <chrono>

namespace tavolune {

// kind, "-", microseconds since the Unix epoch, "-", a random number below 9999:
// "support-1765921461123456-731". Opaque: nothing parses an identifier.
QString newRecordId(const QString &kind);

// ISO-8601 in UTC with milliseconds, then microseconds only when they are not zero, and a final
// "Z": "2026-12-16T21:24:21.123Z", "2026-12-16T21:24:21.123456Z".
QString isoTimestamp(std::chrono::system_clock::time_point time);
QString isoTimestampNow();

qint64 microsecondsSinceEpoch();

} // namespace tavolune
