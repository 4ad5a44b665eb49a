#pragma once

#include <QWidget>

namespace tavolune {

class Strings;
struct TavolTheme;

// The licences of every component the application ships, each entry's text read when the page
// is built, under the application's name and version.
class LicencesPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LicencesPage)

public:
    LicencesPage(const Strings &strings, const TavolTheme &theme, QWidget *parent = nullptr);
};

} // namespace tavolune
