/*
 * Reads the CPU clocks of processes and finds idleness by polling. WaitIdle compares one sum over
 * the processes with the next, about a millisecond apart.
 */
#include "ProcessTime.h"

#include <ctime>
#include <thread>

std::optional<std::chrono::nanoseconds> CpuTime(qint64 pid)
{
    // The kernel's own count, to the nanosecond, where /proc/<pid>/stat has
    // clock ticks.
    clockid_t clock = 0;
    timespec time{};
    // Pid 0 would be this process.
    if (pid <= 0 || clock_getcpuclockid(pid_t(pid), &clock) != 0 ||
        clock_gettime(clock, &time) != 0)
        return std::nullopt;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::chrono::nanoseconds CpuTime(const std::vector<qint64>& pids)
{
    // A process that has gone adds zero, so the sum can fall; WaitIdle tests for inequality and
    // takes a drop as activity too.
    std::chrono::nanoseconds total{};
    for (const qint64 pid : pids)
        total += CpuTime(pid).value_or(std::chrono::nanoseconds{});
    return total;
}

std::optional<TSteadyTime> WaitIdle(const std::vector<qint64>& pids,
                                    std::chrono::milliseconds quiet, QDeadlineTimer deadline)
{
    using namespace std::chrono_literals;
    auto used = CpuTime(pids);
    auto lastBusy = std::chrono::steady_clock::now();
    while (!deadline.hasExpired()) {
        std::this_thread::sleep_for(1ms);
        const auto now = std::chrono::steady_clock::now();
        if (const auto next = CpuTime(pids); next != used) {
            used = next;
            lastBusy = now;
        } else if (now - lastBusy >= quiet) {
            // The start of the quiet time, not its end: with activity last seen at 40 ms and a
            // quiet of 10 ms, this returns 40.
            return lastBusy;
        }
    }
    return std::nullopt;
}
