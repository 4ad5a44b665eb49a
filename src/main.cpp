/*
 * Puts a centred label with the application's name into the host window, parented to that window.
 */
#include "main.h"

#include <QLabel>
#include <QMainWindow>

namespace tavolune {

void runApp(QMainWindow &window)
{
    auto *placeholder = new QLabel(QStringLiteral("Tavolune+"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
}

} // namespace tavolune
