#pragma once

#include <QList>
#include <QString>

namespace tavolune {

enum class LegalTopic { privacy, terms, publisher };

struct LegalSection
{
    QString title;
    QString body;
};

// The fixed legal texts, English when language is "en", French otherwise. contact is the
// publisher's address, set when the application is built.
QString legalTitle(LegalTopic topic, const QString &language);
QString legalDateLine(const QString &language);
QList<LegalSection> legalSections(LegalTopic topic, const QString &language,
                                  const QString &contact);
// The address the build was configured with.
QString contactAddress();

} // namespace tavolune
