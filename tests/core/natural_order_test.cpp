#include "core/natural_order.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(NaturalCompare, OrdersLabelsAsAPersonReadsThem)
{
    const struct
    {
        const char *a;
        const char *b;
        int expected; // -1: a first, 0: a tie, 1: b first
    } cases[] = {
        // Digit runs by value, wherever they stand.
        {"S-2", "S-10", -1},
        {"S-10", "S-100", -1},
        {"S-99", "S-100", -1},
        {"Console 9", "Console 10", -1},
        {"9", "10", -1},
        {"P1-10", "P1-9", 1},
        {"P2-1", "P10-1", -1},
        {"1.5", "1.10", -1}, // no decimals: two runs, 5 before 10
        // Leading zeros do not count, a zero is a value like any other.
        {"S-02", "S-2", 0},
        {"S-01", "S-2", -1},
        {"S-010", "S-9", 1},
        {"S-0", "S-00", 0},
        {"S-0", "S-", 1},
        // Letter case ignored, Latin and beyond.
        {"a", "A", 0},
        {"s-10", "S-9", 1},
        {"ÉTAGE 2", "étage 2", 0},
        {"Σ1", "σ1", 0},
        // Accented letters are other letters: after the plain alphabet, as the database sorted.
        {"Étage", "Zone", 1},
        {"ea", "éa", -1},
        // Mixed text: digits before letters, a shorter text before its longer self.
        {"S-2", "S-a", -1},
        {"S", "S-1", -1},
        {"Console", "Console pompe", -1},
        {"Console 10a", "Console 10b", -1},
        {"Console 10", "Console 10a", -1},
        {"A-3", "B-1", -1},
        // Empty texts.
        {"", "", 0},
        {"", "S-1", -1},
        {"", "0", -1},
        // Only ASCII digits make numbers; a full-width digit is a character.
        {"４", "5", 1},
        // Beyond 64 bits the value still decides, never a wrapped or saturated integer.
        {"S-99999999999999999999999", "S-100000000000000000000000", -1},
        {"S-18446744073709551616", "S-18446744073709551615", 1},
        {"S-000000000000000000000000000001", "S-1", 0},
        {"S-123456789012345678901234567890", "S-123456789012345678901234567891", -1},
        // Characters beyond U+FFFF come after every other one, as in code point order.
        {"S-\U0001F600", "S-\uFF21", 1},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(naturalCompare(a, b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(naturalCompare(b, a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(NaturalCompare, SortsKeepingTiesInTheOrderGiven)
{
    QStringList labels{"S-10", "s-2",   "S-02",      "Console 10", "S-100", "Console 9",
                       "S-1",  "S-002", "console 9", "",           "S-2"};
    sortNaturally(labels, [](const QString &label) { return QStringView(label); });
    EXPECT_EQ(labels, QStringList({"", "Console 9", "console 9", "Console 10", "S-1", "s-2", "S-02",
                                   "S-002", "S-2", "S-10", "S-100"}));
}

} // namespace
} // namespace tavolune
