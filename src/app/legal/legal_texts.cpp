/*
 * Builds the legal pages' title, date line and sections from the string tables. legalTitle and
 * legalSections both switch on the topic. Publisher, and any value outside the three, falls
 * through to the return after the switch. sectionsOf turns a topic prefix and a fixed count into
 * table keys. The build-time contact address is put only into bodies that hold "%1".
 */
#include "app/legal/legal_texts.h"

namespace tavolune {

namespace {

// The sections of a topic, each a title and a body in the tables ("legalPrivacy1Title",
// "legalPrivacy1Body" …); a body names the contact address where it holds "%1".
QList<LegalSection> sectionsOf(const char *topic, int count, const Strings &strings,
                               const QString &contact)
{
    QList<LegalSection> sections;
    for (int i = 1; i <= count; ++i) {
        // For example, "legalPrivacy" and i = 2 give the prefix "legalPrivacy2", which is then
        // read as "legalPrivacy2Body" and "legalPrivacy2Title".
        const QString prefix = QLatin1String(topic) + QString::number(i);
        QString body = strings(prefix + QLatin1String("Body"));
        // arg runs only when the placeholder is there, so Qt's warning about a missing argument
        // never fires for bodies without one.
        if (body.contains(QLatin1String("%1")))
            body = body.arg(contact);
        sections.append({strings(prefix + QLatin1String("Title")), body});
    }
    return sections;
}

QList<LegalSection> privacy(const Strings &strings, const QString &contact)
{
    return sectionsOf("legalPrivacy", 5, strings, contact);
}

QList<LegalSection> terms(const Strings &strings)
{
    // Terms get an empty contact, so a "%1" in a terms body would become empty text.
    return sectionsOf("legalTerms", 4, strings, QString());
}

QList<LegalSection> publisher(const Strings &strings, const QString &contact)
{
    return sectionsOf("legalPublisher", 3, strings, contact);
}

} // namespace

QString legalTitle(LegalTopic topic, const Strings &strings)
{
    switch (topic) {
    case LegalTopic::privacy:
        return strings(QStringLiteral("privacy"));
    case LegalTopic::terms:
        return strings(QStringLiteral("termsOfUse"));
    case LegalTopic::publisher:
        // Publisher leaves the switch and shares the fallback return below with any unlisted
        // value.
        break;
    }
    return strings(QStringLiteral("legalInformation"));
}

QString legalDateLine(const Strings &strings)
{
    return strings(QStringLiteral("legalUpdated"));
}

QList<LegalSection> legalSections(LegalTopic topic, const Strings &strings, const QString &contact)
{
    switch (topic) {
    case LegalTopic::privacy:
        return privacy(strings, contact);
    case LegalTopic::terms:
        return terms(strings);
    case LegalTopic::publisher:
        break;
    }
    return publisher(strings, contact);
}

QString contactAddress()
{
    // TAVOLUNE_CONTACT_EMAIL is a macro fixed when the build is configured.
    return QStringLiteral(TAVOLUNE_CONTACT_EMAIL);
}

} // namespace tavolune
