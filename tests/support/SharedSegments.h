#pragma once
// The memory a process shares with the X server, as /proc shows it.

#include <QString>
#include <QtGlobal>

namespace SharedSegments {

// The name of the segment through which the output window's surfaces reach
// the server.
inline const char* const PresentName = "memfd:plenk-present";

// Mappings of shared memory (memfd, SysV, /dev/shm) in a process's maps
// ("self" or a pid), only those whose name holds `name` when one is given;
// -1 when they cannot be read.
int Mappings(const QString& process, const char* name = nullptr);
// The process of the X server that DISPLAY names; empty when not found.
QString XServer();
// SysV segments that the process created and that still exist.
int SysVCreatedBy(qint64 pid);

} // namespace SharedSegments
