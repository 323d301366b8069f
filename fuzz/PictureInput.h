#pragma once
// One input of the picture fuzzer, shared with the unit test that replays the recorded ones.

#include <QByteArray>
#include <QString>

// Decodes the bytes as the program loads a picture and draws a picture that decodes the way
// the program draws one. Returns how the result broke Decode's promise, or an empty string;
// "Image format not recognized" is a good answer. Crashes, hangs and memory blow-ups are for
// the sanitizers and the fuzzer to see.
QString ReplayPictureInput(const QByteArray& bytes);
