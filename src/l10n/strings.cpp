/*
 * Loads per-language text tables from JSON resources into a key-to-text hash, and finds the table
 * in force for a QObject by walking up its parent chain. load() opens the resource and hands its
 * bytes to fromJson(), which rejects anything but an object whose values are all strings. attach()
 * stores a table as a dynamic property, and of() reads it back from the nearest ancestor. When no
 * ancestor carries one, of() falls back to a default table that is built once, on first need.
 */
#include "l10n/strings.h"

#include "core/errors.h"
#include "core/logging.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <QVariant>

#include <simdjson.h>

namespace tavolune {

namespace {

// Dynamic property name under which attach() stores a table and of() looks for one; both must use
// this same name.
constexpr char kStringsProperty[] = "_tavolune_strings";

} // namespace

const QStringList &Strings::supportedLanguages()
{
    static const QStringList languages{QStringLiteral("fr"), QStringLiteral("en")};
    return languages;
}

Strings::Strings(QString languageCode, QHash<QString, QString> texts)
    : m_languageCode(std::move(languageCode))
    , m_texts(std::move(texts))
{}

Strings Strings::load(const QString &languageCode)
{
    // The code becomes a Qt resource path, so "en" reads :/assets/l10n/en.json; a language with no
    // file fails here, before any parsing.
    QFile file(QStringLiteral(":/assets/l10n/%1.json").arg(languageCode));
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(
            QStringLiteral("No text table for the language \"%1\"").arg(languageCode));
    return fromJson(languageCode, file.readAll());
}

Strings Strings::fromJson(const QString &languageCode, const QByteArray &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // simdjson needs padding past the end of its input, so the bytes are copied into a padded
    // buffer before parsing.
    const simdjson::padded_string padded(json.constData(), size_t(json.size()));
    if (parser.parse(padded).get(root) != simdjson::SUCCESS)
        throw FormatError(
            QStringLiteral("The text table \"%1\" is not valid JSON").arg(languageCode));
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        throw FormatError(
            QStringLiteral("The text table \"%1\" is not an object").arg(languageCode));

    QHash<QString, QString> texts;
    texts.reserve(qsizetype(object.size()));
    // Every value must be a string: one number or nested object throws for the whole table, so no
    // partial table is returned. A key repeated in the JSON is inserted twice, and the later text
    // replaces the earlier one.
    for (auto [key, value] : object) {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            throw FormatError(
                QStringLiteral("The text \"%1\" of the table \"%2\" is not a string")
                    .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), languageCode));
        texts.insert(QString::fromUtf8(key.data(), qsizetype(key.size())),
                     QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    return Strings(languageCode, std::move(texts));
}

bool Strings::isSupported(const QLocale &locale)
{
    // QLocale already folds the deprecated codes (iw, in, ji …) into the current ones.
    const QString code = QLocale::languageToCode(locale.language());
    return supportedLanguages().contains(code);
}

Strings Strings::of(const QObject *context)
{
    // The first object carrying the property wins, so a table attached lower in the tree overrides
    // one attached nearer the root.
    for (const QObject *object = context; object; object = object->parent()) {
        const QVariant attached = object->property(kStringsProperty);
        if (attached.isValid())
            return attached.value<Strings>();
    }
    // Built once, on the first call that finds no attached table. If the default table cannot be
    // loaded, the warning is logged once and every such call gets an empty table, whose lookups
    // return the keys themselves.
    static const Strings fallback = [] {
        try {
            return load(defaultLanguage());
        } catch (const std::exception &error) {
            qCWarning(lcStrings) << "No default text table:" << error.what();
            return Strings();
        }
    }();
    return fallback;
}

void Strings::attach(QObject *root, const Strings &strings)
{
    // Stores a copy of the table on root; attaching again to the same object replaces the earlier
    // one.
    root->setProperty(kStringsProperty, QVariant::fromValue(strings));
}

} // namespace tavolune
