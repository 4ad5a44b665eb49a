#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace tavolune {

class LocalStore;

// What the root hands to the home shell each time it rebuilds; the shell never changes these
// itself, it calls the operations.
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

    std::function<QFuture<void>(const QString &)> changeLanguage;
    std::function<QFuture<void>(MeasureUnit)> changeMeasureUnit;
    std::function<QFuture<void>(TavolThemeStyle)> changeTheme;
    std::function<QFuture<void>(const SurfacePalette &)> changePalette;

    TavolTheme theme() const { return TavolTheme::forStyle(themeStyle); }
    bool english() const { return language == QLatin1String("en"); }
    // Texts written in code: the English one when the interface is English, else the French.
    QString text(const char *en, const char *fr) const
    {
        return english() ? QString::fromUtf8(en) : QString::fromUtf8(fr);
    }
};

} // namespace tavolune
