/*
 * Simulated clipboard for tests. It keeps formats in insertion order under one mutex, along with
 * open state, a held-by-other switch, a change sequence, and call counters that tests read.
 */
#include "platform/sim/sim_clipboard.h"

namespace nimbrel::platform {

int SimClipboard::CountFormats() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(formats_.size());
}

bool SimClipboard::Open() {
  std::lock_guard lock(mutex_);
  // Fails while SetHeldByOther(true) is in effect; opens_ counts only successful opens.
  if (held_) return false;
  open_ = true;
  ++opens_;
  return true;
}

bool SimClipboard::Close() {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  open_ = false;
  return true;
}

bool SimClipboard::Empty() {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  formats_.clear();
  ++empties_;
  ++sequence_;
  return true;
}

uint32_t SimClipboard::EnumFormats(uint32_t previous) {
  std::lock_guard lock(mutex_);
  if (!open_) return 0;
  if (previous == 0) return formats_.empty() ? 0 : formats_.front().format;
  // Enumeration follows insertion order; an unknown `previous` or the last format gives 0.
  for (size_t i = 0; i + 1 < formats_.size(); ++i)
    if (formats_[i].format == previous) return formats_[i + 1].format;
  return 0;
}

uintptr_t SimClipboard::GetData(uint32_t format) {
  std::lock_guard lock(mutex_);
  if (!open_) return 0;
  for (const Format& f : formats_)
    if (f.format == format) return f.kind == ClipData::NoHandle ? 0 : f.handle;
  return 0;
}

uint64_t SimClipboard::GlobalSize(uintptr_t handle) {
  std::lock_guard lock(mutex_);
  if (handle == 0) return 0;
  for (const Format& f : formats_)
    if (f.handle == handle) return f.kind == ClipData::GlobalBlock ? f.size : 0;
  return 0;
}

void SimClipboard::SetFormat(uint32_t format, uint64_t size, ClipData kind) {
  std::lock_guard lock(mutex_);
  ++sequence_;
  for (Format& f : formats_)
    if (f.format == format) {
      // A replaced format gets a fresh handle, so the old handle no longer finds a size.
      f = {format, size, kind, next_handle_++};
      return;
    }
  formats_.push_back({format, size, kind, next_handle_++});
}

void SimClipboard::Clear() {
  std::lock_guard lock(mutex_);
  formats_.clear();
  ++sequence_;
}

uint32_t SimClipboard::SequenceNumber() {
  std::lock_guard lock(mutex_);
  // no_sequence_ mimics a system that keeps no change count.
  return no_sequence_ ? 0 : sequence_;
}

void SimClipboard::SetHeldByOther(bool held) {
  std::lock_guard lock(mutex_);
  held_ = held;
}

bool SimClipboard::is_open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

int SimClipboard::open_calls() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

int SimClipboard::empty_calls() const {
  std::lock_guard lock(mutex_);
  return empties_;
}

}  // namespace nimbrel::platform
