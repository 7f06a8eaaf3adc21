/*
 * Keeps the backend's timer in step with Running(), which needs both Enabled and a nonzero
 * interval. Each setter notes whether the timer ran before the change, and Update starts or stops
 * the backend timer only when that answer flips. The backend calls Fire once per period.
 */
#include "framework/timer.h"

#include "framework/backend.h"

namespace nimbrel::fw {

Timer::Timer(Component* owner, std::string name, uint32_t interval, bool enabled)
    : Component(owner, std::move(name)), interval_(interval), enabled_(enabled) {
  if (Running()) CurrentBackend().StartTimer(*this, interval_);
}

Timer::~Timer() {
  // The backend is asked to stop only when one exists and the timer was running, since a timer
  // that is not running has nothing started.
  if (Running() && HasBackend()) CurrentBackend().StopTimer(*this);
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;  // a running timer keeps its period
  const bool was_running = Running();
  enabled_ = enabled;
  Update(was_running);
}

void Timer::SetInterval(uint32_t interval) {
  if (interval == interval_) return;
  const bool was_running = Running();
  interval_ = interval;
  // Both true, e.g. enabled at 500 changed to 250, calls StartTimer again. From 500 to 0 the timer
  // stops running, so Update stops it instead.
  if (was_running && Running()) {
    CurrentBackend().StartTimer(*this, interval_);  // restarts with the new period
    return;
  }
  Update(was_running);
}

void Timer::Update(bool was_running) {
  if (was_running && !Running()) CurrentBackend().StopTimer(*this);
  if (!was_running && Running()) CurrentBackend().StartTimer(*this, interval_);
}

void Timer::Fire() {
  // Running is checked again, so a tick that arrives after the timer stopped running does nothing.
  if (Running() && OnTimer) OnTimer(*this);
}

}  // namespace nimbrel::fw
