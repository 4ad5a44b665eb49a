/*
 * Lays the holes out as a grid centred on the plate. The count is clamped to 0..24, and no holes,
 * one hole and a pair spread only along the width are special cases. Otherwise holes fill rows of
 * perRow: two per row up to four holes, more when the plate is long for its width. Holes spread
 * evenly across spacingX within a row and rows across spacingY; a shorter last row stays centred.
 */
#include "core/hole_layout.h"

#include <algorithm>
#include <cmath>

namespace tavolune {

QList<QPointF> supportHoleCenters(int holeCount, double plateLengthMm, double plateWidthMm,
                                  double spacingXmm, double spacingYmm)
{
    const int n = std::clamp(holeCount, 0, 24);
    if (n == 0)
        return {};
    if (n == 1)
        return {QPointF(0, 0)};
    if (n == 2 && spacingYmm > 0 && spacingXmm == 0)
        return {QPointF(0, -spacingYmm / 2), QPointF(0, spacingYmm / 2)};

    int perRow = 2;
    if (n > 4) {
        // std::round rounds halves away from zero.
        const double c = std::round(std::sqrt(n * plateLengthMm / std::max(plateWidthMm, 1.0)));
        perRow = std::max(2, int(c));
    }
    const int rows = (n + perRow - 1) / perRow;
    QList<QPointF> centres;
    centres.reserve(n);
    for (int i = 0; i < rows; ++i) {
        // The last row takes what is left: 5 holes at 3 per row give rows of 3 and 2.
        const int inRow = std::min(perRow, n - perRow * i);
        // Rows run from -spacingY/2 to +spacingY/2, and a single row sits on the centre line.
        const double second = rows == 1 ? 0.0 : (double(i) / (rows - 1) - 0.5) * spacingYmm;
        for (int j = 0; j < inRow; ++j) {
            const double first = inRow == 1 ? 0.0 : (double(j) / (inRow - 1) - 0.5) * spacingXmm;
            centres.append(QPointF(first, second));
        }
    }
    return centres;
}

QList<QPointF> supportHoleCenters(const SupportPlacement &support)
{
    return supportHoleCenters(support.holeCount, support.plateLengthMm, support.plateWidthMm,
                              support.spacingXmm, support.spacingYmm);
}

} // namespace tavolune
