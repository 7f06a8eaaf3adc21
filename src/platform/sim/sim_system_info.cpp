/*
 * Simulated memory, CPU counters, locale and clock for tests. SimMemory hands out real heap blocks
 * and tracks each one in a map, so counts, bytes and contents can be checked, and it can fail
 * status queries or chosen allocations. SimCpu derives its counters from SimClock's tick count,
 * folding elapsed time into stored values before each read or change. SimLocale formats Windows
 * time pictures, converts Windows-1252 text and compares words by accent and case levels.
 * SimClock's time moves only through Sleep and Advance, and SimMemory, SimCpu and SimClock each
 * guard their state with a mutex.
 */
#include "platform/sim/sim_system_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sim/sim_code_page.h"
#include "platform/utf.h"

namespace nimbrel::platform {

// ---- memory ----

SimMemory::SimMemory() {
  // Shifting by 20 turns MiB into bytes: 512 MiB of RAM with 256 MiB free, 1 GiB of page file with
  // 768 MiB free.
  status_.dwMemoryLoad = 50;
  status_.dwTotalPhys = 512ull << 20;
  status_.dwAvailPhys = 256ull << 20;
  status_.dwTotalPageFile = 1024ull << 20;
  status_.dwAvailPageFile = 768ull << 20;
}

SimMemory::~SimMemory() {
  // Blocks still live at destruction are freed here.
  for (auto& [base, size] : blocks_) std::free(base);
}

bool SimMemory::GlobalMemoryStatus(MemoryStatus& out) {
  std::lock_guard lock(mutex_);
  if (fail_status_) return false;
  // The provider runs with the lock held, so it must not call back into this object.
  out = provider_ ? provider_() : status_;
  return true;
}

void* SimMemory::VirtualAlloc(size_t bytes) {
  std::lock_guard lock(mutex_);
  // Counted before any fault or size check, so failed and zero-byte calls show in AllocationCalls.
  ++alloc_calls_;
  // Example with FailAllocation(2): the first call takes the countdown from 2 to 1 and succeeds,
  // the second reaches 0 and fails; without and_after, failing_ is cleared again so only that call
  // fails. A zero-byte request also moves the countdown.
  if (fail_countdown_ > 0 && --fail_countdown_ == 0) failing_ = true;
  if (failing_) {
    if (!fail_after_) failing_ = false;
    return nullptr;
  }
  if (bytes == 0) return nullptr;  // Windows refuses an empty region
  // calloc gives zeroed memory by default; with a fill byte the block is set to that byte instead.
  void* p = fill_ < 0 ? std::calloc(bytes, 1) : std::malloc(bytes);
  if (p == nullptr) return nullptr;
  if (fill_ >= 0) std::memset(p, fill_, bytes);
  blocks_[p] = bytes;
  live_bytes_ += bytes;
  // The peak counts blocks, not bytes.
  if (blocks_.size() > peak_) peak_ = blocks_.size();
  return p;
}

bool SimMemory::VirtualFree(void* base) {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(base);
  // Unknown or already freed pointers fail and are not counted in FreeCalls.
  if (it == blocks_.end()) return false;
  live_bytes_ -= it->second;
  std::free(it->first);
  blocks_.erase(it);
  ++free_calls_;
  return true;
}

void SimMemory::SetStatus(const MemoryStatus& status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

MemoryStatus SimMemory::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void SimMemory::SetStatusProvider(std::function<MemoryStatus()> provider) {
  std::lock_guard lock(mutex_);
  provider_ = std::move(provider);
}

void SimMemory::FailStatus(bool fail) {
  std::lock_guard lock(mutex_);
  fail_status_ = fail;
}

void SimMemory::FailAllocation(int k, bool and_after) {
  std::lock_guard lock(mutex_);
  // A negative k acts as 0, which switches the fault off; a fault already under way is cleared
  // too.
  fail_countdown_ = k > 0 ? k : 0;
  fail_after_ = and_after;
  failing_ = false;
}

void SimMemory::SetFillByte(int fill) {
  std::lock_guard lock(mutex_);
  fill_ = fill;
}

size_t SimMemory::LiveBlocks() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

uint64_t SimMemory::LiveBytes() const {
  std::lock_guard lock(mutex_);
  return live_bytes_;
}

size_t SimMemory::AllocationCalls() const {
  std::lock_guard lock(mutex_);
  return alloc_calls_;
}

size_t SimMemory::FreeCalls() const {
  std::lock_guard lock(mutex_);
  return free_calls_;
}

size_t SimMemory::PeakLiveBlocks() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

int64_t SimMemory::NonZeroBytes(const void* base) const {
  std::lock_guard lock(mutex_);
  // Only the exact base address of a live block matches; a pointer into the middle of a block
  // gives -1.
  auto it = blocks_.find(const_cast<void*>(base));
  if (it == blocks_.end()) return -1;
  const auto* bytes = static_cast<const unsigned char*>(it->first);
  int64_t count = 0;
  for (size_t i = 0; i < it->second; ++i) count += bytes[i] != 0;
  return count;
}

// ---- CPU counters ----

SimCpu::SimCpu(SimClock& clock) : clock_(clock), base_tick_(clock.TickCount()) {}

// Needs the lock held by the caller. Turns the ticks since the last rebase into 100 ns units for
// the system time, and adds that amount times processor count times idle fraction, rounded, to the
// idle time. Example: 5 ms with 2 processors at 0.5 idle adds 50,000 to each counter.
void SimCpu::Rebase() {
  const uint64_t tick = clock_.TickCount();
  const int64_t elapsed = static_cast<int64_t>(tick - base_tick_) * 10000;
  system_time_ += elapsed;
  idle_time_ += std::llround(static_cast<double>(elapsed) * processors_ * idle_fraction_);
  base_tick_ = tick;
}

bool SimCpu::Read(CpuCounters& out) {
  std::lock_guard lock(mutex_);
  ++reads_;
  // A failed read still counts in reads(); its elapsed time is not lost, because base_tick_ stays
  // put until the next rebase.
  if (!available_ || fail_reads_) return false;
  Rebase();
  out.ProcessorCount = processors_;
  out.SystemTime = system_time_;
  out.IdleTime = idle_time_;
  return true;
}

void SimCpu::SetAvailable(bool available) {
  std::lock_guard lock(mutex_);
  available_ = available;
}

void SimCpu::SetProcessorCount(uint8_t count) {
  std::lock_guard lock(mutex_);
  // Rebasing first charges the elapsed time at the old processor count, so the new count applies
  // only from now on.
  Rebase();
  processors_ = count;
}

void SimCpu::SetSystemTime(int64_t time) {
  std::lock_guard lock(mutex_);
  Rebase();
  // The set value replaces what has accumulated; later clock time is added on top of it.
  system_time_ = time;
}

void SimCpu::SetIdleTime(int64_t time) {
  std::lock_guard lock(mutex_);
  Rebase();
  idle_time_ = time;
}

void SimCpu::SetIdleFraction(double fraction) {
  std::lock_guard lock(mutex_);
  Rebase();
  idle_fraction_ = fraction;
}

void SimCpu::FailReads(bool fail) {
  std::lock_guard lock(mutex_);
  fail_reads_ = fail;
}

int SimCpu::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

int64_t SimCpu::SystemTime() const {
  std::lock_guard lock(mutex_);
  // Reading through these accessors also folds in the elapsed time.
  const_cast<SimCpu*>(this)->Rebase();
  return system_time_;
}

int64_t SimCpu::IdleTime() const {
  std::lock_guard lock(mutex_);
  const_cast<SimCpu*>(this)->Rebase();
  return idle_time_;
}

// ---- locale ----

std::string FormatTimePicture(const std::string& picture, const LocalTime& t, const std::string& am,
                              const std::string& pm) {
  // Walks the picture once, treating each run of the same character as one field.
  std::string out;
  // pad adds a leading zero to single digits only; larger values are never cut.
  auto two = [&](int v, bool pad) {
    if (pad && v < 10) out += '0';
    out += std::to_string(v);
  };
  // Hours 0 and 12 both show as 12 on the twelve-hour clock, so 13:05 shows as 1 under h and 01
  // under hh.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  // Hours 0 through 11 take the am marker, 12 and later the pm marker.
  const std::string& marker = t.hour < 12 ? am : pm;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted literal; a doubled quote inside stands for one quote.
      ++i;
      // An unclosed quote makes the rest of the picture literal.
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    // A run longer than two acts as two, so "hhh" prints one padded hour; any other character is
    // copied as often as it occurs.
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'h':
        two(hour12, run >= 2);
        break;
      case 'H':
        two(t.hour, run >= 2);
        break;
      case 'm':
        two(t.minute, run >= 2);
        break;
      case 's':
        two(t.second, run >= 2);
        break;
      case 't':
        // A single t gives only the marker's first character, so "AM" becomes "A".
        if (run == 1)
          out += marker.substr(0, 1);
        else
          out += marker;
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

std::string SimLocale::FormatLongTime(const LocalTime& t) {
  return FormatTimePicture(long_time_format_, t, am_, pm_);
}

std::string SimLocale::FormatTime(const LocalTime& t, const std::string& picture) {
  return FormatTimePicture(picture, t, am_, pm_);
}

std::string SimLocale::SystemTextToUtf8(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Each byte is mapped through the Windows-1252 table and written out as UTF-8.
    const char32_t code = Windows1252ToUnicode(static_cast<unsigned char>(c));
    // This conversion refuses the bytes the code page leaves undefined.
    if (code >= 0x80 && code < 0xA0) return {};
    AppendUtf8(out, code);
  }
  return out;
}

namespace {
// The characters of UTF-8 text; none when the bytes are not UTF-8.
std::optional<std::vector<uint32_t>> Utf8Characters(const std::string& text) {
  // kMask keeps the payload bits of a lead byte followed by 0 to 3 continuation bytes; kLeast is
  // the smallest code needing that many bytes, so overlong forms are refused.
  static constexpr uint8_t kMask[] = {0x7F, 0x1F, 0x0F, 0x07};
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // Any lead byte from 0xF0 up counts as four bytes; those from 0xF8 up are refused on the next
    // line.
    const size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    // Also refuses a stray continuation byte and a sequence cut off by the end of the text.
    if ((lead & 0xC0) == 0x80 || (lead & 0xF8) == 0xF8 || i + extra >= text.size()) return std::nullopt;
    uint32_t code = lead & kMask[extra];
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    // Example: 0xC0 0x80 decodes to 0 with one extra byte, which is below 0x80, so it is refused.
    if (code < kLeast[extra]) return std::nullopt;
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

// One sorting element of Windows' word sort: letters and digits weigh by their base form
// first, then by their accent, then by their case; '-' and '\'' weigh only when all else is equal.
struct SortElement {
  int primary;  // punctuation < digits < letters < other scripts
  // 0 for no accent, otherwise the accent's rank; compared only when the base letters tie.
  int accent;
  // 1 for upper case, so lower case comes first when everything else ties.
  int upper;
};

// Latin-1 letters U+00C0..U+00FF: the base letter ('*' a symbol, '{' the thorn after z, '2'
// a ligature below) and the accent, numbered in the order accents sort: acute, grave,
// circumflex, ring, diaeresis, tilde, cedilla, stroke.
constexpr char kLatinBase[] = "AAAAAA2CEEEEIIIIDNOOOOO*OUUUUY{2aaaaaa2ceeeeiiiidnooooo*ouuuuy{y";
// One digit per position of kLatinBase, giving the accent number of the same character.
constexpr char kLatinAccent[] = "2136540721352135862136508213510021365407213521358621365082135105";

void AddElements(uint32_t c, std::vector<SortElement>& out) {
  auto letter = [&](char base, int accent, bool upper) {
    // The primary weight is 0x200 plus the lower-case base, placing letters above digits (0x100
    // plus the digit) and ASCII punctuation (code plus 1).
    const char lower = static_cast<char>(base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base);
    out.push_back({0x200 + lower, accent, upper ? 1 : 0});
  };
  if (c < 0x80) {
    const auto ch = static_cast<char>(c);
    if (ch >= 'a' && ch <= 'z') return letter(ch, 0, false);
    if (ch >= 'A' && ch <= 'Z') return letter(ch, 0, true);
    if (ch >= '0' && ch <= '9') return out.push_back({0x100 + ch, 0, 0});
    // Other ASCII characters weigh by their code plus one, below every digit and letter.
    return out.push_back({static_cast<int>(c) + 1, 0, 0});
  }
  struct Pair {
    uint32_t code;
    const char* letters;
    int accent;
  };
  // Ligatures sort as their two letters, just after them; the caron comes after every accent above.
  static constexpr Pair kOthers[] = {{0xC6, "AE", 9},  {0xE6, "ae", 9},  {0xDF, "ss", 9},  {0x152, "OE", 9},
                                     {0x153, "oe", 9}, {0x160, "S", 10}, {0x161, "s", 10}, {0x17D, "Z", 10},
                                     {0x17E, "z", 10}, {0x178, "Y", 5}};
  // A ligature becomes two elements and only the first carries the accent number, so æ ties with
  // "ae" on base letters and then sorts after it at the accent level.
  for (const Pair& p : kOthers) {
    if (p.code != c) continue;
    for (const char* l = p.letters; *l != 0; ++l)
      letter(*l, l == p.letters ? p.accent : 0, *l >= 'A' && *l <= 'Z');
    return;
  }
  // Positions marked '*' fall through to the symbol weight; codes below 0xE0 are the upper-case
  // half of the table.
  if (c >= 0xC0 && c <= 0xFF && kLatinBase[c - 0xC0] != '*')
    return letter(kLatinBase[c - 0xC0], kLatinAccent[c - 0xC0] - '0', c < 0xE0);
  // Latin-1 symbols weigh by code plus one, like ASCII punctuation; code points from U+0100 up
  // that are not listed above weigh 0x400 plus their code, above every letter.
  out.push_back({static_cast<int>(c < 0x100 ? c + 1 : 0x400 + c), 0, 0});  // symbols, other scripts
}

struct SortKey {
  std::vector<SortElement> elements;
  std::vector<std::pair<size_t, uint32_t>> ignored;  // hyphens and apostrophes: where, which
};

SortKey KeyOf(const std::vector<uint32_t>& chars) {
  SortKey key;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Hyphens and apostrophes add no element; only their position in the character sequence and
    // the character itself are kept, for the final tie-break.
    if (chars[i] == '-' || chars[i] == '\'') {
      key.ignored.emplace_back(i, chars[i]);
    } else {
      AddElements(chars[i], key.elements);
    }
  }
  return key;
}

template <typename Get>
int CompareLevel(const SortKey& a, const SortKey& b, Get get) {
  // Compares one weight per element in order; when one key is a prefix of the other at this level,
  // the shorter sorts first.
  const size_t n = std::min(a.elements.size(), b.elements.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = get(a.elements[i]), y = get(b.elements[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.elements.size() != b.elements.size()) return a.elements.size() < b.elements.size() ? -1 : 1;
  return 0;
}
}  // namespace

int SimLocale::CompareText(const std::string& a, const std::string& b, bool ignore_case) {
  // The program's texts are UTF-8; bytes that are not are read in the ANSI code page.
  auto characters = [this](const std::string& text) {
    // Text that is not UTF-8 is retried through Windows-1252; if that also fails or yields
    // nothing, each byte is taken as its own code.
    auto chars = Utf8Characters(text);
    if (!chars) chars = Utf8Characters(SystemTextToUtf8(text));
    return chars && !chars->empty() ? *chars : std::vector<uint32_t>(text.begin(), text.end());
  };
  const SortKey x = KeyOf(characters(a)), y = KeyOf(characters(b));
  // The levels apply in order: base letters, accents, then case unless ignore_case is set; "cote"
  // and "côte" tie on base letters and are decided by the accent.
  if (int r = CompareLevel(x, y, [](const SortElement& e) { return e.primary; })) return r;
  if (int r = CompareLevel(x, y, [](const SortElement& e) { return e.accent; })) return r;
  if (!ignore_case)
    if (int r = CompareLevel(x, y, [](const SortElement& e) { return e.upper; })) return r;
  // Equal but for hyphens and apostrophes: the text without them first.
  if (x.ignored != y.ignored) return x.ignored < y.ignored ? -1 : 1;
  return 0;
}

// Only A to Z change; every other byte stays as it is.
std::string SimLocale::LowerCase(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- clock ----

void SimClock::Sleep(uint32_t milliseconds) {
  std::lock_guard lock(mutex_);
  // Sleep never blocks: it records the request and moves the clock forward at once.
  sleeps_.push_back(milliseconds);
  now_ += milliseconds;
}

uint64_t SimClock::TickCount() {
  std::lock_guard lock(mutex_);
  return now_;
}

uint64_t SimClock::FileTimeNow() {
  constexpr uint64_t kStart = 134116992000000000ULL;  // 2026-01-01 00:00 UTC
  std::lock_guard lock(mutex_);
  // The tick count starts at 1000000, so that starting tick maps to kStart and each later
  // millisecond adds 10,000 units of 100 ns.
  return kStart + (now_ - 1000000) * 10000;
}

void SimClock::Advance(uint64_t milliseconds) {
  std::lock_guard lock(mutex_);
  now_ += milliseconds;
}

std::vector<uint32_t> SimClock::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

void SimClock::ClearSleeps() {
  std::lock_guard lock(mutex_);
  sleeps_.clear();
}

}  // namespace nimbrel::platform
