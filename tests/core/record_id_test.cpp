/*
 * Tests the text form of new record ids, and ISO timestamps in UTC with a trailing Z and variable
 * sub-second precision.
 */
#include "core/record_id.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace tavolune;
using namespace std::chrono;

TEST(RecordId, KindMicrosecondsAndRandomNumber)
{
    // The id is the kind, sixteen digits of microseconds, then a random number of one to four
    // digits. Fifty ids sample the random part.
    const QRegularExpression form(QStringLiteral("^support-(\\d{16})-(\\d{1,4})$"));
    for (int i = 0; i < 50; ++i) {
        const QRegularExpressionMatch match = form.match(newRecordId(QStringLiteral("support")));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_LT(match.captured(2).toInt(), 9999);
    }
}

TEST(Timestamp, MillisecondsThenMicrosecondsOnlyWhenNotZero)
{
    const system_clock::time_point epoch{};
    // Milliseconds always appear. Microseconds are added only when their last three digits are not
    // zero, as the 000007 case shows.
    const std::pair<system_clock::time_point, const char *> cases[] = {
        {epoch, "1970-01-01T00:00:00.000Z"},
        {epoch + milliseconds(1781040261123), "2026-06-09T21:24:21.123Z"},
        {epoch + microseconds(1781040261123456), "2026-06-09T21:24:21.123456Z"},
        {epoch + microseconds(1781040261000007), "2026-06-09T21:24:21.000007Z"},
    };
    for (const auto &[time, text] : cases)
        EXPECT_EQ(isoTimestamp(time), QString::fromLatin1(text)) << text;
    EXPECT_TRUE(isoTimestampNow().endsWith(QLatin1Char('Z')));
}
