#pragma once
// Memory, CPU counters, locale and time: the figures the monitor and the optimizer read.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nimbrel::platform {

// Field names follow the Windows record; the counts are 64-bit because a 32-bit
// record caps or garbles them on machines with more than 2 GiB.
struct MemoryStatus {
  uint32_t dwMemoryLoad = 0;  // percent in use
  uint64_t dwTotalPhys = 0;
  uint64_t dwAvailPhys = 0;
  uint64_t dwTotalPageFile = 0;
  uint64_t dwAvailPageFile = 0;
};

class Memory {
 public:
  virtual ~Memory() = default;
  // Fresh reading every call; false only when the system refuses it.
  virtual bool GlobalMemoryStatus(MemoryStatus& out) = 0;
  // Committed, read-write, uncached region; nullptr when it cannot be had.
  virtual void* VirtualAlloc(size_t bytes) = 0;
  // Releases a whole region returned by VirtualAlloc (MEM_RELEASE).
  virtual bool VirtualFree(void* base) = 0;
};

// One reading of the CPU-time counters.
struct CpuCounters {
  uint8_t ProcessorCount = 0;
  int64_t IdleTime = 0;    // all processors' idle time since start-up, 100 ns units
  int64_t SystemTime = 0;  // current system time, 100 ns units
};

class CpuCounterSource {
 public:
  virtual ~CpuCounterSource() = default;
  // A fresh reading of all three counters. False when the system has no counters or
  // refuses any of them; `out` is then left as it was.
  virtual bool Read(CpuCounters& out) = 0;
};

struct LocalTime {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Locale {
 public:
  virtual ~Locale() = default;
  virtual char DecimalSeparator() = 0;
  // The user's long time format picture, e.g. "HH:mm:ss" or "h:mm:ss tt".
  virtual std::string LongTimeFormat() = 0;
  // A time of day rendered with the user's long time format.
  virtual std::string FormatLongTime(const LocalTime& t) = 0;
  // A time rendered with a picture of the same syntax ("H:mm:ss").
  virtual std::string FormatTime(const LocalTime& t, const std::string& picture) = 0;
  virtual LocalTime Now() = 0;
  // Text in the system's single-byte code page as UTF-8; empty when it cannot be converted.
  virtual std::string SystemTextToUtf8(const std::string& text) = 0;
  // Compares two texts in the user's locale order (CompareStringA): below, at or above 0.
  virtual int CompareText(const std::string& a, const std::string& b, bool ignore_case) = 0;
  // Lower case by the user's locale (CharLowerBuffA).
  virtual std::string LowerCase(const std::string& text) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Milliseconds since an arbitrary start; monotonic.
  virtual uint64_t TickCount() = 0;
  // The time of day as a FILETIME: 100-nanosecond units since 1601-01-01, UTC.
  virtual uint64_t FileTimeNow() = 0;
};

}  // namespace nimbrel::platform
