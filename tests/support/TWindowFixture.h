#pragma once

#include "TApplicationFixture.h"

// The fixture of the tests of the program's windows: the application as the
// program builds it.
class TWindowFixture : public TApplicationFixture
{
public:
    // The program as its main() builds it, the output window created and not yet shown.
    TApplication& StartProgram();
};
