// A minimal Qt program, the yardstick of the program's start-up: three
// windows of the program's sizes at its windows' places, shown at once, each
// with a line of text, as every window of the program has.

#include <QApplication>
#include <QLabel>
#include <array>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::array<QRect, 3> places{
        {{4, 134, 465, 377}, {475, 153, 320, 190}, {476, 371, 319, 186}}};
    std::array<QLabel, 3> windows;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].setText(QStringLiteral("Window %1").arg(i + 1));
        windows[i].setGeometry(places[i]);
        windows[i].show();
    }
    return application.exec();
}
