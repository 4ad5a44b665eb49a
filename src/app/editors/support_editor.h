#pragma once

#include "app/editors/support_editor_form.h"
#include "core/support_placement.h"
#include "l10n/strings.h"

#include <QDialog>
#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace tavolune {

class ChoiceSegments;
class FloatingLabelField;
class TemplatePreview;

// The dialog in which a support is created, taken from the library, or edited. It never touches
// the store: it answers the finished support (a new one with a fresh identifier, an edited one
// with its own) or nothing. Escape cancels, Enter saves (Enter in the notes field adds a line).
class SupportEditorDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportEditorDialog)

public:
    SupportEditorDialog(SupportEditorInputs inputs, const Strings &strings,
                        QWidget *parent = nullptr);
    ~SupportEditorDialog() override;

    // The support built by the last successful save; nothing before that or when cancelled.
    const std::optional<SupportPlacement> &builtSupport() const { return m_built; }
    const SupportEditorForm &form() const { return *m_form; }

    // Runs the save action: on success the dialog is accepted with the support, otherwise the
    // message stays shown in the dialog.
    void submit();
    // Cancel, Escape and the window's close: closes with nothing, after asking whether the
    // edits may go when there are any.
    void reject() override;

    // The controls, for the workspace's tests and the screenshots. Fields are numbered as in the
    // form (0 label … 14 route order); the notes field (11) is the QPlainTextEdit.
    QLineEdit *field(int index) const;
    QPlainTextEdit *notesField() const { return m_notes; }
    QAbstractButton *libraryChoice() const;
    QAbstractButton *customChoice() const;
    QComboBox *templateChooser() const { return m_templateChooser; }
    QComboBox *surfaceChooser() const { return m_surfaceChooser; }
    QSlider *rotationSlider() const { return m_rotation; }
    QAbstractButton *horizontalChoice() const;
    QAbstractButton *verticalChoice() const;
    QLabel *errorLabel() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    TemplatePreview *templatePreview() const { return m_preview; }

signals:
    // The user saved a valid support; emitted just before the dialog is accepted.
    void supportSaved(const tavolune::SupportPlacement &support);

private:
    // The form's sections, top to bottom; each adds itself to the end of the column.
    void build();
    QVBoxLayout *buildScrollingColumn(QVBoxLayout *outer);
    void buildSourceChoice(QVBoxLayout *column);
    void buildTemplateChooser(QVBoxLayout *libraryColumn);
    void buildSurfaceChooser(QVBoxLayout *column);
    void buildPosition(QVBoxLayout *column);
    void buildRotation(QVBoxLayout *column);
    void buildPlateBlock(QVBoxLayout *column);
    void buildSaddleBlock(QVBoxLayout *column);
    void buildNotes(QVBoxLayout *column);
    void buildMessages(QVBoxLayout *column);
    void buildActions(QVBoxLayout *outer);
    void fitToScreen(QWidget *content);
    // A text field bound to the form's field of that index.
    FloatingLabelField *textField(int index, const QString &label, QWidget *parent);
    void refresh();
    void refreshSurfaces();

    Strings m_strings;
    std::unique_ptr<SupportEditorForm> m_form;
    std::optional<SupportPlacement> m_built;
    QList<QLineEdit *> m_fields; // index 11 (notes) stays null
    QPlainTextEdit *m_notes = nullptr;
    ChoiceSegments *m_source = nullptr;
    QWidget *m_libraryRow = nullptr;
    QComboBox *m_templateChooser = nullptr;
    QLabel *m_noTemplates = nullptr;
    QComboBox *m_surfaceChooser = nullptr;
    QLabel *m_rotationText = nullptr;
    QLabel *m_rotationValue = nullptr;
    QSlider *m_rotation = nullptr;
    QWidget *m_plateBlock = nullptr;
    QLabel *m_plateHeading = nullptr;
    ChoiceSegments *m_orientation = nullptr;
    QWidget *m_spacingX = nullptr;
    QWidget *m_spacingY = nullptr;
    QWidget *m_saddleBlock = nullptr;
    TemplatePreview *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_asking = false;
};

// Opens the support editor window-modal over parent, without a nested event loop, with the texts
// in force there (Strings::of(parent)). The future gives the finished support, or nothing when
// the user cancels or the dialog goes away unanswered.
QFuture<std::optional<SupportPlacement>> openSupportEditor(QWidget *parent,
                                                           SupportEditorInputs inputs);

} // namespace tavolune
