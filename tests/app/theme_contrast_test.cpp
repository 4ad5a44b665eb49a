// Every text, icon and focus ring of both themes against the background it is shown on, from the
// colours the themes and the drawing define. The style sheets are read as well: a colour they use
// that the themes do not place fails, so a new colour cannot slip past the ratios.

#include "app/theme/tavol_theme.h"
#include "app/workspace/workspace_style.h"
#include "technical_view/technical_colors.h"
#include "technical_view/template_painter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

using namespace tavolune;

namespace {

// The name is a C string because it goes straight to SCOPED_TRACE and to printf's %s.
struct NamedTheme
{
    const char *name;
    TavolTheme theme;
};

QList<NamedTheme> themes()
{
    return {{"anthracite", TavolTheme::anthracite()}, {"beige", TavolTheme::beige()}};
}

// A dark theme takes the dark drawing colours, and a light theme the light ones.
TechnicalColors drawingColours(const TavolTheme &theme)
{
    return theme.dark ? TechnicalColors::dark() : TechnicalColors::light();
}

// Everything a theme shows: its own pairs, the drawing's, and the origin chooser's captions on the
// pages and dialogs it sits in.
QList<ContrastPair> allPairs(const TavolTheme &theme)
{
    QList<ContrastPair> pairs = theme.contrastPairs();
    const TechnicalColors drawing = drawingColours(theme);
    for (ContrastPair pair : drawing.contrastPairs()) {
        // The "drawing: " prefix names where a failing pair comes from.
        pair.name.prepend(QStringLiteral("drawing: "));
        pairs.append(pair);
    }
    // The template drawings of the editors and the library take the board of the page.
    pairs.append(TemplateColors::forBackground(theme.pageBackground).contrastPairs());
    // The chooser's colours are taken for the page background but checked on page, dialog and
    // surface alike: three backgrounds times three captions gives nine pairs, each held to
    // kTextContrast.
    const TechnicalColors chooser = TechnicalColors::forBackground(theme.pageBackground);
    for (const auto &[where, background] :
         {std::pair{"page", theme.pageBackground}, std::pair{"dialog", theme.dialogBackground},
          std::pair{"surface", theme.surface}}) {
        for (const auto &[what, colour] : {std::pair{"origin caption", chooser.caption},
                                           std::pair{"origin help", chooser.helpText},
                                           std::pair{"small heading", chooser.helpText}}) {
            pairs.append({QStringLiteral("%1 on %2").arg(QLatin1String(what), QLatin1String(where)),
                          colour, background, kTextContrast});
        }
    }
    return pairs;
}

// Handles rgba(r, g, b, a) with integer parts, alpha included on the 0–255 scale; any other text,
// such as a six-digit hex, goes to QColor's own parser.
QColor parseColour(const QString &text)
{
    static const QRegularExpression rgba(
        QStringLiteral(R"(rgba\(\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\))"));
    const QRegularExpressionMatch m = rgba.match(text);
    if (m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                      m.captured(4).toInt());
    return QColor(text);
}

// A colour the rule does not set stays an invalid QColor, which the checks read as absent.
struct Rule
{
    QString selector;
    QColor color, background;
    QList<QColor> rings; // borders of a focused control
};

// The rules of a style sheet with the colours they set. Properties whose value is not a plain
// colour (transparent, palette references, gradients) count as absent.
QList<Rule> rulesOf(const QString &css)
{
    // The match is non-greedy and lets '.' cross line breaks, so each comment is removed on its
    // own even when it spans several lines.
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Only six-digit hex values and rgba(...) count as colours; colour names and three-digit hex
    // values are passed over.
    static const QRegularExpression colourValue(
        QStringLiteral(R"((#[0-9a-fA-F]{6}|rgba\([^)]*\)))"));
    // A property is lowercase letters and hyphens, found at the start of the block or after a ';',
    // and its value runs to the next ';'.
    static const QRegularExpression declaration(
        QStringLiteral(R"((?:^|;)\s*([a-z-]+)\s*:\s*([^;]*))"));
    QString text = css;
    text.remove(comment);
    QList<Rule> rules;
    // Splitting on '}' expects flat rules with no nested braces; a piece with no '{', such as
    // trailing whitespace, is skipped.
    for (const QString &block : text.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        const qsizetype brace = block.indexOf(QLatin1Char('{'));
        if (brace < 0)
            continue;
        Rule rule;
        rule.selector = block.left(brace).simplified();
        auto it = declaration.globalMatch(block.mid(brace + 1));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString property = m.captured(1);
            // The first colour in the value is used, so "border: 1px solid #AABBCC" gives #AABBCC.
            const QRegularExpressionMatch value = colourValue.match(m.captured(2));
            if (!value.hasMatch())
                continue;
            const QColor colour = parseColour(value.captured(1));
            // If a property is declared twice in one rule, the later value overwrites the earlier
            // one.
            if (property == u"color")
                rule.color = colour;
            else if (property == u"background" || property == u"background-color")
                rule.background = colour;
            else if (rule.selector.contains(QLatin1String(":focus"))
                     && (property == u"border" || property == u"border-color"))
                rule.rings.append(colour);
        }
        // Rules that set no colour are kept as well; the checks simply pass over them.
        rules.append(rule);
    }
    return rules;
}

// QColor::rgb() drops alpha, so the match is on the colour alone; the pair's own minimum must be
// at least as strict as the one asked for.
bool placed(const QList<ContrastPair> &pairs, const QColor &foreground, double minimum)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const ContrastPair &pair) {
        return pair.foreground.rgb() == foreground.rgb() && pair.minimum >= minimum;
    });
}

} // namespace

TEST(ThemeContrastTest, RatioFollowsTheRelativeLuminanceFormula)
{
    const struct
    {
        QColor foreground, background;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0x28, 0x27, 0x22), QColor(0xF1, 0xEC, 0xE2), 12.71},
        {QColor(0x9A, 0xA4, 0xAE), QColor(0xFA, 0xF7, 0xF0), 2.37},
        // Half-transparent white over black shows as mid grey.
        {QColor(255, 255, 255, 128), Qt::black, 5.31},
        {QColor(0, 0, 0, 0), Qt::white, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.foreground.name(QColor::HexArgb) + " on " + c.background.name()));
        // Each expected ratio is rounded to two places, so a tolerance of 0.01 allows for that
        // rounding.
        EXPECT_NEAR(contrastRatio(c.foreground, c.background), c.ratio, 0.01);
    }
}

TEST(ThemeContrastTest, EveryPairOfBothThemesReachesItsRatio)
{
    for (const auto &[name, theme] : themes()) {
        SCOPED_TRACE(name);
        QList<ContrastPair> pairs = allPairs(theme);
        // More than 40 pairs guards against a table that came back short or empty and would pass
        // trivially.
        ASSERT_GT(pairs.size(), 40);
        // Pairs are sorted by the ratio over its minimum, so the smallest margin comes first: 4.6
        // against 4.5 (1.02) sorts before 7.0 against 3.0 (2.33).
        std::sort(pairs.begin(), pairs.end(), [](const ContrastPair &a, const ContrastPair &b) {
            return contrastRatio(a.foreground, a.background) / a.minimum
                   < contrastRatio(b.foreground, b.background) / b.minimum;
        });
        // The weakest pairs, for a look when a colour changes.
        for (qsizetype i = 0; i < std::min<qsizetype>(8, pairs.size()); ++i) {
            const ContrastPair &p = pairs[i];
            std::printf("%-10s %5.2f (needs %.1f) %s %s on %s\n", name,
                        contrastRatio(p.foreground, p.background), p.minimum, qPrintable(p.name),
                        qPrintable(p.foreground.name(QColor::HexArgb)),
                        qPrintable(p.background.name()));
        }
        // The printing above only reports; every pair is still checked here.
        for (const ContrastPair &p : pairs) {
            EXPECT_GE(contrastRatio(p.foreground, p.background), p.minimum)
                << qPrintable(p.name) << ": " << qPrintable(p.foreground.name(QColor::HexArgb))
                << " on " << qPrintable(p.background.name());
        }
    }
}

TEST(ThemeContrastTest, EveryColourOfTheStyleSheetsIsPlacedOrReadsOnItsOwnBackground)
{
    for (const auto &[name, theme] : themes()) {
        SCOPED_TRACE(name);
        const QList<ContrastPair> pairs = allPairs(theme);
        // Both the theme's own style sheet and the workspace style sheet are checked against the
        // same table.
        for (const QString &css : {theme.styleSheet(), workspaceStyleSheet(theme)}) {
            for (const Rule &rule : rulesOf(css)) {
                SCOPED_TRACE(qPrintable(rule.selector));
                // Disabled controls are exempt from the ratios; they still must not vanish.
                const bool disabled = rule.selector.contains(QLatin1String(":disabled"));
                if (rule.color.isValid() && !disabled) {
                    // Only an opaque background in the same rule allows a direct check; a missing
                    // or see-through one means the text colour must already appear in the table at
                    // text strength.
                    if (rule.background.isValid() && rule.background.alpha() == 255) {
                        EXPECT_GE(contrastRatio(rule.color, rule.background), kTextContrast)
                            << qPrintable(rule.color.name()) << " on "
                            << qPrintable(rule.background.name());
                    } else {
                        EXPECT_TRUE(placed(pairs, rule.color, kTextContrast))
                            << "text colour " << qPrintable(rule.color.name())
                            << " has no background in the theme's table";
                    }
                }
                for (const QColor &ring : rule.rings) {
                    // A fully transparent ring draws nothing, so it needs no place in the table.
                    if (ring.alpha() == 0)
                        continue;
                    EXPECT_TRUE(placed(pairs, ring, kGraphicContrast))
                        << "focus ring " << qPrintable(ring.name())
                        << " has no background in the theme's table";
                }
            }
        }
    }
}

TEST(ThemeContrastTest, TheDrawingTakesItsDarkerReadingsOnALightBackground)
{
    const TechnicalColors dark = TechnicalColors::dark();
    const TechnicalColors light = TechnicalColors::light();
    // forBackground picks the light set for beige's page and dialog and the dark set for
    // anthracite's page.
    EXPECT_EQ(TechnicalColors::forBackground(TavolTheme::beige().pageBackground), light);
    EXPECT_EQ(TechnicalColors::forBackground(TavolTheme::beige().dialogBackground), light);
    EXPECT_EQ(TechnicalColors::forBackground(TavolTheme::anthracite().pageBackground), dark);
    // Each captureless lambda turns into a plain function pointer through the unary +, so they can
    // share one initializer list.
    for (const QColor &(*pick)(const TechnicalColors &) :
         {+[](const TechnicalColors &c) -> const QColor & { return c.dimensionText; },
          +[](const TechnicalColors &c) -> const QColor & { return c.guideText; },
          +[](const TechnicalColors &c) -> const QColor & { return c.axisX; },
          +[](const TechnicalColors &c) -> const QColor & {
              return c.caption;
          }}) {
        // For every field picked, the light set's colour must be darker than the dark set's.
        EXPECT_LT(relativeLuminance(pick(light)), relativeLuminance(pick(dark)));
    }
}

TEST(ThemeContrastTest, AUsersColourWrittenAsTextIsMadeReadableOnEitherTheme)
{
    // The default surface colours and two extremes a user may choose.
    for (const QRgb argb : {0xFFE9A35Cu, 0xFF79ADE1u, 0xFFB59BE0u, 0xFFFFFFFFu, 0xFF000000u}) {
        for (const auto &[name, theme] : themes()) {
            SCOPED_TRACE(qPrintable(QColor::fromRgba(argb).name() + " on " + name));
            const QColor colour = QColor::fromRgba(argb);
            // Whatever colour the user chose, readableOn must return a colour that reaches
            // kTextContrast on the page.
            const QColor text = readableOn(colour, theme.pageBackground);
            EXPECT_GE(contrastRatio(text, theme.pageBackground), kTextContrast);
            // A colour that already reads is kept as it is.
            if (contrastRatio(colour, theme.pageBackground) >= kTextContrast) {
                EXPECT_EQ(text.rgb(), colour.rgb());
            }
        }
    }
}
