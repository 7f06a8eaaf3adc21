#pragma once
// The progress window PWind: carries the engine's bar and the abort button, slides in
// at the bottom right, and holds a close back for one second.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/buttons.h"
#include "framework/form.h"
#include "framework/pictures.h"
#include "framework/timer.h"
#include "framework/track_bar.h"
#include "language/messages.h"

namespace nimbrel::optimizer {

class TOWind;

class TPWind : public fw::Form {
 public:
  explicit TPWind(TOWind& report);

  fw::Image Image1;
  fw::Label Label1;
  fw::SpeedButton FAbort;
  fw::Label State;
  fw::ProgressBar IProgress;
  fw::Timer Timer1;  // close delay
  fw::Timer Timer2;  // slide step

  // What run control plugs in; each may stay empty.
  std::function<void()> OnInPlace;  // sets ProgressWindowReady
  // The abort button: aborts the current worker, or withdraws a request that waits for
  // the window. True when it withdrew one; it has then closed the window itself (Dismiss).
  std::function<bool()> OnAbortRun;
  std::function<bool()> ReportWanted;  // "Show optimization report", and no worker left
  language::MessageReader ReadMessage;

  // Kept in Tag: false while a close request is to be held back.
  bool CloseAllowed() const { return Tag() != 0; }
  void SetCloseAllowed(bool allowed) { SetTag(allowed ? 1 : 0); }

  // A new run while the window is still on screen from the last one: FormShow will not
  // run again, so take the window back into service where it stands and report it in place.
  void ResumeForRun();

  // Closes at once and shows no report: a request that ended before its run began.
  void Dismiss();

  void FormShow(fw::Component& sender);  // draws the background
  void FormHide(fw::Component& sender);  // and lets it go
  void Timer2Timer(fw::Component& sender);
  void FormCloseQuery(fw::Component& sender, bool& can_close);
  void Timer1Timer(fw::Component& sender);
  void FAbortClick(fw::Component& sender);
  void FormClose(fw::Component& sender);

 private:
  std::string Message(std::string_view key) const;
  TOWind& report_;
  int32_t stop_left_ = 0;
  bool dismissing_ = false;
};

}  // namespace nimbrel::optimizer
