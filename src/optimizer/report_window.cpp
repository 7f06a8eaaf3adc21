/*
 * Builds the report window from fixed layouts, shows a run's six figures in its value labels, and
 * slides the window in and closes it on its own. Run control fills the labels through ShowFigures.
 * Showing the window draws the background, places the window at the start of the slide path and
 * starts both timers. Timer2 moves it one step per tick until SlideStep reports the stop, and
 * Timer1 closes it after a minute. The Close button and the abort glyph close it at once. Hiding
 * drops the background bitmap, so the next showing draws it anew.
 */
#include "optimizer/report_window.h"

#include "optimizer/artwork.h"
#include "optimizer/taskbar.h"
#include "platform/platform.h"

namespace nimbrel::optimizer {
namespace {

// Layout of the window, client area 260 x 220.
constexpr fw::FormDesign kDesign{.name = "OWind",
                                 .caption = "Optimization report",
                                 .client_width = 260,
                                 .client_height = 220,
                                 .borderless = true,
                                 .stay_on_top = true,
                                 .minimize_box = false};
// Image1 covers the whole client area, and its width and height are also the size the background
// is drawn at.
constexpr fw::Layout kImage1{"Image1", {0, 0, 260, 220}};
constexpr fw::Layout kLabel1{"Label1", {8, 2, 241, 13}, "Nimbrel"};
constexpr fw::Layout kFAbort{"FAbort", {242, 2, 17, 17}};
constexpr fw::Layout kShape1{"Shape1", {9, 28, 242, 155}};
constexpr fw::Layout kLabel3{"Label3", {16, 34, 200, 13}, "Memory available"};
constexpr fw::Layout kLabel5{"Label5", {48, 55, 110, 13}, "Before optimization:"};
constexpr fw::Layout kmBef{"mBef", {161, 55, 63, 13}, "-"};
constexpr fw::Layout kLabel6{"Label6", {48, 71, 110, 13}, "After optimization:"};
constexpr fw::Layout kmAft{"mAft", {161, 71, 63, 13}, "-"};
constexpr fw::Layout kLabel14{"Label14", {48, 87, 110, 13}, "Memory freed up:"};
constexpr fw::Layout kmFre{"mFre", {161, 87, 63, 13}, "-"};
constexpr fw::Layout kLabel9{"Label9", {16, 109, 200, 13}, "Optimization times"};
constexpr fw::Layout kLabel10{"Label10", {48, 130, 110, 13}, "Start time:"};
constexpr fw::Layout ktBef{"tBef", {161, 130, 63, 13}, "-"};
constexpr fw::Layout kLabel11{"Label11", {48, 146, 110, 13}, "Stop time:"};
constexpr fw::Layout ktAft{"tAft", {161, 146, 63, 13}, "-"};
constexpr fw::Layout kLabel16{"Label16", {48, 162, 110, 13}, "Optimization time:"};
constexpr fw::Layout ktOpt{"tOpt", {161, 162, 63, 13}, "-"};
constexpr fw::Layout kButton1{"Button1", {73, 190, 113, 23}, "Close"};
// 60000 ms is the minute Timer1 waits before it closes the window.
constexpr uint32_t kAutoCloseMs = 60000;

constexpr fw::Color kPanel = fw::Rgb(250, 253, 254);
constexpr fw::Color kPanelOutline = fw::Rgb(160, 160, 160);
constexpr fw::Color kHeading = fw::Rgb(0, 70, 213);
constexpr fw::Color kText = fw::Rgb(40, 40, 40);

}  // namespace

// Members are built in their declaration order, each placed by its layout. Both timers start
// disabled and are switched on only in FormShow.
TOWind::TOWind()
    : fw::Form(kDesign),
      Image1(*this, kImage1),
      Label1(*this, kLabel1),
      FAbort(*this, kFAbort),
      Shape1(*this, kShape1),
      Label3(*this, kLabel3),
      Label5(*this, kLabel5),
      mBef(*this, kmBef),
      Label6(*this, kLabel6),
      mAft(*this, kmAft),
      Label14(*this, kLabel14),
      mFre(*this, kmFre),
      Label9(*this, kLabel9),
      Label10(*this, kLabel10),
      tBef(*this, ktBef),
      Label11(*this, kLabel11),
      tAft(*this, ktAft),
      Label16(*this, kLabel16),
      tOpt(*this, ktOpt),
      Button1(*this, kButton1),
      Timer1(this, "Timer1", kAutoCloseMs, false),
      Timer2(this, "Timer2", kSlideStepMs, false) {
  Label1.SetFont(fw::Font{.bold = true, .color = fw::Rgb(255, 255, 255)});
  Shape1.SetBrushColor(kPanel);
  Shape1.SetPenColor(kPanelOutline);
  // Headings are blue and rows dark grey. Bold marks the freed-memory and duration rows, both
  // label and value.
  for (fw::Label* heading : {&Label3, &Label9}) heading->SetFont(fw::Font{.color = kHeading});
  for (fw::Label* text : {&Label5, &Label6, &Label10, &Label11}) text->SetFont(fw::Font{.color = kText});
  for (fw::Label* text : {&Label14, &Label16}) text->SetFont(fw::Font{.bold = true, .color = kText});
  for (fw::Label* value : {&mBef, &mAft, &tBef, &tAft}) value->SetFont(fw::Font{.color = kText});
  for (fw::Label* value : {&mFre, &tOpt}) value->SetFont(fw::Font{.bold = true, .color = kText});
  // Right alignment lines the six figures up at one edge, whatever their length.
  for (fw::Label* value : {&mBef, &mAft, &mFre, &tBef, &tAft, &tOpt})
    value->SetAlignment(fw::Alignment::Right);
  // Transparent, so Image1 and the Shape1 panel show through. Button1 and FAbort are not in this
  // list.
  for (fw::Label* label : {&Label1, &Label3, &Label5, &mBef, &Label6, &mAft, &Label14, &mFre, &Label9,
                           &Label10, &tBef, &Label11, &tAft, &Label16, &tOpt})
    label->SetTransparent(true);
  fw::Bitmap glyph;
  DrawAbortGlyph(glyph, fw::CurrentScale());
  FAbort.SetGlyph(std::move(glyph));
  FAbort.SetHint("Abort optimization");

  OnShow = fw::Bind(this, &TOWind::FormShow);
  OnHide = fw::Bind(this, &TOWind::FormHide);
  Timer1.OnTimer = fw::Bind(this, &TOWind::Timer1Timer);
  Timer2.OnTimer = fw::Bind(this, &TOWind::Timer2Timer);
  Button1.OnClick = fw::Bind(this, &TOWind::Button1Click);
  FAbort.OnClick = fw::Bind(this, &TOWind::FAbortClick);
}

// Copies the strings as given, including "-" for figures not known yet. The labels keep no link to
// the view, so this must be called again after each change.
void TOWind::ShowFigures(const ReportView& view) {
  mBef.SetCaption(view.MemoryBefore);
  mAft.SetCaption(view.MemoryAfter);
  mFre.SetCaption(view.Freed);
  tBef.SetCaption(view.TimeBefore);
  tAft.SetCaption(view.TimeAfter);
  tOpt.SetCaption(view.Duration);
}

// A zero picture width means the bitmap was never drawn or was released by FormHide.
void TOWind::FormShow(fw::Component&) {
  // The background exists while the window shows: it is drawn in a moment, and a window that
  // most runs never show would hold it for the program's whole life.
  if (Image1.Picture().Width() == 0) {
    DrawReportBackground(Image1.Picture(), kImage1.bounds.width, kImage1.bounds.height, fw::CurrentScale());
    Image1.Invalidate();
  }
  // stop_left_ keeps where the slide ends, for Timer2Timer. The window starts at start_left, and
  // only its left edge changes afterwards.
  const SlidePath path = SlideInPath(platform::Current().shell, Width(), Height());
  stop_left_ = path.stop_left;
  SetPosition(path.start_left, path.top);
  Timer2.SetEnabled(true);
  Timer1.SetEnabled(true);  // already running after an early hide: the minute is not restarted
}

void TOWind::FormHide(fw::Component&) { Image1.SetPicture(fw::Bitmap()); }

void TOWind::Timer2Timer(fw::Component&) {
  // Switched off before the step and back on only while SlideStep moves left, so the slide ends by
  // itself at stop_left_. The step is kSlideStepPixels scaled for the current display.
  Timer2.SetEnabled(false);
  int32_t left = Left();
  if (SlideStep(left, stop_left_, fw::CurrentScale().Size(kSlideStepPixels))) {
    SetPosition(left, Top());
    Timer2.SetEnabled(true);
  }
}

void TOWind::Timer1Timer(fw::Component&) {
  // Disabled first so the automatic close fires once. A later FormShow switches it on again.
  Timer1.SetEnabled(false);
  Close();
}

// Both buttons only close the window.
void TOWind::Button1Click(fw::Component&) { Close(); }

void TOWind::FAbortClick(fw::Component&) { Close(); }

}  // namespace nimbrel::optimizer
