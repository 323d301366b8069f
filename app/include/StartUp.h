#pragma once

class TApplication;

// The program's start-up up to its event loop: the picture decoders' memory is
// bounded, the application object is initialised and titled, and the output
// window is created as its main form, which creates and shows the two tool
// windows and selects the first surface.
void StartUp(TApplication& application);
