#pragma once
// Shared fixtures of the optimizer tests: a fresh simulated platform per test and a
// memory decorator that remembers the last block handed out.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace nimbrel::optimizer::test {

class SimWorld {
 public:
  SimWorld() { Reset(); }
  void Reset() {
    swapped_.reset();
    sim_ = &platform::InstallSimPlatform();
  }
  platform::SimPlatform& sim() { return *sim_; }
  platform::SimMemory& memory() { return sim_->memory; }
  platform::SimClock& clock() { return sim_->clock; }
  platform::SimClipboard& clipboard() { return sim_->clipboard; }
  platform::SimShell& shell() { return sim_->shell; }
  platform::SimLocale& locale() { return sim_->locale; }

  // Routes VirtualAlloc/VirtualFree through `memory` (which usually forwards to the sim).
  void UseMemory(platform::Memory& memory) {
    platform::Platform& p = sim_->platform();
    swapped_.emplace(platform::Platform{memory, p.cpu, p.locale, p.clock, p.clipboard, p.registry, p.files,
                                        p.processes, p.shell, p.hotkeys, p.resources, p.instances,
                                        p.code_page});
    platform::Install(&*swapped_);
  }

 private:
  platform::SimPlatform* sim_ = nullptr;
  std::optional<platform::Platform> swapped_;
};

class RecordingMemory : public platform::Memory {
 public:
  explicit RecordingMemory(platform::Memory& inner) : inner_(inner) {}
  bool GlobalMemoryStatus(platform::MemoryStatus& out) override { return inner_.GlobalMemoryStatus(out); }
  void* VirtualAlloc(size_t bytes) override { return last_ = inner_.VirtualAlloc(bytes); }
  bool VirtualFree(void* base) override { return inner_.VirtualFree(base); }
  const void* last() const { return last_; }

 private:
  platform::Memory& inner_;
  void* last_ = nullptr;
};

// Hands out one shared block again and again, counting claims and releases, so a run of
// a thousand blocks costs one megabyte instead of a gigabyte.
class CountingMemory : public platform::Memory {
 public:
  bool GlobalMemoryStatus(platform::MemoryStatus&) override { return false; }
  void* VirtualAlloc(size_t bytes) override {
    ++claims;
    peak = std::max(peak, ++live);
    block_.resize(bytes / sizeof(uint32_t));
    return block_.data();
  }
  bool VirtualFree(void*) override {
    ++releases;
    --live;
    return true;
  }
  int claims = 0, releases = 0, live = 0, peak = 0;

 private:
  std::vector<uint32_t> block_;
};

}  // namespace nimbrel::optimizer::test
