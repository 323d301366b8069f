#include "StartUp.h"

#include "ufrmOutput.h"

#include <TApplication.h>

void StartUp(TApplication& application)
{
    application.Initialize();
    application.SetTitle(QStringLiteral("Plenk Graphics presentation"));
    application.CreateForm(frmOutput);
}
