#include "app/widgets/icons.h"

#include "core/logging.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

namespace tavolune {

namespace {

// How much of the colour a disabled icon keeps. Qt's own greying barely changes a light icon on
// the dark title bar; at this share an icon reads clearly weaker than its enabled neighbours yet
// keeps the 3:1 that graphics need against the bars and panels of both themes.
constexpr qreal kDisabledOpacity = 0.6;

QString iconFile(IconKind kind)
{
    switch (kind) {
    case IconKind::projects:
        return QStringLiteral("projects");
    case IconKind::library:
        return QStringLiteral("library");
    case IconKind::settings:
        return QStringLiteral("settings");
    case IconKind::moon:
        return QStringLiteral("moon");
    case IconKind::sun:
        return QStringLiteral("sun");
    case IconKind::shield:
        return QStringLiteral("shield");
    case IconKind::document:
        return QStringLiteral("document");
    case IconKind::info:
        return QStringLiteral("info");
    case IconKind::article:
        return QStringLiteral("article");
    case IconKind::chevronRight:
        return QStringLiteral("chevron_right");
    case IconKind::back:
        break;
    }
    return QStringLiteral("back");
}

// The drawings are read once.
const QByteArray &iconSource(const QString &name)
{
    static QHash<QString, QByteArray> sources;
    auto found = sources.find(name);
    if (found == sources.end()) {
        QFile file(QStringLiteral(":/assets/icons/%1.svg").arg(name));
        QByteArray source;
        if (file.open(QIODevice::ReadOnly))
            source = file.readAll();
        else
            qCWarning(lcApp) << "icon missing from the resources:" << name;
        found = sources.insert(name, source);
    }
    return *found;
}

// The list rows paint their icons on every repaint, so a drawing is parsed once per colour.
// Themes use a handful of colours; the bound only guards against a caller that varies them.
QSvgRenderer &renderer(const QString &name, QRgb rgb)
{
    using Key = std::pair<QString, QRgb>;
    static QHash<Key, std::shared_ptr<QSvgRenderer>> renderers;
    const Key key(name, rgb);
    auto found = renderers.find(key);
    if (found == renderers.end()) {
        if (renderers.size() >= 512)
            renderers.clear();
        QByteArray source = iconSource(name);
        source.replace("currentColor", QColor(rgb).name(QColor::HexRgb).toLatin1());
        found = renderers.insert(key, std::make_shared<QSvgRenderer>(source));
    }
    return **found;
}

QPixmap iconPixmap(const QString &name, const QColor &color, int side, int scale)
{
    QPixmap pixmap(side * scale, side * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintTintedIcon(painter, name, QRectF(0, 0, side * scale, side * scale), color);
    painter.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// Faded as one layer, so that lines crossing one another do not leave brighter knots.
QPixmap faded(const QPixmap &source)
{
    QPixmap pixmap(source.size());
    pixmap.setDevicePixelRatio(source.devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(kDisabledOpacity);
    painter.drawPixmap(0, 0, source);
    return pixmap;
}

struct IconKey
{
    QString name;
    QRgb rgba;
    int side;
    bool operator==(const IconKey &) const = default;
};

size_t qHash(const IconKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.rgba, key.side);
}

} // namespace

void paintTintedIcon(QPainter &painter, const QString &name, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (color.alpha() < 255)
        painter.setOpacity(painter.opacity() * color.alphaF());
    renderer(name, color.rgb()).render(&painter, box);
    painter.restore();
}

QIcon tintedIcon(const QString &name, const QColor &color, int side)
{
    // Every screen asks for the same few icons each time it is built: they are painted once for
    // the process (a QIcon copy shares its pixmaps). Never freed, so no pixmap outlives the
    // application in a static destructor.
    static auto &icons = *new QHash<IconKey, QIcon>;
    const IconKey key{name, color.rgba(), side};
    if (const auto found = icons.constFind(key); found != icons.cend())
        return *found;
    QIcon icon;
    for (int scale : {1, 2}) {
        const QPixmap pixmap = iconPixmap(name, color, side, scale);
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(faded(pixmap), QIcon::Disabled);
    }
    if (icons.size() >= 512)
        icons.clear();
    icons.insert(key, icon);
    return icon;
}

QIcon lineIcon(IconKind kind, const QColor &color, int side)
{
    return tintedIcon(iconFile(kind), color, side);
}

} // namespace tavolune
