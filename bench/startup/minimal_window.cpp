// The yardstick for Kestrix's start-up and idle memory: the least a Qt 6
// Widgets program does to show one window. With "--label" the window is a
// line of text, for reference: the first text a program shows also sets up
// the fonts, which an empty window never does.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>
#include <memory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    std::unique_ptr<QWidget> window = label ? std::make_unique<QLabel>("Minimal") : std::make_unique<QWidget>();
    window->setWindowTitle("Minimal");
    window->show();
    return app.exec();
}
