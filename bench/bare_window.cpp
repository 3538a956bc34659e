// The baseline of the start-up and memory benchmarks: a Qt program that shows one empty
// window of the login window's size and runs its event loop, nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
