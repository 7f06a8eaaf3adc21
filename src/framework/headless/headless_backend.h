#pragma once
// The test backend: no windows, a virtual clock, and a queue the test pumps.
// Timers fire, deterministically, wherever Windows would run them: in Advance() (the idle
// message loop), in ProcessMessages() and inside message boxes and pop-up menus, whose own
// loops dispatch timers and posted messages on Windows too. Time moves only in Advance()
// and where a test says that work or a user takes time (SetWorkBetweenPumps, SetModalTime).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/call_queue.h"

namespace nimbrel::fw {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // Moves the virtual clock forward by ms, firing due timers in order of due time
  // (ties in starting order) and running posted closures after each.
  void Advance(uint64_t ms);
  // Virtual time the UI thread's own work takes between two ProcessMessages calls (a row
  // of a fill, say): each call lets it pass first, so timers come due inside a long fill.
  void SetWorkBetweenPumps(uint64_t ms) { work_between_pumps_ = ms; }
  // How long the user leaves each message box and pop-up menu up; timers fire meanwhile.
  void SetModalTime(uint64_t ms) { modal_time_ = ms; }
  // Runs once inside the next message box or pop-up menu: the user's input to another
  // window (a tray item, a hot key) while it is up.
  void WhileNextModal(std::function<void()> action) { while_modal_ = std::move(action); }
  uint64_t Now() const { return now_; }
  // Runs posted closures (also those they post) until none is pending. Returns the count.
  int Pump();
  // Pumps, waiting for closures from worker threads, until `done` or the real-time timeout.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Called with the new time whenever the virtual clock moves (to tie a simulated clock).
  void SetClockListener(std::function<void(uint64_t now)> listener) { clock_listener_ = std::move(listener); }

  // Next due time of a running timer.
  std::optional<uint64_t> DueTime(const Timer& timer) const;
  void SetScreenSize(int width, int height);
  // Makes the next `count` thread starts fail, as a system out of threads would.
  void RefuseThreads(int count) { refused_threads_ = count; }

  struct PopupRecord {
    PopupMenu* menu = nullptr;
    int x = 0, y = 0;
  };
  const std::optional<PopupRecord>& LastPopup() const { return last_popup_; }

  // Backend
  void StartTimer(Timer& timer, uint32_t period_ms) override;
  void StopTimer(Timer& timer) override;
  void Post(std::function<void()> fn) override;
  void Send(std::function<void()> fn) override;
  void ProcessMessages() override;
  void WaitForMessages(uint32_t timeout_ms) override;
  bool StartThread(std::thread& out, std::function<void()> body) override;
  // No windows here: a control's address stands in for its handle, distinct per window.
  uintptr_t WindowHandle(const Control& control) override { return reinterpret_cast<uintptr_t>(&control); }
  void Run(Application& app) override;
  void Quit() override {}
  std::unique_ptr<ControlPeer> CreatePeer(Control&) override { return nullptr; }
  std::unique_ptr<ControlPeer> CreateTrayPeer(TrayIcon&) override { return nullptr; }
  void Popup(PopupMenu& menu, int x, int y) override;
  void ApplicationChanged(Application&) override {}
  int ScreenWidth() override { return screen_width_; }
  int ScreenHeight() override { return screen_height_; }
  // No frame; the client at the scale a test chose (the design's by default).
  Size OuterSize(Size client, bool) override {
    return {scale_.Size(client.width), scale_.Size(client.height)};
  }
  DisplayScale Scale() override { return scale_; }
  void SetDpi(int dpi) { scale_ = DisplayScale(dpi); }
  std::string KeyName(uint8_t) override { return {}; }
  void ShowMessageBox(const std::string& title, const std::string& text, BoxKind kind) override;
  // The error boxes' texts; every box shown, with its kind.
  const std::vector<std::string>& ErrorBoxes() const { return error_boxes_; }
  struct ShownBox {
    std::string text;
    BoxKind kind;
  };
  const std::vector<ShownBox>& MessageBoxes() const { return message_boxes_; }
  void BringForward(const Control& control) override { brought_forward_ = &control; }
  const Control* BroughtForward() const { return brought_forward_; }
  void ClearBroughtForward() { brought_forward_ = nullptr; }

 private:
  struct Scheduled {
    Timer* timer;
    uint64_t period;
    uint64_t due;
    uint64_t order;  // starting order, for ties
  };
  void SetNow(uint64_t now);
  // The running timer due first at or before `limit`; null when none is.
  Scheduled* NextDue(uint64_t limit);
  // Fires a due timer and reschedules it past now: a timer that was due several periods
  // ago fires once, as WM_TIMER does, and keeps its phase.
  void Fire(Scheduled& due);
  // A message box's or menu's own message loop, up for modal_time_.
  void RunModalLoop();
  CallQueue queue_;
  std::vector<Scheduled> timers_;
  uint64_t now_ = 0;
  uint64_t next_order_ = 0;
  int screen_width_ = 1024, screen_height_ = 768;
  DisplayScale scale_;
  std::optional<PopupRecord> last_popup_;
  std::vector<std::string> error_boxes_;
  std::vector<ShownBox> message_boxes_;
  const Control* brought_forward_ = nullptr;
  std::function<void(uint64_t)> clock_listener_;
  int refused_threads_ = 0;
  uint64_t work_between_pumps_ = 0;
  uint64_t modal_time_ = 0;
  std::function<void()> while_modal_;
};

// Replaces the installed backend with a fresh headless one.
HeadlessBackend& InstallHeadlessBackend();

}  // namespace nimbrel::fw
