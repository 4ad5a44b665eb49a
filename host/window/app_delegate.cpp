/*
 * Parented to the application so it lives as long as it; sets quit-on-last-window and the
 * displayed application name.
 */
#include "window/app_delegate.h"

#include <QApplication>

namespace tavolune::host {

AppDelegate::AppDelegate(QApplication &application)
    : QObject(&application)
{
    QApplication::setQuitOnLastWindowClosed(shouldTerminateAfterLastWindowClosed());
    QApplication::setApplicationDisplayName(QStringLiteral("Tavolune+"));
}

} // namespace tavolune::host
