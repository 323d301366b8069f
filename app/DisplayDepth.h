#pragma once

namespace DisplayDepth {

// Qt paints true colour from 15 bits a pixel up; below that its windows stay
// black, and no colour would be the one the settings say.
constexpr int Least = 15;

// Whether the screen the windows go to has at least Least bits a pixel; if not,
// says so on stderr in one line. Call once the QApplication is made, before any
// window is.
bool Suffices();

} // namespace DisplayDepth
