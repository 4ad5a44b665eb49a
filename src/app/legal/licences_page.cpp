/*
 * Builds the licences page. It shows the application's name, a muted line under it, then one panel
 * for each entry of shippedLicences. Every panel holds the package names, an optional first-line
 * caption, and a button that shows or hides a read-only copy of the text. Each entry's loadText
 * runs while the page is constructed, not when its text is first unfolded. makeDocumentPage then
 * puts the column under the page title with a back button.
 */
#include "app/legal/licences_page.h"

#include "app/legal/legal_page.h"
#include "app/legal/licence_registry.h"
#include "app/shell/shell_blocks.h"
#include "app/theme/tavol_theme.h"
#include "app/widgets/ui_fonts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// One component: its name, and its licence text folded until asked for, since some run to
// hundreds of lines.
QWidget *licenceBlock(const LicenceEntry &entry, const Strings &strings, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(entry.packages.join(QStringLiteral(", ")), content);
    name->setObjectName(QStringLiteral("licencePackage"));
    setUiFont(name, 16, QFont::DemiBold);
    column->addWidget(name);
    // An entry with no loader is treated as having empty text.
    const QString text = entry.loadText ? entry.loadText() : QString();
    // The caption is shown only when the text's trimmed first line is not one of the package
    // names. For example, a text starting "Qt" under package "Qt" adds no caption, but a first
    // line naming the licence does.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!entry.packages.contains(firstLine))
        column->addWidget(makeMutedText(firstLine, content));

    auto *body = new QPlainTextEdit(text, content);
    body->setObjectName(QStringLiteral("licenceText"));
    body->setReadOnly(true);
    body->setFont(uiFont(12));
    body->setMinimumHeight(260);
    // The text starts folded; only the toggle below reveals it.
    body->setVisible(false);
    // Four "Show licence" buttons and texts: the component tells them apart for a screen reader.
    const QString component = entry.packages.join(QStringLiteral(", "));
    body->setAccessibleName(component);
    auto *toggle = new QPushButton(strings(QStringLiteral("showLicence")), content);
    setStyleRole(toggle, "text");
    toggle->setAccessibleDescription(component);
    // strings is captured by value, so the lambda keeps its own table after the constructor's
    // reference goes away.
    QObject::connect(toggle, &QPushButton::clicked, content, [toggle, body, strings] {
        body->setVisible(!body->isVisible());
        // The label is chosen after the flip, so it names what the next click will do.
        toggle->setText(body->isVisible() ? strings(QStringLiteral("hideLicence"))
                                          : strings(QStringLiteral("showLicence")));
    });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(body);
    return makePanel(content, parent);
}

} // namespace

LicencesPage::LicencesPage(const Strings &strings, const TavolTheme &theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("licencesPage"));
    const QString title = strings(QStringLiteral("openSourceLicences"));
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto *name = new QLabel(QStringLiteral("Tavolune+"), column);
    setUiFont(name, 24, QFont::DemiBold, -0.5);
    layout->addWidget(name);
    layout->addWidget(makeMutedText(QStringLiteral("0.5.3"), column));
    layout->addSpacing(8);
    // Built-ins come first, then registered entries, as shippedLicences orders them.
    for (const LicenceEntry &entry : shippedLicences())
        layout->addWidget(licenceBlock(entry, strings, column));
    // The stretch keeps the panels packed at the top when the page is taller than they are.
    layout->addStretch();
    makeDocumentPage(this, title, strings(QStringLiteral("back")), theme, column);
}

} // namespace tavolune
