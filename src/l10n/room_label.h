#pragma once

#include "l10n/strings.h"

#include <QString>

namespace tavolune {

// What the interface shows for a room's name. A name of nothing but spaces (or of invisible
// format characters such as U+FEFF) is kept as the user or the imported file gave it, but a
// label made of it would show nothing and announce nothing: the interface shows "Unnamed room"
// in its language instead.
inline QString roomLabel(const QString &name, const Strings &strings)
{
    for (const QChar c : name) {
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            return name;
    }
    return strings(QStringLiteral("unnamedRoom"));
}

} // namespace tavolune
