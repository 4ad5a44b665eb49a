/*
 * Builds full-window document pages. makeDocumentPage gives a page a header with its back control,
 * a one-pixel divider and a scroll area that centres a caller-built column. LegalPage fills that
 * column with the topic's title, the date line and each section, then hands it over. Since
 * makeDocumentPage installs the page's own layout, it needs a page that has none yet.
 */
#include "app/legal/legal_page.h"

#include "app/theme/tavol_theme.h"
#include "app/widgets/accessible_roles.h"
#include "app/widgets/page_header.h"
#include "app/widgets/ui_fonts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavolune {

QWidget *makeDocumentPage(QWidget *page, const QString &title, const QString &backTooltip,
                          const TavolTheme &theme, QWidget *column)
{
    page->setProperty("tavRole", QStringLiteral("page"));
    // Lets a stylesheet paint the background of this plain QWidget.
    page->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageHeader(title, backTooltip, theme.onSurface, page));
    auto *line = new QFrame(page);
    line->setProperty("tavRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    layout->addWidget(line);

    auto *scroll = new QScrollArea(page);
    // The text takes the focus so that the arrow and page keys scroll it.
    markAsDocument(scroll, title);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent; setWidget hands it to the scroll area.
    auto *holder = new QWidget;
    holder->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *centring = new QHBoxLayout(holder);
    centring->setContentsMargins(28, 28, 28, 60);
    column->setMaximumWidth(760);
    centring->addStretch(1);
    // Against the two stretches of 1, the column's huge stretch takes nearly all the width up to
    // its 760 maximum; past that the stretches split the rest and keep it centred.
    centring->addWidget(column, 10000, Qt::AlignTop);
    centring->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);
    return page;
}

LegalPage::LegalPage(LegalTopic topic, const Strings &strings, const TavolTheme &theme,
                     QWidget *parent)
    : QWidget(parent)
    , m_topic(topic)
{
    setObjectName(QStringLiteral("legalPage"));
    const QString title = legalTitle(topic, strings);
    // Has no parent until makeDocumentPage places it in the scroll holder.
    auto *column = new QWidget;
    auto *text = new QVBoxLayout(column);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);

    auto *heading = new QLabel(title, column);
    heading->setObjectName(QStringLiteral("legalHeading"));
    setUiFont(heading, 24, QFont::Normal);
    heading->setWordWrap(true);
    text->addWidget(heading);
    text->addSpacing(8);
    auto *date = new QLabel(legalDateLine(strings), column);
    date->setObjectName(QStringLiteral("legalDate"));
    date->setStyleSheet(QStringLiteral("color: %1;").arg(theme.mutedOnSurface().name()));
    text->addWidget(date);
    text->addSpacing(24);

    const QString muted = theme.mutedOnSurface().name();
    const QList<LegalSection> sections = legalSections(topic, strings, contactAddress());
    for (int i = 0; i < sections.size(); ++i) {
        auto *sectionTitle = new QLabel(sections[i].title, column);
        sectionTitle->setObjectName(QStringLiteral("legalSectionTitle"));
        setUiFont(sectionTitle, 16, QFont::DemiBold);
        sectionTitle->setWordWrap(true);
        text->addWidget(sectionTitle);
        text->addSpacing(8);
        auto *body = new QLabel(column);
        body->setObjectName(QStringLiteral("legalSectionBody"));
        body->setTextFormat(Qt::RichText);
        // The body is escaped before going into rich text so that markup characters show
        // literally; the unescaped text goes to the accessible description.
        body->setText(QStringLiteral("<div style=\"line-height:155%; color:%1\">%2</div>")
                          .arg(muted, sections[i].body.toHtmlEscaped()));
        body->setAccessibleDescription(sections[i].body);
        setUiFont(body, 14);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->addWidget(body);
        // Spacing goes only between sections, so the last one runs straight into the closing
        // stretch.
        if (i + 1 < sections.size())
            text->addSpacing(24);
    }
    text->addStretch();
    // Called last, on this page, which has no layout until now; it wraps the finished column with
    // the header and scrolling.
    makeDocumentPage(this, title, strings(QStringLiteral("back")), theme, column);
}

} // namespace tavolune
