#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace tavolune {

// A press on a field's frame outside its editor (the margins, a label or a unit lying over it)
// puts the caret in the editor where the user pointed; the matching release is the field's too.
// True when the event was taken. For frames that proxy their focus to one line edit.
bool takeFieldPress(QWidget *frame, QLineEdit *edit, QMouseEvent *event);
bool takeFieldRelease(QMouseEvent *event);

// A filled text field with an outlined border of radius 7 and a floating label: the label reads
// as the placeholder while the field is empty and unfocused, and floats small above the text
// otherwise. The focused and the faulty borders are drawn by the theme's style sheet.
//
// The whole frame is the field: a click anywhere in it, on the resting label or on the margins,
// puts the caret in the editor, as a click on the editor itself does.
class FloatingLabelField final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloatingLabelField)

public:
    explicit FloatingLabelField(const QString &label, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    // True while the label floats above the text.
    bool isFloating() const { return m_floating; }

    // Marks the field as the cause of a refused submission: the error border, and the reason as
    // the editor's accessible description. The mark goes once the user changes the text.
    void setFault(const QString &reason);
    void clearFault();
    bool hasFault() const { return m_fault; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateState();
    void placeLabel();
    void repolish();

    QLabel *m_label;
    QLineEdit *m_edit;
    bool m_floating = false;
    bool m_fault = false;
};

} // namespace tavolune
