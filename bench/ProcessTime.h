#pragma once
// The CPU time of other processes, and the moment they fall idle.

#include <QDeadlineTimer>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

using TSteadyTime = std::chrono::steady_clock::time_point;

inline double Seconds(std::chrono::duration<double> duration)
{
    return duration.count();
}

// The CPU time the process has used so far, all its threads together; none
// when there is no such process.
std::optional<std::chrono::nanoseconds> CpuTime(qint64 pid);
// The sum over the processes there are.
std::chrono::nanoseconds CpuTime(const std::vector<qint64>& pids);

// Waits until none of the processes has used CPU time for `quiet`, and
// returns when one was last seen using it; none once the deadline has passed.
std::optional<TSteadyTime> WaitIdle(const std::vector<qint64>& pids,
                                    std::chrono::milliseconds quiet, QDeadlineTimer deadline);
