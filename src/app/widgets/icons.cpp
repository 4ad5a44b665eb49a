#include "app/widgets/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tavolune {

namespace {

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

// The drawings are read once; they stroke with "currentColor", replaced by the asked colour.
const QByteArray &iconSource(IconKind kind)
{
    static QHash<IconKind, QByteArray> sources;
    auto found = sources.find(kind);
    if (found == sources.end()) {
        QFile file(QStringLiteral(":/assets/icons/%1.svg").arg(iconFile(kind)));
        found
            = sources.insert(kind, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *found;
}

} // namespace

QIcon lineIcon(IconKind kind, const QColor &color, int side)
{
    QByteArray source = iconSource(kind);
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        if (color.alpha() < 255)
            painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(0, 0, side * scale, side * scale));
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tavolune
