/*
 * Checks that raster_cache::copyWholeOpaque copies a picture straight onto the target only when
 * the painter would place its pixels one to one: same size, no transform, no clip, full opacity.
 * In every other case it must return false and leave the target as it was.
 */
#include "technical_view/raster_cache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace tavolune;

namespace {

// Premultiplied ARGB filled with one colour, so a whole image can be compared pixel for pixel
// against a known background.
QImage filled(QSize size, QRgb color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

// The copy is only a shortcut: where the pixels would not land one to one, the caller must draw
// the picture itself.
TEST(CopyWholeOpaque, CopiesOnlyOntoAPlainImageOfTheSamePixels)
{
    QImage picture = filled(QSize(40, 30), 0xFF101519);
    // One odd pixel, so a shifted or flipped copy, or a plain fill, would not compare equal to the
    // picture.
    picture.setPixel(3, 4, 0xFF8090A0);
    const struct
    {
        const char *name;
        QSize target;
        std::function<void(QPainter &)> setUp;
        bool copied;
    } cases[] = {
        {"plain", QSize(40, 30), [](QPainter &) {}, true},
        {"moved", QSize(40, 30), [](QPainter &p) { p.translate(1, 0); }, false},
        {"clipped", QSize(40, 30), [](QPainter &p) { p.setClipRect(0, 0, 10, 10); }, false},
        {"translucent", QSize(40, 30), [](QPainter &p) { p.setOpacity(0.5); }, false},
        {"another size", QSize(41, 30), [](QPainter &) {}, false},
    };
    // Each case gets a fresh white target and painter, so one case's translation, clip or opacity
    // cannot carry into the next.
    for (const auto &c : cases) {
        QImage target = filled(c.target, 0xFFFFFFFF);
        QPainter painter(&target);
        c.setUp(painter);
        EXPECT_EQ(raster_cache::copyWholeOpaque(painter, picture), c.copied) << c.name;
        // The painter is ended before the target is read back, so the comparison sees the image
        // after painting has finished.
        painter.end();
        if (c.copied)
            EXPECT_EQ(target, picture) << c.name;
        else
            EXPECT_EQ(target, filled(c.target, 0xFFFFFFFF)) << c.name;
    }
}
