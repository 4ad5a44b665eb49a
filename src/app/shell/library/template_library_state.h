#pragma once

#include "core/enums.h"
#include "core/support_template.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

namespace tavolune {

class Strings;

class LocalStore;

// The library's list of templates as last read from the store, and the store-side halves of
// creating, editing and deleting one. The section shows it; dialogs stay with the section.
class TemplateLibraryState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateLibraryState)

public:
    enum class Load { pending, failed, loaded };

    explicit TemplateLibraryState(std::shared_ptr<LocalStore> store, QObject *parent = nullptr);

    Load load() const { return m_load; }
    const QList<SupportTemplate> &templates() const { return m_templates; }

    // Reads the templates again; the list shown stays until the answer comes.
    void refreshTemplates();
    // Stores a template from the editor, then reads the list again. A failure is reported through
    // notice("templateSaveError") and leaves the list as it was.
    void saveTemplate(const SupportTemplate &supportTemplate);
    // Deletes, then reads the list again; a failure changes nothing and shows nothing.
    void deleteTemplate(const QString &id);

    // Columns of the list for the width available to it.
    static int columnsFor(int width);
    // The grey lines under a template's name.
    static QStringList describe(const SupportTemplate &supportTemplate, MeasureUnit unit,
                                const Strings &strings);

signals:
    void changed();
    // A notice to show, as a key of the string tables.
    void notice(const QString &key);

private:
    std::shared_ptr<LocalStore> m_store;
    Load m_load = Load::pending;
    QList<SupportTemplate> m_templates;
    quint64 m_generation = 0;
};

} // namespace tavolune
