/*
 * Keeps the laid-out texts of each font in a table per font key and per thread, so a style built
 * again with the same size, weight and spacing reuses the layouts of earlier pictures. The
 * constructor derives its font from the application font and looks up that table once, layout
 * answers from it or prepares and stores a new QStaticText, and draw sets the painter's font and
 * pen before drawing the laid-out text.
 */
#include "technical_view/drawing_text.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <map>
#include <memory>

namespace tavolune {

struct DrawingTextStyle::Cache
{
    // When the table reaches this many texts it is emptied whole rather than trimmed, so its
    // memory stays bounded at the cost of one full relayout.
    static constexpr qsizetype kLimit = 20000;
    QHash<QString, QStaticText> layouts;
};

namespace {

// One cache per font description and thread; painters on other threads keep their own.
DrawingTextStyle::Cache *cacheFor(const QFont &font)
{
    thread_local std::map<QString, std::unique_ptr<DrawingTextStyle::Cache>> caches;
    // The map holds each cache through a unique_ptr, so the pointer handed out keeps its address
    // while other fonts are added.
    std::unique_ptr<DrawingTextStyle::Cache> &cache = caches[font.key()];
    if (!cache)
        cache = std::make_unique<DrawingTextStyle::Cache>();
    return cache.get();
}

} // namespace

DrawingTextStyle::DrawingTextStyle(int pixelSize, int weight, double letterSpacing)
    : m_font(QGuiApplication::font())
{
    m_font.setPixelSize(pixelSize);
    m_font.setWeight(QFont::Weight(weight));
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    m_cache = cacheFor(m_font);
}

QStaticText DrawingTextStyle::layout(const QString &text) const
{
    auto it = m_cache->layouts.constFind(text);
    if (it != m_cache->layouts.constEnd())
        return *it;
    if (m_cache->layouts.size() >= Cache::kLimit)
        m_cache->layouts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing with an identity transform and the style's font lays the text out now, so drawing
    // it later does no layout work.
    laidOut.prepare(QTransform(), m_font);
    return *m_cache->layouts.insert(text, laidOut);
}

void DrawingTextStyle::draw(QPainter &painter, const QString &text, QPointF topLeft,
                            const QColor &color) const
{
    painter.setFont(m_font);
    painter.setPen(color);
    painter.drawStaticText(topLeft, layout(text));
}

} // namespace tavolune
