/*
 * Runs the program's own StartUp on an application whose reports are already being recorded.
 */
#include "TWindowFixture.h"

#include <StartUp.h>

TApplication& TWindowFixture::StartProgram()
{
    TApplication& application = Start();
    StartUp(application);
    return application;
}
