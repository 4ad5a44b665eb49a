/*
 * Starts the application inside the host's window after registering the licence texts of the
 * report's fonts.
 */
#include "entry/app_entry.h"

#include "app/legal/licence_registry.h"
#include "app/root/tavolune_app.h"
#include "services/report/pdf_allocator.h"

#include <QFile>
#include <QMainWindow>

namespace tavolune {

void registerFontLicence()
{
    // The report embeds both families: Vera, and DejaVu Sans for the letters Vera lacks.
    const auto text = [](const QString &path) {
        // Each entry gets a function that reads the resource only when it is called; a file that
        // cannot be opened gives empty text.
        return [path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
    };
    LicenceRegistry::add(
        {{QStringLiteral("Bitstream Vera")}, text(QStringLiteral(":/assets/fonts/LICENSE.txt"))});
    LicenceRegistry::add({{QStringLiteral("DejaVu Sans")},
                          text(QStringLiteral(":/assets/fonts/DejaVu-LICENSE.txt"))});
}

TavoluneApp *runApp(QMainWindow &window)
{
    report::keepPdfBuffersOnHeap();
    registerFontLicence();
    auto *app = new TavoluneApp();
    // As its central widget, the root is owned by the window from here on.
    window.setCentralWidget(app);
    return app;
}

} // namespace tavolune
