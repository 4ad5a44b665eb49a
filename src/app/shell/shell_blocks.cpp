/*
 * Gives new widgets the shell's shared look through style roles and font sizes, and makes
 * identifiers from the clock and a random part.
 */
#include "app/shell/shell_blocks.h"

#include "app/widgets/ui_fonts.h"

#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <chrono>

namespace tavolune {

QFrame *makePanel(QLayout *content, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    setStyleRole(panel, "panel");
    // The margin is set on the layout itself, so a caller that wants another one must set it after
    // this call.
    content->setContentsMargins(21, 21, 21, 21);
    panel->setLayout(content);
    return panel;
}

QFrame *makePanel(QWidget *content, QWidget *parent)
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(content);
    // Wraps the single widget in a fresh vertical layout and reuses the layout overload.
    return makePanel(layout, parent);
}

QLabel *makeHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 29, QFont::DemiBold, -0.7);
    label->setWordWrap(true);
    return label;
}

QLabel *makeTag(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 11);
    setStyleRole(label, "tag");
    return label;
}

QLabel *makeMutedText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    setStyleRole(label, "muted");
    return label;
}

QString makeId(const QString &prefix)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // For prefix "room" this gives "room-", the microseconds, "-" and a number from 0 to 9998. Two
    // calls in the same microsecond differ only by that number.
    return QStringLiteral("%1-%2-%3")
        .arg(prefix)
        .arg(micros)
        .arg(QRandomGenerator::global()->bounded(9999));
}

} // namespace tavolune
