#include "core/saved_color.h"

#include <cctype>

namespace tavolune {

quint32 savedColor(const std::optional<QString> &setting, quint32 fallback)
{
    if (!setting)
        return fallback;
    QStringView text = QStringView(*setting).trimmed();
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.mid(2);
    }
    // toULongLong alone would accept a second sign or inner spaces.
    for (QChar c : text) {
        const bool digit = base == 16 ? isxdigit(c.toLatin1()) != 0 : c.isDigit() && c < u'\x80';
        if (!digit)
            return fallback;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok || text.isEmpty())
        return fallback;
    // Negative values keep their two's-complement bits, as a 64-bit integer would.
    const quint64 bits = negative ? quint64(0) - quint64(magnitude) : quint64(magnitude);
    return quint32(bits & 0xFFFFFFFFu);
}

QString colorSettingText(quint32 argb)
{
    return QString::number(argb);
}

} // namespace tavolune
