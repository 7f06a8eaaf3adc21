#include "optimizer/run_control.h"

#include "framework/application.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/worker_thread.h"
#include "platform/byte_size.h"
#include "platform/platform.h"

namespace nimbrel::optimizer {
namespace {

// Available physical memory now; 0 when the system refuses a reading.
uint64_t AvailablePhys() {
  platform::MemoryStatus status;
  return platform::Current().memory.GlobalMemoryStatus(status) ? status.dwAvailPhys : 0;
}

std::string TimeText(const platform::LocalTime& t) { return platform::Current().locale.FormatLongTime(t); }

}  // namespace

RunControl::RunControl(TPWind& progress, TOWind& report, const EngineOptions& options,
                       state::ProgramState& program, language::MessageReader read_message)
    : progress_(progress),
      report_(report),
      options_(options),
      flags_(program.run),
      monitor_(program.monitor),
      read_message_(std::move(read_message)) {
  progress_.OnInPlace = [this] { SetProgressWindowReady(); };
  progress_.OnAbortRun = [this] { return AbortRun(); };
  progress_.ReportWanted = [this] { return Inputs().ShowReport && !flags_.WorkerAlive; };
  progress_.ReadMessage = read_message_;
}

int64_t RunControl::LevelAmount(int32_t type) const {
  return optimizer::LevelAmount(type, TotalPhys, Inputs().CustomAmount);
}

void RunControl::OptimizeNow() {
  if (OptimizationType < kCustom || OptimizationType > kFull) return;
  StartOptimization(LevelAmount(OptimizationType));
}

void RunControl::StartOptimization(int64_t amount) {
  // One run at a time: a worker that exists but has not yet set OptimizationRunning,
  // and a request still waiting for its window, count as running too.
  if (flags_.OptimizationRunning || flags_.WorkerAlive || request_pending_ || ending_) return;
  progress_window_ready_ = false;
  request_pending_ = true;
  last_aborted_ = false;
  ++runs_started_;
  pending_megabytes_ = AmountToMegabytes(amount);

  available_before_ = AvailablePhys();
  start_time_ = WholeSeconds(platform::Current().locale.Now());
  report_view_ =
      ReportView{.MemoryBefore = platform::FormatByteSize(static_cast<int64_t>(available_before_), true),
                 .TimeBefore = TimeText(start_time_)};
  report_.ShowFigures(report_view_);

  SetView(false, false);
  progress_.FAbort.SetEnabled(true);

  // The worker starts once the window is in place (SetProgressWindowReady), from the
  // message loop, so timers, tray items and the hotkey keep working meanwhile.
  if (!Inputs().ShowProgress) {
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
  worker_ = TDefragment::Launch(progress_.IProgress, megabytes, options_, flags_,
                                [this](fw::Thread& sender) { OptimizationFinished(sender); });
  if (worker_ == nullptr) {  // no thread to be had: as if never asked
    last_aborted_ = true;
    WithdrawRequest();
  }
}

void RunControl::OptimizationFinished(fw::Thread&) {
  const uint64_t available_after = AvailablePhys();
  const RunInputs in = Inputs();
  if (RearmScheduler) RearmScheduler();

  const platform::LocalTime stop_time = WholeSeconds(platform::Current().locale.Now(), 1);
  report_view_.MemoryAfter = platform::FormatByteSize(static_cast<int64_t>(available_after), true);
  report_view_.TimeAfter = TimeText(stop_time);
  const int64_t freed = static_cast<int64_t>(available_after) - static_cast<int64_t>(available_before_);
  report_view_.Freed = FreedText(freed);
  platform::Locale& locale = platform::Current().locale;
  report_view_.Duration =
      locale.FormatTime(Span(start_time_, stop_time), DurationPicture(locale.LongTimeFormat()));
  report_.ShowFigures(report_view_);

  progress_.FAbort.SetEnabled(true);
  flags_.OptimizationRunning = false;
  SetView(true, !monitor_.ClipboardEmpty);

  report_.Hide();
  progress_.State.SetCaption(language::MessageText(read_message_, language::kMsgOptimizationDone));
  flags_.WorkerAlive = false;
  worker_ = nullptr;

  if (ending_) return;  // the program is closing: no window opens now
  if (progress_.Visible()) {
    progress_.Close();  // held back a second; the window then shows the report itself
  } else if (in.ShowReport) {
    report_.Show();
  }
}

bool RunControl::AbortRun() {
  if (flags_.WorkerAlive && worker_ != nullptr) {
    worker_->Abort();
    last_aborted_ = true;
    return false;
  }
  if (!request_pending_) return false;  // the second after a run: the window only closes
  last_aborted_ = true;
  WithdrawRequest();
  return true;
}

void RunControl::WithdrawRequest() {
  request_pending_ = false;
  progress_window_ready_ = false;
  SetView(true, !monitor_.ClipboardEmpty);
  progress_.Dismiss();
  // The trigger that asked switched its timer off for the run; with no run there is no
  // completion step to switch it on again.
  if (!ending_ && RearmScheduler) RearmScheduler();
}

bool RunControl::EndRun(uint32_t timeout_ms) {
  ending_ = true;
  if (request_pending_) WithdrawRequest();
  if (flags_.WorkerAlive && worker_ != nullptr) worker_->Abort();
  // The worker hands every bar position over synchronously, so it can only finish while
  // this thread keeps handling messages.
  return fw::App().ProcessMessagesUntil([this] { return !flags_.WorkerAlive; }, timeout_ms);
}

std::string RunControl::EmptyClipboard() {
  platform::Clipboard& clipboard = platform::Current().clipboard;
  if (clipboard.Open()) {  // held by another program: nothing to report
    clipboard.Empty();
    clipboard.Close();
  }
  monitor_.ClipboardEmpty = true;
  SetView(view_.StartControlsEnabled, false);
  return platform::FormatByteSize(0, false);
}

void RunControl::SetView(bool start_controls, bool empty) {
  view_ = RunView{start_controls, empty};
  if (OnViewChanged) OnViewChanged(view_);
}

}  // namespace nimbrel::optimizer
