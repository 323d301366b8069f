#include "DisplayDepth.h"
#include "PlatformChoice.h"
#include "StartUp.h"

#include <TApplication.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    PlatformChoice::PreferX11();
    QApplication qtApplication(argc, argv);
    if (!DisplayDepth::Suffices())
        return 1;
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plenkgraphics.PlenkGraphics"));
    TApplication application;
    StartUp(application);
    return application.Run();
}
