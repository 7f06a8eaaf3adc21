#pragma once
// A UI-thread timer. It runs while Enabled and Interval > 0. Enabling a running timer
// does not restart its period; changing the interval of an enabled timer restarts it
// with the new period; an interval of 0 never fires; a hidden window keeps its timers.
#include <cstdint>
#include <string>

#include "framework/component.h"
#include "framework/events.h"

namespace nimbrel::fw {

class Timer : public Component {
 public:
  Timer(Component* owner, std::string name, uint32_t interval = 1000, bool enabled = true);
  ~Timer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  bool Running() const { return enabled_ && interval_ > 0; }
  NotifyEvent OnTimer;
  // The backend: one period has passed.
  void Fire();

 private:
  void Update(bool was_running);
  uint32_t interval_;
  bool enabled_;
};

}  // namespace nimbrel::fw
