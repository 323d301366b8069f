/*
 * Keeps the noted text in a static buffer and writes it to stderr from a signal handler or the
 * address sanitizer's death callback, then passes the signal on to its earlier handling.
 */
#include "TCrashNote.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace StateFuzz {

namespace {

// Written from a signal handler: a fixed buffer, no allocation.
char Text[4096];
std::size_t Length = 0;
struct sigaction Previous[NSIG];

void Write()
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, Text, Length);
    // Emptied so that a second call, as when the callback and a signal both come, writes nothing
    // more.
    Length = 0;
}

void OnSignal(int number)
{
    Write();
    // The signal is blocked while its handler runs, so the raised one is delivered to the restored
    // handler on return.
    sigaction(number, &Previous[number], nullptr);
    raise(number);
}

} // namespace

void TCrashNote::Install()
{
    for (int number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction action = {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, &Previous[number]);
    }
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_set_death_callback(&Write);
#endif
}

void TCrashNote::Set(const QByteArray& text)
{
    // Text beyond 4096 bytes is cut off.
    Length = std::min<std::size_t>(std::size_t(text.size()), sizeof Text);
    std::copy_n(text.constData(), Length, Text);
}

} // namespace StateFuzz
