#pragma once

class QMainWindow;

namespace tavolune {

// The application's entry point: runs the application inside the window the host made, with the
// platform services the host registered.
void runApp(QMainWindow &window);

} // namespace tavolune
