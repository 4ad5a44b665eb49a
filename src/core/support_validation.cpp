#include "core/support_validation.h"

#include "core/errors.h"

#include <QSet>

#include <cmath>

namespace tavolune {

static QString labelKey(const QString &label)
{
    return label.trimmed().toLower();
}

QString uniqueSupportLabel(const QString &label, const QStringList &existingLabels)
{
    QSet<QString> taken;
    taken.reserve(existingLabels.size());
    for (const QString &existing : existingLabels)
        taken.insert(labelKey(existing));
    QString candidate = label;
    for (qint64 n = 2; taken.contains(labelKey(candidate)); ++n)
        candidate = label + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

bool validDrillingPattern(double holeDiameterMm, double holeCount, double spacingXmm,
                          double spacingYmm)
{
    if (!std::isfinite(holeCount) || holeCount < 0 || holeCount > 24
        || holeCount != std::trunc(holeCount))
        return false;
    if (!std::isfinite(holeDiameterMm) || !(holeDiameterMm > 0))
        return false;
    if (!std::isfinite(spacingXmm) || !(spacingXmm >= 0))
        return false;
    if (!std::isfinite(spacingYmm) || !(spacingYmm >= 0))
        return false;
    if (holeCount != 2)
        return true;
    return (spacingXmm > 0 && spacingYmm == 0) || (spacingYmm > 0 && spacingXmm == 0);
}

QList<SupportPlacement> supportsForResizedRoom(const Room &room,
                                               const QList<SupportPlacement> &supports)
{
    QList<SupportPlacement> result;
    result.reserve(supports.size());
    for (const SupportPlacement &support : supports) {
        std::optional<double> x, y, z;
        switch (support.surface) {
        case MountSurface::xMax:
            x = room.lengthMm;
            break;
        case MountSurface::yMax:
            y = room.widthMm;
            break;
        case MountSurface::ceiling:
            z = room.heightMm;
            break;
        default:
            break;
        }
        const SupportPlacement moved = support.copyWith(x, y, z);
        bool outside
            = moved.xMm > room.lengthMm || moved.yMm > room.widthMm || moved.zMm > room.heightMm;
        if (moved.isPipeSaddle() && moved.pipeAxisHeightMm() > room.heightMm)
            outside = true;
        if (outside)
            throw FormatError(QStringLiteral("Support outside resized room"));
        result.append(moved);
    }
    return result;
}

} // namespace tavolune
