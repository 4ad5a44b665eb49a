#pragma once

#include "app/legal/legal_texts.h"

#include <QWidget>

namespace tavolune {

struct TavolTheme;

// One legal text as a full page over the shell, in the interface language, with its back control.
class LegalPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegalPage)

public:
    LegalPage(LegalTopic topic, const Strings &strings, const TavolTheme &theme,
              QWidget *parent = nullptr);

    LegalTopic topic() const { return m_topic; }

private:
    LegalTopic m_topic;
};

// A page in the legal pages' style: header, then a scrolling column no wider than 760.
QWidget *makeDocumentPage(QWidget *page, const QString &title, const QString &backTooltip,
                          const TavolTheme &theme, QWidget *column);

} // namespace tavolune
