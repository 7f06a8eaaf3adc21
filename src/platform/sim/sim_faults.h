#pragma once
// One count over every call of the simulated platform that can fail, and a switch that makes
// the k-th of them fail, whatever interface it belongs to: a test runs a path once to count
// its calls, then once per call with that call failing.
//
// The platform that SimPlatform installs passes each call through a thin layer (FaultLayer)
// that counts it and, when it is the one, answers as Windows does when that call fails,
// without asking the simulation. Not counted: releases, which a caller cannot handle
// otherwise (VirtualFree, CloseKey, clipboard Close, DestroyIcon, DeleteGlobalAtom, hotkey
// Unregister), and calls that have no failure (clock, screen size, version, current process,
// executable path, locale formats, code page, help, console output). Tests that set the simulation up
// through its own objects are not counted either.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace nimbrel::platform {

class SimFaults {
 public:
  // Counting starts again from 0 and the k-th counted call from now on (1 = the next)
  // fails; 0 only counts. Nothing is counted before the first FailCall, so tests that
  // never sweep (and benchmarks) pay one check per call.
  void FailCall(int k);
  int calls() const;
  // The names of the counted calls ("Registry.OpenKey"...), in order, since FailCall.
  std::vector<std::string> names() const;
  // The call that was made to fail; "" while none has.
  std::string failed() const;

  // Counts one call; true when it is the one to fail. Used by the layer, from any thread.
  bool Fails(const char* call);

  // Runs as each counted call begins, for a test that acts at a given moment of a path (as a
  // user's click lands while the program works). Set it before FailCall; it runs on the
  // calling thread.
  std::function<void(std::string_view call)> BeforeCall;

 private:
  std::atomic<bool> counting_{false};
  mutable std::mutex mutex_;
  int calls_ = 0;
  int fail_at_ = 0;
  std::vector<const char*> names_;
  const char* failed_ = nullptr;
};

// Every interface of `inner` behind the counting of `faults`.
class FaultLayer {
 public:
  FaultLayer(Platform& inner, SimFaults& faults);
  ~FaultLayer();
  FaultLayer(const FaultLayer&) = delete;
  FaultLayer& operator=(const FaultLayer&) = delete;
  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace nimbrel::platform
