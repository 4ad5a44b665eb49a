#pragma once

#include "app/project/project_draft.h"
#include "core/enums.h"
#include "l10n/strings.h"

#include <QDialog>
#include <QFuture>

#include <optional>

class QLabel;
class QPushButton;

namespace tavolune {

class FloatingLabelField;
class RoomAxesSelector;

// The new-project dialog: the project's descriptive fields, its first room's name and
// dimensions in the display unit, and the room's origin corner and axes. It writes nothing; once
// accepted, draft() holds the answer.
class ProjectEditor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectEditor)

public:
    static constexpr int kWidth = 560;

    ProjectEditor(MeasureUnit unit, const Strings &strings, QWidget *parent = nullptr);

    // Opens the dialog over parent's window; answers the draft, or nothing when cancelled.
    static QFuture<std::optional<ProjectDraft>> ask(QWidget *parent, MeasureUnit unit,
                                                    const Strings &strings);

    const std::optional<ProjectDraft> &draft() const { return m_draft; }

    FloatingLabelField *nameField() const { return m_name; }
    FloatingLabelField *referenceField() const { return m_reference; }
    FloatingLabelField *siteField() const { return m_site; }
    FloatingLabelField *authorField() const { return m_author; }
    FloatingLabelField *revisionField() const { return m_revision; }
    FloatingLabelField *roomNameField() const { return m_roomName; }
    FloatingLabelField *lengthField() const { return m_length; }
    FloatingLabelField *widthField() const { return m_width; }
    FloatingLabelField *heightField() const { return m_height; }
    RoomAxesSelector *axesSelector() const { return m_axes; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *captionLabel() const { return m_caption; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The confirm button's action: closes with the draft when the fields are valid, else shows
    // the validation text and stays open.
    void save();

private:
    MeasureUnit m_unit;
    FloatingLabelField *m_name;
    FloatingLabelField *m_reference;
    FloatingLabelField *m_site;
    FloatingLabelField *m_author;
    FloatingLabelField *m_revision;
    FloatingLabelField *m_roomName;
    FloatingLabelField *m_length;
    FloatingLabelField *m_width;
    FloatingLabelField *m_height;
    QLabel *m_caption;
    RoomAxesSelector *m_axes;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_create;
    ShownDimension m_shownLength;
    ShownDimension m_shownWidth;
    ShownDimension m_shownHeight;
    OriginCorner m_corner = OriginCorner::bottomLeft;
    bool m_swapXY = false;
    QString m_errorText;
    std::optional<ProjectDraft> m_draft;
};

} // namespace tavolune
