#pragma once

class QMainWindow;

namespace tavolune {

class TavoluneApp;

// The application's entry point: registers the font licence for the licence list and runs the
// application inside the window the host made, with the platform services the host registered.
// The window owns the returned root.
TavoluneApp *runApp(QMainWindow &window);

// The licence entries of the fonts the report embeds; their texts are read only when the licence
// list is shown.
void registerFontLicence();

} // namespace tavolune
