#pragma once

#include <QByteArray>

namespace StateFuzz {

// Writes the steps last noted to stderr when the program crashes or a
// sanitizer stops it, where no test failure can name them.
class TCrashNote
{
public:
    static void Install();
    // The text to write; empty once the run has ended well.
    static void Set(const QByteArray& text);
};

} // namespace StateFuzz
