#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace tavolune {

// A filled text field with an outlined border of radius 7 and a floating label: the label reads
// as the placeholder while the field is empty and unfocused, and floats small above the text
// otherwise. The focused border is drawn by the theme's style sheet.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateState();

    QLabel *m_label;
    QLineEdit *m_edit;
    bool m_floating = false;
};

} // namespace tavolune
