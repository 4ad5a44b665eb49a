/*
 * Builds the support-template library section. It has a heading with an add action, a description
 * in the wide layout only, and a stacked body whose page follows the load status of a
 * TemplateLibraryState: a spinner while pending, an error panel, an empty panel with a create
 * button, or the card grid. The state object owns the list and all store calls. The section reacts
 * to the state's changed signal by picking the page, refilling the grid's model and fixing the
 * grid's height so that the enclosing scroll area scrolls rather than the list. Edit and delete
 * open the editor or a confirmation dialog asynchronously and hand the answer back to the state,
 * which reads the store again and emits changed.
 */
#include "app/shell/library/library_section.h"

#include "app/editors/template_editor.h"
#include "app/shell/library/template_library_state.h"
#include "app/shell/library/template_list.h"
#include "app/shell/projects/project_icons.h"
#include "app/shell/section_heading.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"
#include "async/async.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavolune {
namespace {

// A frame given the "panel" style role; it is used for the error and empty pages.
QFrame *panel(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    setStyleRole(frame, "panel");
    return frame;
}

// Text is left empty here; setInputs fills it, so it follows a change of language.
QPushButton *filledButton(const QIcon &icon, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    setStyleRole(button, "filled");
    button->setMinimumHeight(38);
    return button;
}

} // namespace

// The state is parented to the section, so it goes away with it, and its asynchronous answers stop
// with it.
LibrarySection::LibrarySection(const ShellInputs &inputs, bool wide, QWidget *parent)
    : ShellSection(parent)
    , m_inputs(inputs)
    , m_wide(wide)
    , m_state(new TemplateLibraryState(inputs.store, this))
{
    setObjectName(QStringLiteral("librarySection"));
    const TavolTheme theme = inputs.theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The wide layout gets a filled button whose label is set later, and the narrow one an
    // icon-only tool button with a tooltip. Both buttons open the editor on a new template.
    m_heading = new SectionHeading(IconKind::library, wide, this);
    if (wide) {
        auto *add = filledButton(projectIcon(ProjectIcon::plus, theme.onPrimary), QString(), this);
        connect(add, &QPushButton::clicked, this, [this] { editTemplate(std::nullopt); });
        m_add = add;
    } else {
        auto *add = new QToolButton(this);
        add->setIcon(projectIcon(ProjectIcon::plus, theme.onSurface));
        add->setIconSize(QSize(22, 22));
        setStyleRole(add, "tonal");
        connect(add, &QToolButton::clicked, this, [this] { editTemplate(std::nullopt); });
        m_add = add;
    }
    // m_add is the QWidget common to both button kinds; setInputs casts it back to QPushButton
    // only in the wide case.
    m_heading->addAction(m_add);
    column->addWidget(m_heading);
    if (wide) {
        m_description = new QLabel(this);
        m_description->setWordWrap(true);
        setStyleRole(m_description, "muted");
        column->addWidget(m_description);
    }

    // Pages are added in the order pending, error, empty, list. showState picks one by pointer, so
    // this order only fixes the loop order there.
    m_body = new QStackedWidget(this);
    m_pending = new QWidget(m_body);
    auto *pendingLayout = new QHBoxLayout(m_pending);
    pendingLayout->addStretch();
    pendingLayout->addWidget(new ProgressIndicator(36, 4, m_pending));
    pendingLayout->addStretch();
    m_body->addWidget(m_pending);

    // Shown when the state reports Load::failed, including when no store was given.
    m_errorPanel = panel(m_body);
    auto *errorLayout = new QVBoxLayout(m_errorPanel);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    m_errorText = new QLabel(m_errorPanel);
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText);
    m_body->addWidget(m_errorPanel);

    // Shown when loading succeeded but the store returned no templates. It offers the same action
    // as the add button.
    m_emptyPanel = panel(m_body);
    auto *emptyLayout = new QVBoxLayout(m_emptyPanel);
    emptyLayout->setContentsMargins(24, 28, 24, 28);
    emptyLayout->setSpacing(14);
    auto *box = new QLabel(m_emptyPanel);
    box->setPixmap(projectIcon(ProjectIcon::box3d, theme.mutedOnSurface(), 48).pixmap(48, 48));
    box->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(box);
    m_emptyText = new QLabel(m_emptyPanel);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    m_create
        = filledButton(projectIcon(ProjectIcon::plus, theme.onPrimary), QString(), m_emptyPanel);
    connect(m_create, &QPushButton::clicked, this, [this] { editTemplate(std::nullopt); });
    emptyLayout->addWidget(m_create, 0, Qt::AlignHCenter);
    m_body->addWidget(m_emptyPanel);

    m_list = new TemplateListView(theme, m_body);
    // The shell's column scrolls: the grid shows every row at its full height, and Qt paints only
    // the cards that are inside the visible part.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A change in the number of columns changes how many card rows there are, so the fixed list
    // height is computed again.
    connect(m_list, &TemplateListView::columnsChanged, this, &LibrarySection::fitListHeight);
    // Rows come from the list's model, which showState fills from the state's list, so a row maps
    // to the template drawn at that place.
    connect(m_list, &TemplateListView::editRequested, this,
            [this](int row) { editTemplate(m_list->templateModel()->templateAt(row)); });
    connect(m_list, &TemplateListView::deleteRequested, this,
            [this](int row) { deleteTemplate(m_list->templateModel()->templateAt(row)); });
    // The nearest QScrollArea above the section is found by walking up the parents. The card's
    // centre is mapped into the area's content widget, and margins of half the card's size ask it
    // to bring the whole card into view. Without a scroll area above, nothing happens.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Keyboard moves through the grid bring the card into the shell's scrolled view.
                QWidget *ancestor = parentWidget();
                while (ancestor && !qobject_cast<QScrollArea *>(ancestor))
                    ancestor = ancestor->parentWidget();
                if (auto *area = qobject_cast<QScrollArea *>(ancestor); area && current.isValid()) {
                    const QRect card = m_list->cardRect(current.row());
                    const QPoint centre = m_list->viewport()->mapTo(area->widget(), card.center());
                    area->ensureVisible(centre.x(), centre.y(), card.width() / 2,
                                        card.height() / 2);
                }
            });
    m_body->addWidget(m_list);
    column->addWidget(m_body);
    // The stretch keeps the body at its own height at the top instead of spreading it over the
    // column.
    column->addStretch(1);

    // Every load result and every reading after a save or delete goes through showState.
    connect(m_state, &TemplateLibraryState::changed, this, &LibrarySection::showState);
    connect(m_state, &TemplateLibraryState::notice, this,
            [this](const QString &key) { showNotice(this, m_inputs.strings(key)); });
    // setInputs sets all texts and then calls showState. The state starts as pending, so the
    // spinner page shows until the first reading answers.
    setInputs(inputs);
    // The first reading starts only once the widgets exist, because its answer calls showState.
    m_state->refreshTemplates();
}

// Applies a new unit, string table or theme inputs. It must be called only once the constructor
// has built every widget it touches.
void LibrarySection::setInputs(const ShellInputs &inputs)
{
    m_inputs = inputs;
    const Strings &s = inputs.strings;
    // The wide heading uses the "supportLibrary" text, the narrow one the shorter "library" text.
    m_heading->setText(s(m_wide ? QStringLiteral("supportLibrary") : QStringLiteral("library")),
                       inputs);
    m_list->setAccessibleName(s(QStringLiteral("library")));
    if (m_wide) {
        // The cast holds only in the wide layout, where the constructor made m_add a QPushButton.
        static_cast<QPushButton *>(m_add)->setText(s(QStringLiteral("add")));
        m_add->setAccessibleName(s(QStringLiteral("add")));
        m_description->setText(s(QStringLiteral("libraryDescription")));
    } else {
        m_add->setToolTip(s(QStringLiteral("addCustomSupport")));
        m_add->setAccessibleName(s(QStringLiteral("addCustomSupport")));
    }
    m_errorText->setText(s(QStringLiteral("libraryLoadError")));
    m_emptyText->setText(s(QStringLiteral("noTemplates")));
    m_create->setText(s(QStringLiteral("createCustomSupport")));
    // Calling showState refills the grid's model, so the description lines are rebuilt in the new
    // unit and language.
    showState();
}

QWidget *LibrarySection::shownPanel() const
{
    return m_body->currentWidget();
}

void LibrarySection::showState()
{
    // The three load states map one to one onto the body's pages. An empty but loaded list counts
    // as the empty page, not as the grid.
    switch (m_state->load()) {
    case TemplateLibraryState::Load::pending:
        m_body->setCurrentWidget(m_pending);
        break;
    case TemplateLibraryState::Load::failed:
        m_body->setCurrentWidget(m_errorPanel);
        break;
    case TemplateLibraryState::Load::loaded:
        if (m_state->templates().isEmpty()) {
            m_body->setCurrentWidget(m_emptyPanel);
        } else {
            // The model is reset only when the list page is shown. Templates that load while empty
            // or failed leave the old model in place until a non-empty load.
            m_list->templateModel()->setTemplates(m_state->templates(), m_inputs.unit,
                                                  m_inputs.strings);
            m_body->setCurrentWidget(m_list);
            // The height is set here because columnsChanged fires only when the column count
            // changes, not when the number of templates does.
            fitListHeight();
        }
        break;
    }
    // The stack takes the height of the page it shows, not of its tallest page.
    for (int i = 0; i < m_body->count(); ++i) {
        QWidget *page = m_body->widget(i);
        page->setSizePolicy(QSizePolicy::Preferred, page == m_body->currentWidget()
                                                        ? QSizePolicy::Preferred
                                                        : QSizePolicy::Ignored);
    }
    // adjustSize shrinks or grows the stack at once, and updateGeometry tells the parent layout
    // and the scrolling column that the section's height changed.
    m_body->adjustSize();
    updateGeometry();
}

// Gives the grid the height of all its card rows, because its own scroll bars are off. For
// example, 5 templates at 800 px wide make 2 columns, (5 + 2 − 1) / 2 = 3 lines, each kHeight +
// kGap tall.
void LibrarySection::fitListHeight()
{
    const int rows = m_state->templates().size();
    // Before the list has been laid out its width is 0, so the section's width stands in for it.
    const int columns
        = TemplateLibraryState::columnsFor(m_list->width() > 0 ? m_list->width() : width());
    // The max with 1 guards the division, even though columnsFor never returns less than 1.
    const int lines = (rows + columns - 1) / std::max(1, columns);
    // The row height matches the grid size that TemplateListView::relayout sets, so the fixed
    // height fits the view's own layout exactly.
    m_list->setFixedHeight(lines * (TemplateCardLayout::kHeight + TemplateCardLayout::kGap));
}

// Editing needs a PageStack above the section to open the editor in. Without one the call does
// nothing.
void LibrarySection::editTemplate(const std::optional<SupportTemplate> &supportTemplate)
{
    PageStack *pages = PageStack::of(this);
    if (!pages)
        return;
    // An empty optional from the editor means it was closed without a result, and nothing is
    // stored. Editor errors are dropped.
    onResultReady(
        TemplateEditor::open(*pages, m_inputs.unit, supportTemplate, m_inputs.theme()), this,
        [this](const std::optional<SupportTemplate> &result) {
            if (result)
                m_state->saveTemplate(*result);
        },
        [](const std::exception_ptr &) {});
}

// The dialog is parented to the section and opened asynchronously through openDialog; its answer
// arrives later in the callback.
void LibrarySection::deleteTemplate(const SupportTemplate &supportTemplate)
{
    const Strings &s = m_inputs.strings;
    auto *dialog = new QDialog(this);
    dialog->setWindowTitle(s(QStringLiteral("deleteTemplateTitle")));
    dialog->setAccessibleName(s(QStringLiteral("deleteTemplateTitle")));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(s(QStringLiteral("deleteTemplateTitle")), dialog);
    setUiFont(title, 18, QFont::DemiBold);
    layout->addWidget(title);
    // The template's name comes first, on its own line, above the confirmation text.
    auto *body = new QLabel(
        supportTemplate.name + QLatin1Char('\n') + s(QStringLiteral("deleteTemplateBody")), dialog);
    body->setWordWrap(true);
    layout->addWidget(body);
    const DialogActions actions
        = addDialogActions(dialog, s(QStringLiteral("delete")), s(QStringLiteral("cancel")));
    // Confirm is wired to accept here. The callback below deletes only on QDialog::Accepted, so
    // any other answer leaves the template alone.
    connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(actions.box);
    // The id is copied out because the callback runs after this function returns, when the
    // referenced template may no longer exist.
    const QString id = supportTemplate.id;
    onResultReady(
        openDialog(dialog), this,
        [this, id](int answer) {
            if (answer == QDialog::Accepted)
                m_state->deleteTemplate(id);
        },
        [](const std::exception_ptr &) {});
}

} // namespace tavolune
