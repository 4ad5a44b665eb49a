/*
 * Tests how colour settings move between stored text and 32-bit ARGB values. savedColor reads a
 * decimal or 0x-prefixed hexadecimal integer, keeping only its low 32 bits, and returns the
 * fallback when the text is absent, empty or not a whole integer. colorSettingText writes the
 * decimal form, which savedColor reads back.
 */
#include "core/saved_color.h"

#include <gtest/gtest.h>

using tavolune::colorSettingText;
using tavolune::savedColor;

TEST(SavedColorTest, ReadsDecimalAndHexadecimalOrFallsBack)
{
    // No accepted case expects this value, so a case that returns it can only have been rejected.
    constexpr quint32 fallback = 0xFF79ADE1;
    const struct
    {
        std::optional<QString> setting;
        quint32 expected;
    } cases[] = {
        {std::nullopt, fallback},
        {QStringLiteral(""), fallback},
        {QStringLiteral("4293501788"), 0xFFE9A35C},
        {QStringLiteral("+4293501788"), 0xFFE9A35C},
        {QStringLiteral("0xFFD9785D"), 0xFFD9785D},
        {QStringLiteral("0xffd9785d"), 0xFFD9785D},
        {QStringLiteral("0x80112233"), 0x80112233},
        // A negative value keeps its two's-complement low bits: -1 is opaque white.
        {QStringLiteral("-1"), 0xFFFFFFFF},
        // Only the low 32 bits are a colour.
        {QStringLiteral("0x1FF112233"), 0xFF112233},
        {QStringLiteral("orange"), fallback},
        {QStringLiteral("0x"), fallback},
        {QStringLiteral("12.5"), fallback},
        {QStringLiteral("1e3"), fallback},
        {QStringLiteral("#E9A35C"), fallback},
        {QStringLiteral("--5"), fallback},
        {QStringLiteral("0xGG"), fallback},
        {QStringLiteral("99999999999999999999999"), fallback},
    };
    // The input text is streamed with each failure so a broken row names itself, with an absent
    // setting shown as "<absent>".
    for (const auto &c : cases)
        EXPECT_EQ(savedColor(c.setting, fallback), c.expected)
            << c.setting.value_or(QStringLiteral("<absent>")).toStdString();
}

TEST(SavedColorTest, WritesDecimalArgb)
{
    EXPECT_EQ(colorSettingText(0xFFE9A35C), QStringLiteral("4293501788"));
    // A fallback of 0 makes a failed parse show up as a mismatch rather than passing.
    EXPECT_EQ(savedColor(colorSettingText(0xFFD9785D), 0), 0xFFD9785Du);
}
