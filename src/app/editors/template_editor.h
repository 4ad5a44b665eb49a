#pragma once

#include "app/editors/template_editor_state.h"
#include "app/theme/tavol_theme.h"

#include <QFuture>
#include <QWidget>

#include <array>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tavolune {

class FloatingLabelField;
class PageStack;
class SegmentedSelector;
class Template3DPreview;

// The full-window page in which a library template is created or changed, with its live 3D
// preview. It never touches the store: it answers the finished template, or nothing when closed.
class TemplateEditor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateEditor)

public:
    static constexpr int kWideFrom = 920;
    static constexpr int kToolsWidth = 390;

    TemplateEditor(MeasureUnit unit, std::optional<SupportTemplate> edited, const TavolTheme &theme,
                   QWidget *parent = nullptr);

    // Pushes an editor onto the pages and answers once it is closed.
    static QFuture<std::optional<SupportTemplate>> open(PageStack &pages, MeasureUnit unit,
                                                        std::optional<SupportTemplate> edited,
                                                        const TavolTheme &theme);

    const TemplateEditorState &state() const { return m_state; }
    FloatingLabelField *field(TemplateEditorState::Field field) const { return m_fields[field]; }
    SegmentedSelector *kindSwitch() const { return m_kind; }
    SegmentedSelector *orientationSwitch() const { return m_orientation; }
    Template3DPreview *preview() const { return m_preview; }
    QPushButton *saveButton() const { return m_save; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *errorLabel() const { return m_error; }
    bool isWide() const { return m_wide; }

    // Runs the checks; on success the page closes with the template.
    void submit();
    // The close button, and Escape: closes with nothing, after asking whether the edits may go
    // when there are any.
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTools();
    void fieldEdited(TemplateEditorState::Field field, const QString &text);
    void showState();
    void arrange(bool wide);
    void closeWith(const std::optional<SupportTemplate> &result);

    TemplateEditorState m_state;
    TavolTheme m_theme;
    std::array<FloatingLabelField *, TemplateEditorState::fieldCount> m_fields{};
    QToolButton *m_close = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_save = nullptr;
    SegmentedSelector *m_kind = nullptr;
    SegmentedSelector *m_orientation = nullptr;
    QWidget *m_saddleGroup = nullptr;
    QWidget *m_tools = nullptr;
    QLabel *m_error = nullptr;
    Template3DPreview *m_preview = nullptr;
    QWidget *m_divider = nullptr;
    QScrollArea *m_toolsScroll = nullptr;
    QScrollArea *m_stackScroll = nullptr;
    QWidget *m_stackColumn = nullptr;
    QBoxLayout *m_body = nullptr;
    bool m_wide = false;
    bool m_arranged = false;
    bool m_asking = false;
};

} // namespace tavolune
