#include "memory_room.h"

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>

namespace {

// A box counts positions in ints, a file byte gives at most one code unit,
// and a line break of one byte (LF) counts two in the program's offsets.
constexpr qint64 kLargestFile = INT_MAX / 2;

// What opening takes at its peak for each byte of the file: the bytes, the
// decoded text, the box's copy of it and the box's own document: about 12 on
// 100 MB of code page 932 (bench/ui/progress_bench), with room to spare.
constexpr qint64 kPeakBytesPerFileByte = 16;

constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();

// The process's mapped memory now, from /proc/self/statm.
qint64 MappedBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const qint64 pages = statm.readLine().split(' ').value(0).toLongLong();
  return pages * ::sysconf(_SC_PAGESIZE);
}

// The room left under a resource limit on mapped memory.
qint64 RoomUnder(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return std::max<qint64>(0, static_cast<qint64>(limit.rlim_cur) - MappedBytes());
}

// The memory and swap the system can still give, from /proc/meminfo.
qint64 SystemRoom() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return kNoLimit;
  qint64 kilobytes = 0;
  bool known = false;
  for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
    if (line.startsWith("MemAvailable:") || line.startsWith("SwapFree:")) {
      kilobytes += line.simplified().split(' ').value(1).toLongLong();
      known = true;
    }
  }
  return known ? kilobytes * 1024 : kNoLimit;
}

}  // namespace

bool FitsInTextBox(qint64 bytes) { return bytes <= kLargestFile; }

bool HasRoomForFile(qint64 bytes) {
  if (!FitsInTextBox(bytes)) return false;
  const qint64 room = std::min({RoomUnder(RLIMIT_AS), RoomUnder(RLIMIT_DATA), SystemRoom()});
  return room == kNoLimit || bytes <= room / kPeakBytesPerFileByte;
}
