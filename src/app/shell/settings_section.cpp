/*
 * Builds the settings page as a column of framed panels for language, appearance, unit and local
 * data, then a panel of four links to legal pages and two closing lines. The constructor makes the
 * widgets once, sets the Tab order, and turns each selector's or palette row's choice into a
 * request signal. setInputs writes every text, icon and selection from the root's inputs; it runs
 * at the end of the constructor and again on each change, so what shows as chosen comes from the
 * inputs and not from the clicks. openLegal pushes the matching legal or licence page onto the
 * enclosing page stack.
 */
#include "app/shell/settings_section.h"

#include "app/legal/legal_page.h"
#include "app/legal/licences_page.h"
#include "app/shell/palette_row.h"
#include "app/shell/section_heading.h"
#include "app/shell/shell_blocks.h"
#include "app/widgets/icons.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "app/widgets/ui_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavolune {

// One row of the list that leads to the legal pages: icon, label, arrow. It paints its own hover
// tint and focus ring, which the labels it holds would otherwise cover.
class SettingsSection::LinkEntry final : public QPushButton
{
public:
    LinkEntry(IconKind icon, QWidget *parent)
        : QPushButton(parent)
        , m_iconKind(icon)
        , m_icon(new QLabel(this))
        , m_text(new QLabel(this))
        , m_arrow(new QLabel(this))
    {
        setStyleRole(this, "text");
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus); // a click opens the page without a focus ring
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(14);
        row->addWidget(m_icon);
        row->addWidget(m_text, 1);
        row->addWidget(m_arrow);
        setUiFont(m_text, 14);
    }

    // Caches the hover and focus colours for paintEvent and calls update, so a theme change
    // repaints the row at once.
    void refresh(const QString &text, const TavolTheme &theme)
    {
        m_text->setText(text);
        m_text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurface.name()));
        setAccessibleName(text);
        m_icon->setPixmap(lineIcon(m_iconKind, theme.onSurface, 20).pixmap(20, 20));
        m_arrow->setPixmap(
            lineIcon(IconKind::chevronRight, theme.mutedOnSurface(), 18).pixmap(18, 18));
        m_hover = theme.onSurface;
        // With an opaque onSurface the hover becomes a 7 % tint of the text colour over the panel.
        m_hover.setAlphaF(0.07f);
        m_focus = theme.focusRing();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by 1 px because the 2 px focus pen is centred on the box edge; without the inset,
        // half of it would fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // isDown also covers a press that is not made with the pointer over the row, such as one
        // made from the keyboard.
        if (underMouse() || isDown()) {
            QPainterPath path;
            path.addRoundedRect(box, 7, 7);
            painter.fillPath(path, m_hover);
        }
        // The button's own styled painting is never called, so the hover tint and this ring are
        // the only marks of its state.
        if (hasFocus()) {
            painter.setPen(QPen(m_focus, 2));
            painter.drawRoundedRect(box, 7, 7);
        }
    }

private:
    IconKind m_iconKind;
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_arrow;
    QColor m_hover, m_focus;
};

namespace {

// Titles are made empty; setInputs fills in the text.
QLabel *panelTitle(QWidget *parent)
{
    auto *label = new QLabel(parent);
    setUiFont(label, 16, QFont::DemiBold);
    return label;
}

} // namespace

SettingsSection::SettingsSection(const ShellInputs &inputs, bool wide, QWidget *parent)
    : ShellSection(parent)
    , m_inputs(inputs)
    , m_heading(new SectionHeading(IconKind::settings, wide, this))
    , m_languageTitle(panelTitle(this))
    , m_language(new SegmentedSelector(this))
    , m_appearanceTitle(panelTitle(this))
    , m_appearanceLine(makeMutedText(QString(), this))
    , m_theme(new SegmentedSelector(this))
    , m_floor(new PaletteRow(this))
    , m_wall(new PaletteRow(this))
    , m_ceiling(new PaletteRow(this))
    , m_unitTitle(panelTitle(this))
    , m_unit(new SegmentedSelector(this))
    , m_unitHelp(makeMutedText(QString(), this))
    , m_localDataTitle(panelTitle(this))
    , m_storageBody(makeMutedText(QString(), this))
    , m_themeLine(new QLabel(this))
    , m_versionLine(makeMutedText(QString(), this))
{
    setObjectName(QStringLiteral("settingsSection"));
    m_language->setObjectName(QStringLiteral("languageSelector"));
    m_theme->setObjectName(QStringLiteral("themeSelector"));
    m_unit->setObjectName(QStringLiteral("unitSelector"));
    m_floor->setObjectName(QStringLiteral("floorPalette"));
    m_wall->setObjectName(QStringLiteral("wallPalette"));
    m_ceiling->setObjectName(QStringLiteral("ceilingPalette"));

    // Language and unit segments start without text because setInputs writes the translated
    // labels; the theme names stay fixed.
    m_language->addSegment(French, QString());
    m_language->addSegment(English, QString());
    m_theme->addSegment(Anthracite, QStringLiteral("Anthracite"));
    m_theme->addSegment(Beige, QStringLiteral("Beige"));
    m_unit->addSegment(Millimeters, QString());
    m_unit->addSegment(Inches, QString());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_heading);
    column->addSpacing(4);

    // Each panel gets its own vertical layout with 12 px spacing; makePanel sets the inner margin
    // to 21 and frames it.
    auto panel = [this, column](std::initializer_list<QWidget *> widgets) {
        auto *layout = new QVBoxLayout;
        layout->setSpacing(12);
        for (QWidget *widget : widgets)
            layout->addWidget(widget);
        column->addWidget(makePanel(layout, this));
    };
    panel({m_languageTitle, m_language});
    panel({m_appearanceTitle, m_appearanceLine, m_theme, m_floor, m_wall, m_ceiling});
    panel({m_unitTitle, m_unit, m_unitHelp});
    panel({m_localDataTitle, m_storageBody});

    auto *links = new QVBoxLayout;
    links->setSpacing(2);
    // The index of each entry picks both its text in setInputs and its page in openLegal: 0
    // privacy, 1 terms, 2 publisher information, 3 the licence list.
    const IconKind linkIcons[]
        = {IconKind::shield, IconKind::document, IconKind::info, IconKind::article};
    for (int i = 0; i < 4; ++i) {
        auto *entry = new LinkEntry(linkIcons[i], this);
        entry->setObjectName(QStringLiteral("settingsLink%1").arg(i));
        connect(entry, &QPushButton::clicked, this, [this, i] { openLegal(i); });
        links->addWidget(entry);
        m_links.append(entry);
    }
    auto *linksPanel = makePanel(links, this);
    // Set after makePanel, which has just set 21 on this layout; setting it earlier would be
    // overwritten.
    links->setContentsMargins(10, 10, 10, 10);
    column->addWidget(linksPanel);
    column->addWidget(m_themeLine);
    column->addWidget(m_versionLine);
    column->addStretch();

    // Tab follows the page from top to bottom, whatever order the controls were made in.
    QList<QWidget *> order{m_language->segment(French), m_language->segment(English),
                           m_theme->segment(Anthracite), m_theme->segment(Beige)};
    // The palette discs take their Tab stops in floor, wall, ceiling order, between the theme and
    // the unit segments.
    for (PaletteRow *row : {m_floor, m_wall, m_ceiling})
        for (ColorDisc *disc : row->discs())
            order << disc;
    order << m_unit->segment(Millimeters) << m_unit->segment(Inches);
    for (LinkEntry *entry : m_links)
        order << entry;
    // Chains each pair in turn: for a, b, c this sets a before b, then b before c.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_language, &SegmentedSelector::chosen, this, [this](int id) {
        // Any choice other than English asks for "fr".
        emit languageChangeRequested(id == English ? QStringLiteral("en") : QStringLiteral("fr"));
    });
    connect(m_theme, &SegmentedSelector::chosen, this, [this](int id) {
        const TavolThemeStyle style
            = id == Beige ? TavolThemeStyle::beige : TavolThemeStyle::anthracite;
        // Choosing the part already shown changes nothing.
        if (style != m_inputs.themeStyle)
            emit themeChangeRequested(style);
    });
    connect(m_unit, &SegmentedSelector::chosen, this, [this](int id) {
        emit measureUnitChangeRequested(id == Inches ? MeasureUnit::inch : MeasureUnit::mm);
    });
    // Each row passes its colour into its own slot of copyWith (first floor, second wall, third
    // ceiling), with std::nullopt in the slots before it. The base is the palette held in
    // m_inputs, that is, the one the root last gave.
    connect(m_floor, &PaletteRow::colorChosen, this,
            [this](quint32 argb) { emit paletteChangeRequested(m_inputs.palette.copyWith(argb)); });
    connect(m_wall, &PaletteRow::colorChosen, this, [this](quint32 argb) {
        emit paletteChangeRequested(m_inputs.palette.copyWith(std::nullopt, argb));
    });
    connect(m_ceiling, &PaletteRow::colorChosen, this, [this](quint32 argb) {
        emit paletteChangeRequested(m_inputs.palette.copyWith(std::nullopt, std::nullopt, argb));
    });

    // Runs only now, once every widget and connection exists.
    setInputs(inputs);
}

void SettingsSection::setInputs(const ShellInputs &inputs)
{
    // Stored first because the theme comparison and the palette requests read m_inputs.
    m_inputs = inputs;
    const Strings &s = inputs.strings;
    const TavolTheme theme = inputs.theme();
    m_heading->setText(s(QStringLiteral("settings")), inputs);

    m_languageTitle->setText(s(QStringLiteral("language")));
    m_language->setAccessibleName(m_languageTitle->text());
    m_language->segment(French)->setText(s(QStringLiteral("french")));
    m_language->segment(English)->setText(s(QStringLiteral("english")));
    // Any language other than "en" shows French as chosen.
    m_language->setSelected(inputs.language == QLatin1String("en") ? English : French);
    // While savingLanguage is true, the segments cannot be chosen.
    m_language->setChoicesEnabled(!inputs.savingLanguage);

    m_appearanceTitle->setText(s(QStringLiteral("appearance")));
    m_appearanceLine->setText(s(QStringLiteral("appearanceHelp")));
    // Icons are rebuilt on each call because their colour follows the theme.
    m_theme->segment(Anthracite)->setIcon(lineIcon(IconKind::moon, theme.onSurface, 16));
    m_theme->segment(Beige)->setIcon(lineIcon(IconKind::sun, theme.onSurface, 16));
    m_theme->segment(Anthracite)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_theme->segment(Beige)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_theme->setAccessibleName(s(QStringLiteral("theme")));
    m_theme->setSelected(inputs.themeStyle == TavolThemeStyle::beige ? Beige : Anthracite);
    m_floor->setTexts(s(QStringLiteral("floor")), s);
    m_floor->setCurrent(inputs.palette.floor, theme.onSurface, theme.focusRing());
    m_wall->setTexts(s(QStringLiteral("wall")), s);
    m_wall->setCurrent(inputs.palette.wall, theme.onSurface, theme.focusRing());
    m_ceiling->setTexts(s(QStringLiteral("ceiling")), s);
    m_ceiling->setCurrent(inputs.palette.ceiling, theme.onSurface, theme.focusRing());

    m_unitTitle->setText(s(QStringLiteral("measureUnit")));
    m_unit->setAccessibleName(m_unitTitle->text());
    m_unit->segment(Millimeters)->setText(s(QStringLiteral("millimeters")));
    m_unit->segment(Inches)->setText(s(QStringLiteral("decimalInches")));
    m_unit->setSelected(inputs.unit == MeasureUnit::inch ? Inches : Millimeters);
    m_unit->setChoicesEnabled(!inputs.savingUnit);
    m_unitHelp->setText(s(QStringLiteral("measureUnitHelp")));

    m_localDataTitle->setText(s(QStringLiteral("localData")));
    m_storageBody->setText(s(QStringLiteral("storageBody")));

    const QString linkTexts[] = {
        s(QStringLiteral("privacy")),
        s(QStringLiteral("termsOfUse")),
        s(QStringLiteral("legalInformation")),
        s(QStringLiteral("openSourceLicences")),
    };
    // m_links holds the four entries made in the constructor, one per text.
    for (int i = 0; i < m_links.size(); ++i)
        m_links[i]->refresh(linkTexts[i], theme);

    m_themeLine->setText(s(QStringLiteral("theme")) + QStringLiteral(" · ")
                         + s(QStringLiteral("themeName")));
    m_versionLine->setText(s(QStringLiteral("version")));
}

PaletteRow *SettingsSection::paletteRow(MountSurface surface) const
{
    // Any surface other than floor or ceiling gets the wall row.
    switch (surface) {
    case MountSurface::floor:
        return m_floor;
    case MountSurface::ceiling:
        return m_ceiling;
    default:
        return m_wall;
    }
}

void SettingsSection::openLegal(int entry)
{
    PageStack *stack = PageStack::of(this);
    // Outside a page stack the click opens nothing.
    if (!stack)
        return;
    const TavolTheme theme = m_inputs.theme();
    // Entry 3 is the licence list; entries 0 to 2 index topics.
    if (entry == 3) {
        stack->push(new LicencesPage(m_inputs.strings, theme));
        return;
    }
    const LegalTopic topics[] = {LegalTopic::privacy, LegalTopic::terms, LegalTopic::publisher};
    stack->push(new LegalPage(topics[entry], m_inputs.strings, theme));
}

} // namespace tavolune
