#include "entry/app_entry.h"

#include "app/legal/licence_registry.h"
#include "app/root/tavolune_app.h"

#include <QFile>
#include <QMainWindow>

namespace tavolune {

void registerFontLicence()
{
    LicenceRegistry::add({{QStringLiteral("Bitstream Vera")}, [] {
                              QFile file(QStringLiteral(":/assets/fonts/LICENSE.txt"));
                              return file.open(QIODevice::ReadOnly)
                                         ? QString::fromUtf8(file.readAll())
                                         : QString();
                          }});
}

TavoluneApp *runApp(QMainWindow &window)
{
    registerFontLicence();
    auto *app = new TavoluneApp();
    window.setCentralWidget(app);
    return app;
}

} // namespace tavolune
