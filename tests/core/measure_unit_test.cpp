/*
 * Tests conversion between millimetres and user units, as display text, editing text and parsed
 * input. Display text rounds per unit. Editing text keeps more digits. Parsing returns nullopt for
 * anything it cannot read as a finite millimetre value. Output always uses a decimal point,
 * whatever the default locale. toMillimeters throws on non-finite input instead of returning an
 * empty value.
 */
#include "core/errors.h"
#include "core/measure_unit.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

using namespace tavolune;

TEST(MeasureUnitFormat, DisplayText)
{
    // Millimetres show one decimal with a trailing zero dropped: 1234.56 gives 1234.6, and -0.0
    // gives 0. Inches always show two decimals: 1800 / 25.4 = 70.866 gives 70.87. Centimetres and
    // metres divide by 10 and 1000.
    const std::tuple<MeasureUnit, double, const char *> cases[] = {
        {MeasureUnit::mm, 1800, "1800"},      {MeasureUnit::mm, 1234.5, "1234.5"},
        {MeasureUnit::mm, 1234.56, "1234.6"}, {MeasureUnit::mm, 0, "0"},
        {MeasureUnit::mm, -0.0, "0"},         {MeasureUnit::mm, -12, "-12"},
        {MeasureUnit::inch, 25.4, "1.00"},    {MeasureUnit::inch, 1800, "70.87"},
        {MeasureUnit::inch, 0, "0.00"},       {MeasureUnit::cm, 125, "12.5"},
        {MeasureUnit::cm, 120, "12"},         {MeasureUnit::m, 1500, "1.5"},
    };
    for (const auto &[unit, mm, text] : cases)
        EXPECT_EQ(formatFromMillimeters(unit, mm), QString::fromLatin1(text)) << mm;
}

TEST(MeasureUnitFormat, EditingText)
{
    // Editing keeps up to nine decimals and drops trailing zeros: 100 / 25.4 = 3.93700787401… is
    // written as 3.937007874.
    const std::tuple<MeasureUnit, double, const char *> cases[] = {
        {MeasureUnit::mm, 1800, "1800"},         {MeasureUnit::mm, 12.5, "12.5"},
        {MeasureUnit::inch, 100, "3.937007874"}, {MeasureUnit::mm, 0, "0"},
        {MeasureUnit::mm, 100, "100"},           {MeasureUnit::cm, 1005, "100.5"},
    };
    for (const auto &[unit, mm, text] : cases)
        EXPECT_EQ(formatForEditing(unit, mm), QString::fromLatin1(text)) << mm;
}

TEST(MeasureUnitFormat, DecimalPointWhateverTheLocale)
{
    const QLocale previous;
    // French uses a comma as the decimal separator. Formatting still writes a point, and parsing
    // still reads one.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(formatFromMillimeters(MeasureUnit::mm, 1234.5), "1234.5");
    EXPECT_EQ(formatForEditing(MeasureUnit::inch, 100), "3.937007874");
    EXPECT_EQ(parseToMillimeters(MeasureUnit::mm, u"12.5"), 12.5);
    // The default locale is process-wide, so it is put back for the tests that follow.
    QLocale::setDefault(previous);
}

TEST(MeasureUnitParse, Millimetres)
{
    // Surrounding spaces are trimmed and a comma counts as the decimal point. Group separators,
    // inner spaces, hex, words and values that overflow or are not finite all give nullopt.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {" 12,5 ", 12.5},
        {"1e3", 1000},
        {"-4", -4},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,234.5", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e400", std::nullopt},
        {".5", 0.5},
        {"+7", 7},
        {"0", 0},
        {"12 5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseToMillimeters(MeasureUnit::mm, QString::fromLatin1(text)), expected) << text;
}

TEST(MeasureUnitParse, OtherUnitsConvert)
{
    // 2 in × 25.4 = 50.8 mm, and "12,5" cm × 10 = 125 mm.
    EXPECT_EQ(parseToMillimeters(MeasureUnit::inch, u"2"), 50.8);
    EXPECT_EQ(parseToMillimeters(MeasureUnit::cm, u"12,5"), 125.0);
    // Finite text whose millimetre value overflows.
    EXPECT_EQ(parseToMillimeters(MeasureUnit::m, u"1e307"), std::nullopt);
}

TEST(MeasureUnit, SymbolsAndConversion)
{
    EXPECT_EQ(symbol(MeasureUnit::inch), "in");
    EXPECT_EQ(symbol(MeasureUnit::mm), "mm");
    EXPECT_EQ(symbol(MeasureUnit::m), "m");
    EXPECT_EQ(toMillimeters(MeasureUnit::inch, 1), 25.4);
    // Unlike the parser, which returns nullopt, toMillimeters throws InvalidArgumentError on
    // infinity and NaN.
    EXPECT_THROW(toMillimeters(MeasureUnit::mm, std::numeric_limits<double>::infinity()),
                 InvalidArgumentError);
    EXPECT_THROW(toMillimeters(MeasureUnit::mm, std::numeric_limits<double>::quiet_NaN()),
                 InvalidArgumentError);
}
