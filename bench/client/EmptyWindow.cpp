// The baseline of the client's start-up benchmark: an empty Qt window, started the same way.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1023, 670);
    window.setWindowTitle("empty");
    window.show();
    return QApplication::exec();
}
