#include "optimizer/progress_window.h"

#include "optimizer/artwork.h"
#include "optimizer/engine.h"
#include "optimizer/report_window.h"
#include "optimizer/taskbar.h"
#include "platform/platform.h"

namespace nimbrel::optimizer {
namespace {

// Layout of the window, client area 290 x 70. The title is the window's own name, which
// no language file changes; what the user reads is Label1.
constexpr fw::FormDesign kDesign{.name = "PWind",
                                 .caption = "PWind",
                                 .client_width = 290,
                                 .client_height = 70,
                                 .borderless = true,
                                 .stay_on_top = true,
                                 .minimize_box = false};
constexpr fw::Layout kImage1{"Image1", {0, 0, 290, 70}};
constexpr fw::Layout kLabel1{"Label1", {8, 2, 241, 13}, "Nimbrel"};
constexpr fw::Layout kFAbort{"FAbort", {271, 2, 17, 17}};
constexpr fw::Layout kState{"State", {8, 26, 273, 13}, "Memory optimization in progress ..."};
constexpr fw::Layout kIProgress{"IProgress", {8, 46, 273, 15}};
constexpr uint32_t kCloseDelayMs = 1000;
const fw::Font kWhiteBold{.bold = true, .color = fw::Rgb(255, 255, 255)};

}  // namespace

TPWind::TPWind(TOWind& report)
    : fw::Form(kDesign),
      Image1(*this, kImage1),
      Label1(*this, kLabel1),
      FAbort(*this, kFAbort),
      State(*this, kState),
      IProgress(*this, kIProgress),
      Timer1(this, "Timer1", kCloseDelayMs, false),
      Timer2(this, "Timer2", kSlideStepMs, false),
      report_(report) {
  for (fw::Label* label : {&Label1, &State}) {
    label->SetFont(kWhiteBold);
    label->SetTransparent(true);
  }
  fw::Bitmap glyph;
  DrawAbortGlyph(glyph, fw::CurrentScale());
  FAbort.SetGlyph(std::move(glyph));
  FAbort.SetHint("Abort optimization");
  IProgress.SetRange(0, kBarMax);

  OnShow = fw::Bind(this, &TPWind::FormShow);
  OnHide = fw::Bind(this, &TPWind::FormHide);
  OnCloseQuery = fw::Bind(this, &TPWind::FormCloseQuery);
  OnClose = fw::Bind(this, &TPWind::FormClose);
  Timer1.OnTimer = fw::Bind(this, &TPWind::Timer1Timer);
  Timer2.OnTimer = fw::Bind(this, &TPWind::Timer2Timer);
  FAbort.OnClick = fw::Bind(this, &TPWind::FAbortClick);
}

std::string TPWind::Message(std::string_view key) const { return language::MessageText(ReadMessage, key); }

void TPWind::FormShow(fw::Component&) {
  // Drawn for each showing and let go at the hiding, as the report's.
  if (Image1.Picture().Width() == 0) {
    DrawProgressBackground(Image1.Picture(), kImage1.bounds.width, kImage1.bounds.height, fw::CurrentScale());
    Image1.Invalidate();
  }
  if (report_.Visible()) report_.Close();
  IProgress.SetPosition(0);
  const SlidePath path = SlideInPath(platform::Current().shell, Width(), Height());
  stop_left_ = path.stop_left;
  SetPosition(path.start_left, path.top);
  SetCloseAllowed(false);
  State.SetCaption(Message(language::kMsgOptimizationRunning));
  Timer2.SetEnabled(true);
}

void TPWind::FormHide(fw::Component&) { Image1.SetPicture(fw::Bitmap()); }

void TPWind::Timer2Timer(fw::Component&) {
  Timer2.SetEnabled(false);
  int32_t left = Left();
  if (SlideStep(left, stop_left_, fw::CurrentScale().Size(kSlideStepPixels))) {
    SetPosition(left, Top());
    Timer2.SetEnabled(true);
  } else if (OnInPlace) {
    OnInPlace();
  }
}

void TPWind::FormCloseQuery(fw::Component&, bool& can_close) {
  if (CloseAllowed()) return;
  can_close = false;
  Timer1.SetEnabled(true);
}

void TPWind::Timer1Timer(fw::Component&) {
  Timer1.SetEnabled(false);
  SetCloseAllowed(true);
  Close();
}

void TPWind::FAbortClick(fw::Component&) {
  Timer1.SetEnabled(false);  // a close held back from the last run must not fire into the next one
  if (OnAbortRun && OnAbortRun()) return;
  SetCloseAllowed(true);
  Close();
}

void TPWind::Dismiss() {
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);  // no slide to finish: nothing waits for the window any more
  SetCloseAllowed(true);
  dismissing_ = true;
  if (Visible()) Close();
  dismissing_ = false;
}

void TPWind::FormClose(fw::Component&) {
  if (!dismissing_ && ReportWanted && ReportWanted()) report_.Show();
}

void TPWind::ResumeForRun() {
  Timer1.SetEnabled(false);  // the close held back from the last run must not end this one
  if (report_.Visible()) report_.Close();
  IProgress.SetPosition(0);
  SetCloseAllowed(false);
  State.SetCaption(Message(language::kMsgOptimizationRunning));
  if (!Timer2.Enabled() && OnInPlace) OnInPlace();
}

}  // namespace nimbrel::optimizer
