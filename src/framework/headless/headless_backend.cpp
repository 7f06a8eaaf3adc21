/*
 * Implements the test backend with a virtual millisecond clock, a list of scheduled timers and a
 * CallQueue of posted closures. Advance, ProcessMessages and the modal loops of boxes and pop-up
 * menus pick due timers one at a time through NextDue, fire them, and pump the queue after each.
 * Because the list is searched again after each firing, handlers may stop, restart or destroy
 * timers. Run drives an application by jumping the clock to the earliest due timer, and waits in
 * real time only when no timer runs. Shown boxes and the last pop-up are recorded for tests to
 * inspect.
 */
#include "framework/headless/headless_backend.h"

#include <algorithm>
#include <utility>

#include "framework/application.h"
#include "framework/timer.h"

namespace nimbrel::fw {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend& InstallHeadlessBackend() {
  auto backend = std::make_unique<HeadlessBackend>();
  // The reference is taken before ownership moves into InstallBackend.
  HeadlessBackend& ref = *backend;
  InstallBackend(std::move(backend));
  return ref;
}

void HeadlessBackend::SetNow(uint64_t now) {
  now_ = now;
  if (clock_listener_) clock_listener_(now_);
}

void HeadlessBackend::StartTimer(Timer& timer, uint32_t period_ms) {
  // Stopping first leaves one entry per timer. A restart takes a new order, so it ranks after
  // timers already due at the same time.
  StopTimer(timer);
  timers_.push_back(Scheduled{&timer, period_ms, now_ + period_ms, next_order_++});
}

void HeadlessBackend::StopTimer(Timer& timer) {
  std::erase_if(timers_, [&](const Scheduled& s) { return s.timer == &timer; });
}

std::optional<uint64_t> HeadlessBackend::DueTime(const Timer& timer) const {
  for (const Scheduled& s : timers_)
    if (s.timer == &timer) return s.due;
  return std::nullopt;
}

HeadlessBackend::Scheduled* HeadlessBackend::NextDue(uint64_t limit) {
  auto next = std::min_element(timers_.begin(), timers_.end(), [](const Scheduled& a, const Scheduled& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  return next == timers_.end() || next->due > limit ? nullptr : &*next;
}

void HeadlessBackend::Fire(Scheduled& due) {
  // Requires now_ at or past due. Example: period 100, due 100, now 350 gives (250 / 100 + 1) *
  // 100 = 300, so the timer is next due at 400.
  due.due += ((now_ - due.due) / due.period + 1) * due.period;
  // The pointer is copied out because the handler may erase entries or reallocate timers_, leaving
  // `due` dangling.
  Timer* timer = due.timer;
  timer->Fire();  // may stop, restart or destroy timers, or run a nested loop
  // Posted closures run before the next timer is chosen.
  Pump();
}

void HeadlessBackend::Advance(uint64_t ms) {
  const uint64_t target = now_ + ms;
  // Closures posted earlier run before any timer fires.
  Pump();
  while (Scheduled* next = NextDue(target)) {
    // A nested loop (a box shown by a timer) may already have moved the clock past it.
    if (next->due > now_) SetNow(next->due);
    Fire(*next);
  }
  // The clock ends at the target even when no timer ran, but never moves back if a nested loop
  // went past it.
  if (target > now_) SetNow(target);
}

int HeadlessBackend::Pump() {
  int total = 0;
  while (int ran = queue_.Drain()) total += ran;
  return total;
}

bool HeadlessBackend::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    // `done` is checked after every pump; the wait uses only the real time remaining.
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    queue_.WaitForWork(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  screen_width_ = width;
  screen_height_ = height;
}

void HeadlessBackend::Post(std::function<void()> fn) { queue_.Post(std::move(fn)); }

void HeadlessBackend::Send(std::function<void()> fn) { queue_.Send(std::move(fn)); }

void HeadlessBackend::ProcessMessages() {
  Pump();
  // The UI thread's work passes before due timers are picked, so they fire in the middle of a long
  // fill.
  if (work_between_pumps_ > 0) SetNow(now_ + work_between_pumps_);
  // Only what is due now, each once: pumping does not wait for the next timer.
  const uint64_t now = now_;
  while (Scheduled* next = NextDue(now)) Fire(*next);
}

void HeadlessBackend::RunModalLoop() {
  // The exchange clears the action before it runs, so it runs once even if it opens another box.
  if (std::function<void()> action = std::exchange(while_modal_, nullptr)) action();
  Advance(modal_time_);
}

void HeadlessBackend::ShowMessageBox(const std::string&, const std::string& text, BoxKind kind) {
  // Error texts are kept in their own list as well as in the full record.
  if (kind == BoxKind::Error) error_boxes_.push_back(text);
  message_boxes_.push_back({text, kind});
  RunModalLoop();
}

void HeadlessBackend::WaitForMessages(uint32_t timeout_ms) {
  queue_.WaitForWork(std::chrono::milliseconds(timeout_ms));
}

bool HeadlessBackend::StartThread(std::thread& out, std::function<void()> body) {
  if (refused_threads_ > 0) {
    // Once the count reaches 0, starts go through the base backend again.
    --refused_threads_;
    return false;
  }
  return Backend::StartThread(out, std::move(body));
}

// Runs virtual time forward from timer to timer; with no timer it waits for workers.
void HeadlessBackend::Run(Application& app) {
  while (!app.Terminated()) {
    Pump();
    if (app.Terminated()) break;
    // With no timer running, waits up to 100 ms of real time for closures from worker threads,
    // then checks for termination again.
    if (timers_.empty()) {
      queue_.WaitForWork(std::chrono::milliseconds(100));
      continue;
    }
    uint64_t due = timers_.front().due;
    for (const Scheduled& s : timers_) due = std::min(due, s.due);
    // A timer that is already due gives Advance(0), which still fires it.
    Advance(due > now_ ? due - now_ : 0);
  }
}

void HeadlessBackend::Popup(PopupMenu& menu, int x, int y) {
  // Only the latest pop-up is kept.
  last_popup_ = PopupRecord{&menu, x, y};
  RunModalLoop();
}

}  // namespace nimbrel::fw
