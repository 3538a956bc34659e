// The baseline of the start-up and memory benchmarks: a Qt program that shows one empty
// window of the login window's size and runs its event loop, nothing else. With "--text"
// the window shows one line of Chinese text in the CJK font the till uses: what any
// window with such text pays for the font system, beside the empty window.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto *line = new QLabel(QStringLiteral("帐号登录"), &window);
        line->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 15));
        line->setGeometry(340, 128, 361, 30);
    }
    window.show();
    return app.exec();
}
