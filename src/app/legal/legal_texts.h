#pragma once

#include "l10n/strings.h"

#include <QList>
#include <QString>

namespace tavolune {

enum class LegalTopic { privacy, terms, publisher };

struct LegalSection
{
    QString title;
    QString body;
};

// The fixed legal texts, English when the table is English, French otherwise. contact is the
// publisher's address, set when the application is built.
QString legalTitle(LegalTopic topic, const Strings &strings);
QString legalDateLine(const Strings &strings);
QList<LegalSection> legalSections(LegalTopic topic, const Strings &strings, const QString &contact);
// The address the build was configured with.
QString contactAddress();

} // namespace tavolune
