#include "ufrmOutput.h"

#include <TApplication.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    TApplication application;
    application.Initialize();
    application.SetTitle(QStringLiteral("Plenk Graphics presentation"));
    application.CreateForm(frmOutput);
    return application.Run();
}
