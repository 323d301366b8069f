/*
 * Sets the decoder memory limit before creating the windows through which the user can open
 * pictures.
 */
#include "StartUp.h"

#include "ufrmOutput.h"

#include <PictureFile.h>
#include <TApplication.h>

void StartUp(TApplication& application)
{
    PictureFile::LimitDecoderMemory();
    application.Initialize();
    application.SetTitle(QStringLiteral("Plenk Graphics presentation"));
    application.CreateForm(frmOutput);
}
