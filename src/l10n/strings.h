#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QLocale;
class QObject;

namespace tavolune {

// The interface texts of one language, looked up by key. A key the table lacks reads as the key
// itself, so a missing text shows up on screen instead of failing.
class Strings
{
public:
    static const QStringList &supportedLanguages(); // "fr", "en"
    static QString defaultLanguage() { return QStringLiteral("fr"); }

    Strings() = default;
    Strings(QString languageCode, QHash<QString, QString> texts);

    // Reads "assets/l10n/<code>.json". Throws FormatError when the table is missing, is not a JSON
    // object, or holds anything but texts.
    static Strings load(const QString &languageCode);
    // The same from JSON text, for tables that do not come from the assets.
    static Strings fromJson(const QString &languageCode, const QByteArray &json);

    // True when the locale's language (with deprecated ISO 639 codes replaced) is French or
    // English, whatever its country.
    static bool isSupported(const QLocale &locale);

    // The table in force where the asking object stands: the nearest ancestor that carries one
    // (see attach()), else the default language's table.
    static Strings of(const QObject *context);
    // Makes texts available to every object below root.
    static void attach(QObject *root, const Strings &strings);

    QString operator()(const QString &key) const { return m_texts.value(key, key); }
    QString languageCode() const { return m_languageCode; }
    bool contains(const QString &key) const { return m_texts.contains(key); }
    qsizetype size() const { return m_texts.size(); }
    QStringList keys() const { return m_texts.keys(); }

    bool english() const { return m_languageCode == QLatin1String("en"); }
    // Texts chosen in code rather than in the tables: the English one when the interface is
    // English, the French one for every other language.
    QString pick(const char *en, const char *fr) const
    {
        return QString::fromUtf8(english() ? en : fr);
    }

private:
    QString m_languageCode;
    QHash<QString, QString> m_texts;
};

} // namespace tavolune

Q_DECLARE_METATYPE(tavolune::Strings)
