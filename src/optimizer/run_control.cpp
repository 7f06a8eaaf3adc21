#include "optimizer/run_control.h"

#include "monitor/monitor_state.h"
#include "monitor/sampler.h"
#include "optimizer/worker_thread.h"
#include "optimizer/report_window.h"
#include "optimizer/progress_window.h"
#include "platform/platform.h"

namespace nimbrel::optimizer {
namespace {

constexpr const char* kUnknown = "-";

// Available physical memory now; 0 when the system refuses a reading.
uint64_t AvailablePhys() {
  platform::MemoryStatus status;
  return platform::Current().memory.GlobalMemoryStatus(status) ? status.dwAvailPhys : 0;
}

std::string TimeText(const platform::LocalTime& t) { return platform::Current().locale.FormatLongTime(t); }

}  // namespace

RunControl::RunControl(const RunControls& controls, TPWind& progress, TOWind& report,
                       const EngineOptions& options, MessageReader read_message)
    : c_(controls),
      progress_(progress),
      report_(report),
      options_(options),
      read_message_(std::move(read_message)) {
  progress_.OnInPlace = [this] { SetProgressWindowReady(); };
  progress_.OnAbortRun = [this] {
    if (WorkerAlive && worker_ != nullptr) worker_->Abort();
  };
  progress_.ReportWanted = [this] { return c_.CheckBox4->Checked(); };
  progress_.ReadMessage = read_message_;
}

int64_t RunControl::LevelAmount(int32_t type) const {
  const uint64_t total = TotalPhys != 0 ? TotalPhys : static_cast<uint64_t>(c_.MemoryBar->Max());
  return optimizer::LevelAmount(type, total, c_.MemoryBar->Position());
}

void RunControl::BitBtn2Click() {
  if (OptimizationType < kCustom || OptimizationType > kFull) return;
  StartOptimization(LevelAmount(OptimizationType));
}

void RunControl::StartOptimization(int64_t amount) {
  // One run at a time: a worker that exists but has not yet set OptimizationRunning,
  // and a request still waiting for its window, count as running too.
  if (OptimizationRunning || WorkerAlive || request_pending_) return;
  progress_window_ready_ = false;
  request_pending_ = true;
  pending_megabytes_ = AmountToMegabytes(amount);

  available_before_ = AvailablePhys();
  report_.mBef.SetCaption(monitor::FormatByteSize(static_cast<int64_t>(available_before_), true));
  report_.mAft.SetCaption(kUnknown);
  report_.mFre.SetCaption(kUnknown);

  start_time_ = WholeSeconds(platform::Current().locale.Now());
  report_.tBef.SetCaption(TimeText(start_time_));
  report_.tAft.SetCaption(kUnknown);
  report_.tOpt.SetCaption(kUnknown);

  SetStartControls(false);
  progress_.FAbort.SetEnabled(true);

  // The worker starts once the window is in place (SetProgressWindowReady), from the
  // message loop, so timers, tray items and the hotkey keep working meanwhile.
  if (!c_.CheckBox3->Checked()) {
    SetProgressWindowReady();
  } else if (progress_.Visible()) {
    progress_.ResumeForRun();  // still on screen from the last run: no slide to wait for
  } else {
    progress_.Show();
  }
}

void RunControl::SetProgressWindowReady() {
  progress_window_ready_ = true;
  if (request_pending_) StartWorker(pending_megabytes_);
}

void RunControl::StartWorker(int32_t megabytes) {
  request_pending_ = false;
  // The worker deletes itself after OptimizationFinished; WorkerAlive tells when it is gone.
  worker_ = new TDefragment(progress_.IProgress, megabytes, options_,
                            [this](fw::Thread& sender) { OptimizationFinished(sender); });
}

void RunControl::OptimizationFinished(fw::Thread&) {
  const uint64_t available_after = AvailablePhys();
  if (RearmScheduler) RearmScheduler();
  c_.FStart->SetEnabled(true);
  c_.CStart->SetEnabled(true);

  const platform::LocalTime stop_time = WholeSeconds(platform::Current().locale.Now(), 1);
  report_.mAft.SetCaption(monitor::FormatByteSize(static_cast<int64_t>(available_after), true));
  report_.tAft.SetCaption(TimeText(stop_time));
  const int64_t freed = static_cast<int64_t>(available_after) - static_cast<int64_t>(available_before_);
  report_.mFre.SetCaption(monitor::FormatByteSize(freed, true));
  platform::Locale& locale = platform::Current().locale;
  report_.tOpt.SetCaption(locale.FormatTime(Span(start_time_, stop_time), DurationPicture(locale.LongTimeFormat())));

  c_.MemoryBar->SetEnabled(true);
  progress_.FAbort.SetEnabled(true);
  c_.Fulloptimize1->SetEnabled(true);
  OptimizationRunning = false;
  c_.BitBtn1->SetEnabled(!monitor::State().ClipboardEmpty);
  for (fw::Button* b : {c_.BitBtn2, c_._VStart, c_._FStart, c_._MStart}) b->SetEnabled(true);

  report_.Hide();
  progress_.State.SetCaption(read_message_ ? read_message_("MSG3") : std::string());
  WorkerAlive = false;
  worker_ = nullptr;

  if (progress_.Visible()) {
    progress_.Close();  // held back a second; the window then shows the report itself
  } else if (c_.CheckBox4->Checked()) {
    report_.Show();
  }
}

void RunControl::SetStartControls(bool enabled) {
  for (fw::Button* b : {c_.FStart, c_.CStart, c_._VStart, c_._FStart, c_._MStart, c_.BitBtn1, c_.BitBtn2})
    b->SetEnabled(enabled);
  c_.Fulloptimize1->SetEnabled(enabled);
  c_.MemoryBar->SetEnabled(enabled);
}

void RunControl::BitBtn1Click() {
  platform::Clipboard& clipboard = platform::Current().clipboard;
  if (clipboard.Open()) {  // held by another program: nothing to report
    clipboard.Empty();
    clipboard.Close();
  }
  monitor::State().ClipboardEmpty = true;
  c_.BitBtn1->SetEnabled(false);
  c_.CliUsed->SetCaption(monitor::FormatByteSize(0, false));
}

void RunControl::MemoryBarChange() {
  c_.M2Optimize->SetCaption(monitor::FormatByteSize(c_.MemoryBar->Position(), true));
}

}  // namespace nimbrel::optimizer
