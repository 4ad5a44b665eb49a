/*
 * Converts a support photo between its record and its row form. The taken time travels as ISO 8601
 * text, or as NULL when unset. The JPEG and thumbnail are read only when the row holds byte
 * arrays, so any other value leaves them at their defaults.
 */
#include "core/support_photo.h"

#include "core/row_reading.h"

namespace tavolune {

QString SupportPhoto::takenAtText() const
{
    // Empty text for a missing or invalid time; toMap writes it as NULL.
    if (!takenAt || !takenAt->isValid())
        return QString();
    return takenAt->toString(Qt::ISODate);
}

std::optional<QDateTime> SupportPhoto::takenAtFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Text that does not parse gives nullopt, not an invalid QDateTime, so takenAt holds a valid
    // time or nothing.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QStringList SupportPhoto::rowColumns()
{
    return {QStringLiteral("id"),       QStringLiteral("support_id"), QStringLiteral("position"),
            QStringLiteral("caption"),  QStringLiteral("taken_at"),   QStringLiteral("jpeg"),
            QStringLiteral("thumbnail")};
}

SupportPhoto SupportPhoto::fromMap(const RowMap &row)
{
    SupportPhoto photo;
    photo.id = rows::requiredText(row, u"id");
    photo.supportId = rows::requiredText(row, u"support_id");
    // Read as an integer, so a real position is truncated towards zero.
    photo.position = rows::requiredInteger(row, u"position");
    photo.caption = rows::optionalText(row, u"caption", QString());
    const QVariant taken = row.value(u"taken_at");
    // A taken_at that is absent, NULL or not text leaves takenAt unset without throwing.
    if (rows::isText(taken))
        photo.takenAt = takenAtFromText(taken.toString());
    const QVariant jpeg = row.value(u"jpeg");
    if (jpeg.typeId() == QMetaType::QByteArray)
        photo.jpeg = jpeg.toByteArray();
    const QVariant thumbnail = row.value(u"thumbnail");
    if (thumbnail.typeId() == QMetaType::QByteArray)
        photo.thumbnail = thumbnail.toByteArray();
    return photo;
}

RowMap SupportPhoto::toMap() const
{
    // Values below must follow rowColumns' order.
    static const auto columns = std::make_shared<const QStringList>(rowColumns());
    const QString taken = takenAtText();
    return RowMap(columns, {id, supportId, qint64(position), caption,
                            taken.isEmpty() ? sqlNull() : QVariant(taken), jpeg, thumbnail});
}

} // namespace tavolune
