#pragma once
// Simulated memory, CPU counters, locale and clock. Memory, CPU and clock are used by
// the optimization worker too, so they lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system_info.h"

namespace nimbrel::platform {

class SimMemory : public Memory {
 public:
  SimMemory();
  ~SimMemory() override;
  SimMemory(const SimMemory&) = delete;
  SimMemory& operator=(const SimMemory&) = delete;

  bool GlobalMemoryStatus(MemoryStatus& out) override;
  void* VirtualAlloc(size_t bytes) override;
  bool VirtualFree(void* base) override;

  // Figures returned by GlobalMemoryStatus (default: 512 MiB RAM, 1 GiB page file, load 50).
  void SetStatus(const MemoryStatus& status);
  MemoryStatus status() const;
  // When set, every GlobalMemoryStatus call returns what the function gives (called under the lock).
  void SetStatusProvider(std::function<MemoryStatus()> provider);
  void FailStatus(bool fail);

  // Fault: the k-th VirtualAlloc from now on (1 = the next) returns nullptr; with `and_after`
  // every later one fails too. 0 switches the fault off.
  void FailAllocation(int k, bool and_after = false);
  // Windows hands out zeroed pages; a fill byte lets a test see that a caller wrote its own zeros.
  void SetFillByte(int fill);  // -1 = zeroed (default)

  size_t LiveBlocks() const;
  uint64_t LiveBytes() const;
  size_t AllocationCalls() const;  // every VirtualAlloc call, failed ones included
  size_t FreeCalls() const;        // successful VirtualFree calls
  size_t PeakLiveBlocks() const;
  // Bytes of a live block that are not zero (for checking a fill); -1 for an unknown block.
  int64_t NonZeroBytes(const void* base) const;

 private:
  mutable std::mutex mutex_;
  MemoryStatus status_;
  std::function<MemoryStatus()> provider_;
  bool fail_status_ = false;
  int fail_countdown_ = 0;
  bool fail_after_ = false;
  bool failing_ = false;
  int fill_ = -1;
  std::map<void*, size_t> blocks_;
  uint64_t live_bytes_ = 0;
  size_t alloc_calls_ = 0, free_calls_ = 0, peak_ = 0;
};

class SimClock;

// CPU counters of a simulated machine. The system time follows the simulated clock
// (1 ms = 10,000 units) from the last time a counter was set, and the idle time grows
// with it by processors x idle fraction.
class SimCpu : public CpuCounterSource {
 public:
  explicit SimCpu(SimClock& clock);

  bool Read(CpuCounters& out) override;

  // Fault: without counters (as Windows without ntdll's query) every read fails.
  void SetAvailable(bool available);
  void SetProcessorCount(uint8_t count);
  void SetSystemTime(int64_t time);       // 100 ns units
  void SetIdleTime(int64_t time);         // 100 ns units, all processors together
  void SetIdleFraction(double fraction);  // share of each processor idle as the clock runs; default 1
  // Fault: the system refuses the counters (on Windows, one of the queries behind them).
  void FailReads(bool fail);
  int reads() const;  // every Read call, failed ones included

  int64_t SystemTime() const;
  int64_t IdleTime() const;

 private:
  void Rebase();  // folds the elapsed clock time into the stored counters
  mutable std::mutex mutex_;
  SimClock& clock_;
  bool available_ = true;
  uint8_t processors_ = 1;
  int64_t system_time_ = 132000000000000000LL;  // some day in 2019
  int64_t idle_time_ = 10000000LL;
  double idle_fraction_ = 1.0;
  uint64_t base_tick_ = 0;
  bool fail_reads_ = false;
  int reads_ = 0;
};

class SimLocale : public Locale {
 public:
  char DecimalSeparator() override { return decimal_; }
  std::string LongTimeFormat() override { return long_time_format_; }
  std::string FormatLongTime(const LocalTime& t) override;
  std::string FormatTime(const LocalTime& t, const std::string& picture) override;
  LocalTime Now() override { return now_; }
  // The system code page here is Windows-1252; its five unassigned bytes give the empty text.
  std::string SystemTextToUtf8(const std::string& text) override;
  // Word order as Windows sorts: punctuation before digits before letters, letters without
  // case first; with case, lower case before upper case only where all else is equal.
  int CompareText(const std::string& a, const std::string& b, bool ignore_case) override;
  std::string LowerCase(const std::string& text) override;  // ASCII letters

  void SetDecimalSeparator(char c) { decimal_ = c; }
  void SetLongTimeFormat(std::string picture) { long_time_format_ = std::move(picture); }
  void SetTimeMarkers(std::string am, std::string pm) { am_ = std::move(am), pm_ = std::move(pm); }
  void SetNow(const LocalTime& t) { now_ = t; }

 private:
  char decimal_ = '.';
  std::string long_time_format_ = "HH:mm:ss";
  std::string am_ = "AM", pm_ = "PM";
  LocalTime now_{12, 0, 0, 0};
};

// Windows time-picture formatting: h hh H HH m mm s ss t tt, text in single quotes
// literal ('' inside quotes is one quote), anything else copied.
std::string FormatTimePicture(const std::string& picture, const LocalTime& t, const std::string& am,
                              const std::string& pm);

class SimClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override;
  uint64_t TickCount() override;
  // 2026-01-01 00:00 UTC at the start, moving with the clock.
  uint64_t FileTimeNow() override;

  void Advance(uint64_t milliseconds);
  std::vector<uint32_t> sleeps() const;  // every requested sleep, in call order
  void ClearSleeps();

 private:
  mutable std::mutex mutex_;
  uint64_t now_ = 1000000;
  std::vector<uint32_t> sleeps_;
};

}  // namespace nimbrel::platform
