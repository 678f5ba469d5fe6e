// The smallest Qt Widgets program with a window: the floor that the window's start is measured
// against.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("トヴァネ"));
    label.show();
    return app.exec();
}
