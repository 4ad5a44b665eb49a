// The baseline program: an empty main window of the shell's size, shown as soon as the
// application exists.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("emptyWindow"));
    window.resize(1600, 1000);
    window.show();
    return QApplication::exec();
}
