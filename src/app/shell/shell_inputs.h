#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include <QString>

#include <memory>

namespace tavolune {

class LocalStore;

// What the root hands to the home shell each time it rebuilds; the shell never changes these
// itself: it asks the root through its signals and shows what comes back.
struct ShellInputs
{
    std::shared_ptr<LocalStore> store;
    QString language = QStringLiteral("fr");
    MeasureUnit unit = MeasureUnit::mm;
    bool savingLanguage = false;
    bool savingUnit = false;
    TavolThemeStyle themeStyle = TavolThemeStyle::anthracite;
    SurfacePalette palette;
    Strings strings;

    TavolTheme theme() const { return TavolTheme::forStyle(themeStyle); }
};

} // namespace tavolune
