#include "optimizer/engine.h"

#include <cstring>

#include "platform/platform.h"

namespace nimbrel::optimizer {
namespace {

// The addresses of the claimed blocks, kept in Execute's own frame so a run allocates
// nothing but the blocks. Entries [released_, claimed_) are held; whatever is still
// held when the table goes out of scope (an error thrown by the hand-over, say) is
// released then, so no path leaves memory claimed.
class BlockTable {
 public:
  explicit BlockTable(platform::Memory& memory) : memory_(memory) {}
  ~BlockTable() { ReleaseRest(); }
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;

  void Clear(int32_t n) {
    for (int32_t i = 0; i < n; ++i) entry_[i] = nullptr;
  }
  // Claims and zero-fills block `claimed_`; false when the system has no more to give.
  bool ClaimNext() {
    void* block = memory_.VirtualAlloc(kBlockSize);
    if (block == nullptr) return false;
    entry_[claimed_++] = block;
    ZeroFillBlock(block);
    return true;
  }
  // Releases the oldest block still held.
  void ReleaseNext() {
    void* block = entry_[released_];
    entry_[released_++] = nullptr;
    memory_.VirtualFree(block);
  }
  void ReleaseRest() {
    while (released_ < claimed_) ReleaseNext();
  }

 private:
  platform::Memory& memory_;
  int32_t claimed_ = 0;
  int32_t released_ = 0;
  void* entry_[kMaxBlocks];
};

bool Pacing(const EngineOptions& options) {
  return options.SmartOptimization.load(std::memory_order_relaxed) &&
         options.CheckCpuUsage.load(std::memory_order_relaxed);
}

// Failures are ignored: another program holding the clipboard must not stop a run.
void EmptyClipboard(platform::Clipboard& clipboard) {
  if (!clipboard.Open()) return;
  clipboard.Empty();
  clipboard.Close();
}

}  // namespace

int BarPercent(int64_t n, int64_t d) {
  const int64_t num = n * 100;
  int64_t q = num / d;
  const int64_t twice_rest = 2 * (num % d);
  if (twice_rest > d || (twice_rest == d && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

void Execute(int32_t& block_count, const EngineOptions& options, std::atomic<bool>& running,
             const std::atomic<bool>& aborted, const BarHandOver& bar) {
  // Test and set in one step: the flag is also read by run control on the UI thread.
  if (running.exchange(true)) return;

  platform::Platform& os = platform::Current();
  bar(0);
  if (options.CleanClipboard.load(std::memory_order_relaxed)) EmptyClipboard(os.clipboard);

  if (block_count > kMaxBlocks) block_count = kMaxBlocks;
  const int32_t n = block_count < 0 ? 0 : block_count;
  BlockTable table(os.memory);
  table.Clear(n);

  for (int32_t i = 0; i < n; ++i) {
    if (Pacing(options)) os.clock.Sleep(kClaimPauseMs);
    if (!table.ClaimNext()) {
      // The system ran out: give back what this run holds and end as a finished run.
      table.ReleaseRest();
      bar(kBarToMaximum);
      return;
    }
    bar(BarPercent(i, 2 * int64_t{n}));
    if (aborted.load()) {
      for (int32_t j = 0; j <= i; ++j) {
        table.ReleaseNext();
        if (i > 0) bar(BarPercent(j, i));
      }
      bar(kBarToMaximum);
      return;
    }
  }

  for (int32_t i = 0; i < n; ++i) {
    if (Pacing(options)) os.clock.Sleep(kReleasePauseMs);
    table.ReleaseNext();
    bar(BarPercent(int64_t{i} + n, 2 * int64_t{n}));
    if (aborted.load()) {
      table.ReleaseRest();
      bar(kBarToMaximum);
      return;
    }
  }
  bar(kBarToMaximum);
}

void ZeroFillBlock(void* block) {
  // The C library's fill is the system's fastest for this size (wide and streaming stores).
  std::memset(block, 0, kBlockSize);
#if defined(__GNUC__)
  // The stores go to memory that is released unread; keep the compiler from dropping them.
  asm volatile("" : : "r"(block) : "memory");
#endif
}

}  // namespace nimbrel::optimizer
