// The yardstick for Kestrix's start-up and idle memory: the least a Qt 6
// Widgets program does to show a window with a label and a line edit (the
// first text shown also sets up the fonts, which an empty window never does).
// With "--empty" the window is empty, for reference.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstring>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    if (argc < 2 || std::strcmp(argv[1], "--empty") != 0) {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new QLabel("Minimal:"));
        row->addWidget(new QLineEdit);
    }
    window.setWindowTitle("Minimal");
    window.show();
    return app.exec();
}
