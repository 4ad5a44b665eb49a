// Where each colour of a theme is shown. A colour added to the style sheet without its place
// here fails the contrast test, which reads the style sheet for colours it does not know.

#include "app/theme/tavol_theme.h"

namespace tavolune {

namespace {

// Composites top at the given opacity over an opaque below, channel by channel. At alpha 0.08, a
// red of 1.0 over 0.1 gives 0.08 + 0.1 × 0.92 = 0.172. The result is opaque, so a ratio can be
// measured against it; this models the style sheet's translucent hover fill laid on the surface.
QColor over(QColor top, const QColor &below, double alpha)
{
    top.setAlphaF(float(alpha));
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

} // namespace

QList<ContrastPair> TavolTheme::contrastPairs() const
{
    // A named background; the name ends up in the label of each pair built on it.
    struct Place
    {
        const char *name;
        QColor color;
    };
    // The backgrounds a text of the panels can land on: pages, cards, dialogs, fields, tags, the
    // selected choices and rows, an open menu entry, a pointed-at button.
    const QList<Place> panels{
        {"page", pageBackground},
        {"surface", surface},
        {"dialog", dialogBackground},
        {"field", inputFill},
        {"title bar", titleBarBackground},
        {"tag", highestSurfaceContainer()},
        {"selected choice", secondaryContainer()},
        {"menu entry", navigationBarIndicator},
        {"rail entry", navigationRailIndicator},
        {"open section", sectionSelected()},
        {"pointed button", over(onSurface, surface, 0.08)},
    };
    QList<ContrastPair> pairs;
    // Appends one pair per place, each with the same foreground and minimum ratio, labelled "what
    // on place", e.g. "secondary text on tag".
    const auto onEvery = [&](const char *what, const QColor &foreground, double minimum,
                             const QList<Place> &places) {
        for (const Place &place : places)
            pairs.append(
                {QStringLiteral("%1 on %2").arg(QLatin1String(what), QLatin1String(place.name)),
                 foreground, place.color, minimum});
    };
    // Body text, secondary text and the focus ring must pass on every panel background; the
    // shorter lists that follow hold colours that appear in fewer places.
    onEvery("text", onSurface, kTextContrast, panels);
    onEvery("secondary text", mutedOnSurface(), kTextContrast, panels);
    onEvery("text button", primary, kTextContrast,
            {{"page", pageBackground},
             {"surface", surface},
             {"dialog", dialogBackground},
             {"pointed button", over(onSurface, surface, 0.08)}});
    // Error text also lands inside fields, so its list adds the input fill that the text-button
    // list lacks.
    onEvery("error", error, kTextContrast,
            {{"page", pageBackground},
             {"surface", surface},
             {"dialog", dialogBackground},
             {"field", inputFill},
             {"pointed button", over(onSurface, surface, 0.08)}});
    // The brand colours are checked against the title bar, the page, and the surface under the
    // label "sidebar", the role the style sheet paints with the surface colour.
    onEvery("brand subtitle", brandSubtitle(), kTextContrast,
            {{"title bar", titleBarBackground}, {"page", pageBackground}, {"sidebar", surface}});
    onEvery("focus ring", focusRing(), kGraphicContrast, panels);
    onEvery("check box frame", controlFrame(), kGraphicContrast,
            {{"page", pageBackground}, {"surface", surface}, {"dialog", dialogBackground}});
    // A filled control's ring stands on the page around it.
    onEvery("ring around a filled control", onSurface, kGraphicContrast,
            {{"page", pageBackground}, {"surface", surface}});
    onEvery("wordmark +", brandAccent(), kTextContrast,
            {{"title bar", titleBarBackground}, {"page", pageBackground}, {"sidebar", surface}});
    onEvery("brand mark crosshair", brandMarkLines(), kGraphicContrast,
            {{"title bar", titleBarBackground}, {"page", pageBackground}});
    onEvery("brand mark frame", brandMarkFrame(), kGraphicContrast,
            {{"title bar", titleBarBackground}, {"page", pageBackground}});
    // The pairs below each have one fixed background, the one the style sheet or palette puts
    // under them; "notice" covers the tooltip colours too, which use the same two colours.
    pairs.append(
        {QStringLiteral("unit suffix in a field"), unitSuffix(), inputFill, kTextContrast});
    pairs.append({QStringLiteral("title"), titleBarText, titleBarBackground, kTextContrast});
    pairs.append({QStringLiteral("field label"), inputLabel, inputFill, kTextContrast});
    pairs.append(
        {QStringLiteral("focused field border"), inputBorderFocused, inputFill, kGraphicContrast});
    pairs.append({QStringLiteral("filled button"), onPrimary, primary, kTextContrast});
    // Tested on its own because primaryHover changes the background while the text stays
    // onPrimary.
    pairs.append(
        {QStringLiteral("pointed filled button"), onPrimary, primaryHover(), kTextContrast});
    pairs.append({QStringLiteral("error button"), onError, error, kTextContrast});
    pairs.append({QStringLiteral("notice"), snackBarText, snackBarBackground, kTextContrast});
    pairs.append(
        {QStringLiteral("floating button icon"), fabForeground, fabBackground, kGraphicContrast});
    pairs.append({QStringLiteral("secondary button"), onSecondary, secondary, kTextContrast});
    return pairs;
}

} // namespace tavolune
