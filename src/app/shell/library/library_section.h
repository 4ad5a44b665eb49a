#pragma once

#include "app/shell/shell_inputs.h"
#include "app/shell/shell_section.h"
#include "core/support_template.h"

#include <optional>

#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavolune {

class SectionHeading;
class TemplateLibraryState;
class TemplateListView;

// The support-template library: heading, description and the grid of template cards, with the
// template editor for creating and editing and a confirmation before deleting.
class LibrarySection final : public ShellSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibrarySection)

public:
    LibrarySection(const ShellInputs &inputs, bool wide, QWidget *parent = nullptr);

    void setInputs(const ShellInputs &inputs) override;

    TemplateLibraryState *state() const { return m_state; }
    TemplateListView *list() const { return m_list; }
    QWidget *addButton() const { return m_add; }
    QWidget *errorPanel() const { return m_errorPanel; }
    QWidget *emptyPanel() const { return m_emptyPanel; }
    QPushButton *createButton() const { return m_create; }
    QWidget *shownPanel() const;

    // Opens the editor on a template, or on a new one for nothing, and stores what it answers.
    void editTemplate(const std::optional<SupportTemplate> &supportTemplate);
    // Asks, then deletes.
    void deleteTemplate(const SupportTemplate &supportTemplate);

private:
    void showState();
    void fitListHeight();

    ShellInputs m_inputs;
    bool m_wide;
    TemplateLibraryState *m_state = nullptr;
    SectionHeading *m_heading = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_add = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_pending = nullptr;
    QWidget *m_errorPanel = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_emptyPanel = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_create = nullptr;
    TemplateListView *m_list = nullptr;
};

} // namespace tavolune
