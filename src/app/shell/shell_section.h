#pragma once

#include "app/shell/shell_inputs.h"

#include <QWidget>

namespace tavolune {

class ProjectsController;

// One section of the home shell. It is built for one layout (wide or narrow) and then follows
// the root's inputs in place, so that a change keeps its scroll position and focus.
class ShellSection : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setInputs(const ShellInputs &inputs) = 0;
};

// The sections before the settings, by index: projects (0), library (1). The settings (2) are a
// SettingsSection.
ShellSection *makeProjectsSection(const ShellInputs &inputs, bool wide,
                                  ProjectsController *controller);
ShellSection *makeLibrarySection(const ShellInputs &inputs, bool wide);

} // namespace tavolune
