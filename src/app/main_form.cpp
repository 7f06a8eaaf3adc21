/*
 * Drives the main window. The constructor binds every handler, sets the design states inside a
 * DesignPhase, mirrors the engine options and then runs FormCreate, which sets slider ranges from
 * the measured memory before settings load. Optimization is delegated to RunControl: it reads the
 * page through RunInputs and reports back through ShowRunView. Each schedule event passes a full
 * ScheduleInput snapshot to the scheduler and applies the returned view to timers and controls.
 * The indicators timer ticks the IndicatorsModel and copies whatever it returns into gauges,
 * labels and the tray icon.
 */
#include "app/main_form.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "app/main_form_layout.h"
#include "app/main_form_skin.h"
#include "app/system_tuning.h"
#include "language/bootstrap.h"
#include "language/messages.h"
#include "monitor/graph.h"
#include "monitor/interval_edit.h"
#include "monitor/sampler.h"
#include "monitor/tray_images.h"
#include "optimizer/levels.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "platform/byte_size.h"
#include "platform/path_parts.h"
#include "platform/platform.h"
#include "platform/startup_trace.h"
#include "platform/text.h"

namespace nimbrel::app {
namespace {

using namespace layout;

constexpr fw::Color kWhite = fw::Rgb(255, 255, 255);
// Each colour is shared by a pair of gauges: the bar on the page and the vertical column.
constexpr fw::Color kCpuBar = fw::Rgb(131, 201, 78);
constexpr fw::Color kRamBar = fw::Rgb(89, 193, 255);
constexpr fw::Color kPageBar = fw::Rgb(255, 144, 89);

// Slider positions are 32-bit: a larger memory total is shown up to what they hold.
int SliderBytes(uint64_t bytes) {
  // Clamped to the int32 maximum: a total of 8589934592 bytes gives 2147483647, so the slider ends
  // there.
  return static_cast<int>(std::min<uint64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

// Rewrites only the bold and underline flags. Face, size and colour come back from the control's
// current font.
void SetStyle(fw::Control& c, bool bold, bool underline = false) {
  fw::Font f = c.GetFont();
  f.bold = bold;
  f.underline = underline;
  c.SetFont(f);
}

void SetFace(fw::Control& c, const char* name, int size, bool bold, fw::Color color) {
  fw::Font f = c.GetFont();
  f.name = name;
  f.size = size;
  f.bold = bold;
  f.color = color;
  c.SetFont(f);
}

// Serves both RAM and the page file. One set of figures goes into the horizontal bar, the vertical
// column and three captions.
void ShowFigures(const monitor::MemoryFigures& m, fw::Gauge& bar, fw::Gauge& column, fw::Label& total,
                 fw::Label& free, fw::Label& used) {
  bar.SetProgress(m.Gauge);
  column.SetProgress(m.Gauge);
  total.SetCaption(m.Total);
  free.SetCaption(m.Free);
  used.SetCaption(m.Used);
}

}  // namespace

// The run control's message reader calls Lng1.ReadMessage each time it is used, so a language
// chosen later reaches its texts. engine_options_ is handed over by reference for the worker.
TMainForm::TMainForm(state::ProgramState& program, const Windows& windows, StartKind kind)
    : fw::Form(kMainForm),
      kind_(kind),
      program_(program),
      monitor_(std::make_unique<monitor::IndicatorsModel>(platform::Current(), program.monitor)),
      run_(std::make_unique<optimizer::RunControl>(
          windows.progress, windows.report, engine_options_, program,
          [this](std::string_view key) { return Lng1.ReadMessage(key); })),
      process_manager_(windows.process_manager),
      startup_manager_(windows.startup_manager) {
  BindHandlers();
  {
    // Design states: no handler runs for them, wherever they stand.
    const fw::DesignPhase design(*this);
    SetDesignStates();
  }
  // This runs after the design phase because no click handler ran there to mirror the design's
  // checked options into engine_options_.
  SyncEngineOptions();
  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::SetDesignStates() {
  PaintSkin();
  platform::StartupMark("main window controls built, skin drawn");

  iSelector.Hide();
  SetStyle(oOption1, true);
  for (fw::Gauge* g : {&uCPU1, &uCPU2}) g->SetForeColor(kCpuBar);
  for (fw::Gauge* g : {&uRAM1, &uRAM2}) g->SetForeColor(kRamBar);
  for (fw::Gauge* g : {&uPAG1, &uPAG2}) g->SetForeColor(kPageBar);
  for (fw::Gauge* g : {&uCPU1, &uRAM1, &uPAG1, &uCPU2, &uRAM2, &uPAG2}) g->SetBackColor(kWhite);
  for (fw::Gauge* g : {&uCPU2, &uRAM2, &uPAG2}) g->SetKind(fw::GaugeKind::Vertical);

  SetOptimizationType(optimizer::kCustom);  // the design's stored level, until a setting names one
  // The design sets max, min and position all to kMemoryBarMin. FormCreate widens the max to the
  // measured total before any setting is loaded.
  MemoryBar.SetMax(optimizer::kMemoryBarMin);
  MemoryBar.SetMin(optimizer::kMemoryBarMin);
  MemoryBar.SetPosition(optimizer::kMemoryBarMin);
  SetStyle(RadioButton3, true);
  SetStyle(BitBtn2, true);
  option3.SetChecked(true);

  SetStyle(Label3, true);
  // The maximum of 0 only holds until FormCreate gives option4_1_1 the same maximum as MemoryBar.
  option4_1_1.SetMax(0);
  option4_2_2_1.SetMax(100);
  option4_2_2_1.SetPosition(kCpuSliderDesign);
  for (fw::ComboBox* c : {&ComboBox1, &ComboBox2}) {
    for (std::string_view item : kIntervalItems) c->AddItem(std::string(item));
    c->SetItemIndex(kIntervalDesignIndex);
  }
  option4_2_1.SetChecked(true);
  // These ten schedule controls start disabled. ShowSchedule enables each of them from the page
  // part of a schedule view.
  for (fw::Control* c : std::initializer_list<fw::Control*>{&option4_1_1, &option4_1_2, &Label4, &ComboBox1,
                                                            &Label7, &ComboBox2, &option4_2_1, &option4_2_2,
                                                            &option4_2_2_1, &option4_2_2_2})
    c->SetEnabled(false);

  Shape1.SetBrushColor(skin::kPanel);
  Shape1.SetPenColor(skin::kPanelBorder);
  option1.SetChecked(true);
  option2.SetChecked(true);
  option2_2.SetChecked(true);
  CheckBox3.SetChecked(true);
  CheckBox4.SetChecked(true);
  option5.SetChecked(true);
  HotKey1.SetHotKey(kHotKeyDesign);
  // Edit1 is associated with the up-down, and its changes reach the indicators timer through
  // Edit1Change.
  UpDown1.SetRange(0, monitor::kMaxIntervalSeconds);
  UpDown1.SetAssociate(&Edit1);

  SetFace(Label6, "Arial", 12, true, fw::Rgb(0, 0, 0));
  SetFace(Label8, "Arial", 8, false, fw::Rgb(0, 0, 0));
  SetFace(Label16, "Tahoma", 8, true, skin::kLinkNavy);
  Label16.SetCursor(fw::Cursor::HandPoint);
  Image7.SetCursor(fw::Cursor::HandPoint);

  // The notification area's icons at the display's scale.
  for (const fw::Bitmap& image : monitor::MakeIndicatorImages(fw::CurrentScale())) Indicators.Add(image);
  // The tray icon uses TrayMenu and the Indicators list. UpdateIndicators later picks an image
  // from that list by index.
  Show1.SetDefault(true);
  TrayIcon.SetPopupMenu(&TrayMenu);
  TrayIcon.SetIconList(&Indicators);
  TrayIcon.SetMinimizeToTray(true);
}

void TMainForm::PaintSkin() {
  // Pictures are drawn at the display's scale, so they stay sharp on a scaled display.
  const fw::DisplayScale scale = fw::CurrentScale();
  iBackground.SetPicture(skin::Background(scale));
  // Each picture with a place is drawn for it, so it spans its control exactly.
  iSelected.SetPicture(skin::SelectionBar(scale, iSelected.Left(), iSelected.Top()));
  iSelector.SetPicture(skin::HoverBar(scale, iSelector.Left(), iSelector.Top()));
  for (fw::Image* sep :
       {&iSeparator1, &iSeparator2, &iSeparator3, &iSeparator4, &Image1, &Image2, &Image3, &Image4, &Image5})
    sep->SetPicture(skin::Separator(scale, sep->Left(), sep->Top()));
  Image7.SetPicture(skin::HelpIcon(scale, Image7.Left(), Image7.Top()));
  // Image6 is placed from its bounds on the form. The other pictures are drawn from their own Left
  // and Top.
  const fw::Bounds picture = Image6.FormBounds();
  Image6.SetPicture(skin::ProductPicture(scale, picture.left, picture.top));
  // The graph's bitmap is sized at the display's scale. The monitor draws into it each tick, and
  // UpdateIndicators invalidates Scope when it did.
  Scope.SetPicture(fw::Bitmap(scale.Size(monitor::kGraphWidth), scale.Size(monitor::kGraphHeight)));

  // White captions on the dark column, black text on the pages.
  for (fw::Label* l : {&oOption1, &oOption2, &oOption3, &oOption4, &oOption5, &lCPUUsage, &lRAMUsage,
                       &lPageUsage, &Label12, &Label13, &Label1}) {
    fw::Font f = l->GetFont();
    f.color = kWhite;
    // Label1 alone is also made smaller, at size 7.
    if (l == &Label1) f.size = 7;
    l->SetFont(f);
  }
  PageZone.SetColor(skin::kNotebook);
  for (int i = 0; i < PageZone.PageCount(); ++i) {
    fw::NotebookPage& page = PageZone.Page(i);
    page.SetColor(skin::kNotebook);
    // The options page paints its controls in the panel colour and every other page in the
    // notebook colour. Group boxes pass the colour one level down to their children.
    const fw::Color back = i == kOptions ? skin::kPanel : skin::kNotebook;
    for (fw::Control* c : page.Children()) {
      c->SetColor(back);
      if (auto* box = dynamic_cast<fw::GroupBox*>(c))
        for (fw::Control* inner : box->Children()) inner->SetColor(back);
    }
  }
  // Labels are drawn over the skin; the clickable areas have no text of their own.
  for (fw::Component* c : Components())
    if (auto* l = dynamic_cast<fw::Label*>(c)) l->SetTransparent(true);
}

// The binding table: every control's handler, in one place. Controls whose handler only
// hands an event on are bound to where it goes, without a member of their own.
void TMainForm::BindHandlers() {
  using fw::Bind;
  using scheduler::ScheduleEvent;
  OnShow = Bind(this, &TMainForm::FormShow);
  OnClose = Bind(this, &TMainForm::FormClose);
  // Only the five menu entries switch pages. Label14 and Label15 share the hover bar through the
  // loop below but keep their own click handlers.
  for (fw::Label* h : {&hMenu1, &hMenu2, &hMenu3, &hMenu4, &hMenu5})
    h->OnClick = Bind(this, &TMainForm::hMenuClick);
  for (fw::Label* h : {&hMenu1, &hMenu2, &hMenu3, &hMenu4, &hMenu5, &Label14, &Label15}) {
    h->OnMouseEnter = Bind(this, &TMainForm::hMenuMouseEnter);
    h->OnMouseLeave = Bind(this, &TMainForm::hMenuMouseLeave);
  }
  // The two manager entries of the tray menu open their windows, as the window's entries do.
  for (fw::NotifyEvent* e : {&Label14.OnClick, &Processmanager1.OnClick})
    *e = Bind(this, &TMainForm::Label14Click);
  for (fw::NotifyEvent* e : {&Label15.OnClick, &Startupmanager1.OnClick})
    *e = Bind(this, &TMainForm::Label15Click);
  Image7.OnClick = Bind(this, &TMainForm::Image7Click);
  Label16.OnClick = Bind(this, &TMainForm::Label16Click);
  Label16.OnMouseEnter = Bind(this, &TMainForm::Label16MouseEnter);
  Label16.OnMouseLeave = Bind(this, &TMainForm::Label16MouseLeave);

  option2.OnClick = Bind(this, &TMainForm::option2Click);
  option2_2.OnClick = Bind(this, &TMainForm::option2_2Click);
  option5.OnClick = Bind(this, &TMainForm::option5Click);
  outComboBox3.OnChange = Bind(this, &TMainForm::outComboBox3Change);
  option3.OnClick = Bind(this, &TMainForm::option3Click);
  HotKey1.OnChange = Bind(this, &TMainForm::HotKey1Change);
  TrayIcon.OnMinimizeToTray = Bind(this, &TMainForm::TrayIconMinimizeToTray);
  TrayIcon.OnBalloonHintClick = Bind(this, &TMainForm::TrayIconBalloonHintClick);
  HotKeyManager1.OnHotKeyPressed = Bind(this, &TMainForm::HotKeyManager1HotKeyPressed);

  // Schedule page and its timers: each event goes to the schedule model; the CPU options
  // also reach the worker, which reads them from another thread.
  const auto schedule = [this](ScheduleEvent event, bool engine_option = false) {
    // The handler ignores its sender. With engine_option set, the CPU choices are mirrored into
    // engine_options_ only after the schedule has reacted to the event.
    return [this, event, engine_option](fw::Component&) {
      Schedule(event);
      if (engine_option) SyncEngineOptions();
    };
  };
  AutoOptimize.OnTimer = Bind(this, &TMainForm::AutoOptimizeTimer);
  Timer1.OnTimer = schedule(ScheduleEvent::IntervalElapsed);
  Timer2.OnTimer = schedule(ScheduleEvent::WindowsStartDelay);
  option4_1.OnClick = schedule(ScheduleEvent::LowMemoryClicked);
  option4_1_1.OnChange = schedule(ScheduleEvent::ThresholdMoved);
  CheckBox1.OnClick = schedule(ScheduleEvent::IntervalClicked);
  ComboBox1.OnChange = schedule(ScheduleEvent::IntervalChosen);
  CheckBox2.OnClick = schedule(ScheduleEvent::WindowsStartClicked);
  ComboBox2.OnChange = schedule(ScheduleEvent::StartDelayChosen);
  option4_2.OnClick = schedule(ScheduleEvent::CheckCpuClicked, true);
  option4_2_1.OnClick = schedule(ScheduleEvent::SmartCpuClicked, true);
  option4_2_2.OnClick = schedule(ScheduleEvent::CustomCpuClicked, true);
  // The CPU threshold is not mirrored, since engine_options_ holds no slider position.
  option4_2_2_1.OnChange = schedule(ScheduleEvent::CpuThresholdMoved);

  IndicatorsTimer.OnTimer = Bind(this, &TMainForm::IndicatorsTimerTimer);
  Edit1.OnKeyPress = Bind(this, &TMainForm::Edit1KeyPress);
  Edit1.OnKeyDown = Bind(this, &TMainForm::Edit1KeyDown);
  Edit1.OnExit = Bind(this, &TMainForm::Edit1Exit);
  Edit1.OnChange = Bind(this, &TMainForm::Edit1Change);

  BitBtn1.OnClick = Bind(this, &TMainForm::BitBtn1Click);
  BitBtn2.OnClick = Bind(this, &TMainForm::BitBtn2Click);
  MemoryBar.OnChange = Bind(this, &TMainForm::MemoryBarChange);
  // Each level: its button starts it, its option button stores it, and its tray item invokes
  // the button's click action, which runs even while the button is disabled.
  for (const LevelControls& row : Levels()) {
    const int32_t level = row.level;
    row.start->OnClick = [this, level](fw::Component&) { run_->StartLevel(level); };
    // Ticking a level's option button only stores that level in the run control; it starts no run.
    row.choice->OnClick = [this, level](fw::Component&) { SetOptimizationType(level); };
    row.item->OnClick = [start = row.start](fw::Component&) { start->Click(); };
  }
  // The tray's "Optimize now" goes through BitBtn2's click, the same path a schedule view's
  // optimize_now takes.
  Optimizenow1.OnClick = [this](fw::Component&) { BitBtn2.Click(); };
  Show1.OnClick = Bind(this, &TMainForm::Show1Click);
  Settings1.OnClick = Bind(this, &TMainForm::Settings1Click);
  Exit1.OnClick = Bind(this, &TMainForm::Exit1Click);

  // Run control reads the page's states and hands back what the window shows.
  run_->ReadInputs = [this] { return RunInputs(); };
  // RearmScheduler feeds a RunFinished event to the schedule, whose view is then applied to the
  // timers like any other.
  run_->OnViewChanged = [this](const optimizer::RunView& view) { ShowRunView(view); };
  run_->RearmScheduler = [this] { Schedule(ScheduleEvent::RunFinished); };
}

// One row per level, from very fast to custom. BindHandlers and FormShow both walk these rows, so
// a row added here gets its handlers and its checked state.
std::array<TMainForm::LevelControls, 5> TMainForm::Levels() {
  return {{{optimizer::kVeryFast, &_VStart, &RadioButton1, &Veryfastoptimization1},
           {optimizer::kFast, &_FStart, &RadioButton2, &Fastoptimization1},
           {optimizer::kMedium, &_MStart, &RadioButton3, &Mediumoptimization1},
           {optimizer::kFull, &FStart, &RadioButton4, &Fulloptimize1},
           {optimizer::kCustom, &CStart, &RadioButton5, &Customoptimization1}}};
}

optimizer::RunInputs TMainForm::RunInputs() const {
  // CustomAmount is the slider position in bytes, the same number MemoryBarChange formats.
  return optimizer::RunInputs{.ShowProgress = CheckBox3.Checked(),
                              .ShowReport = CheckBox4.Checked(),
                              .CustomAmount = MemoryBar.Position()};
}

void TMainForm::ShowRunView(const optimizer::RunView& view) {
  // One flag switches every start button and the custom slider together. BitBtn1, which empties
  // the clipboard, follows its own flag.
  for (fw::Control* c : std::initializer_list<fw::Control*>{&FStart, &CStart, &_VStart, &_FStart, &_MStart,
                                                            &BitBtn2, &MemoryBar})
    c->SetEnabled(view.StartControlsEnabled);
  Fulloptimize1.SetEnabled(view.StartControlsEnabled);
  BitBtn1.SetEnabled(view.EmptyEnabled);
}

// The stored level lives only in the run control. The form keeps no copy, so both accessors go
// through run_.
int32_t TMainForm::OptimizationType() const { return run_->OptimizationType; }

void TMainForm::SetOptimizationType(int32_t type) { run_->OptimizationType = type; }

// ---------------------------------------------------------------- life cycle

void TMainForm::FormCreate() {
  platform::Platform& p = platform::Current();
  ProgramFolder = platform::ProgramFolder();

  platform::MemoryStatus status;
  const bool measured = p.memory.GlobalMemoryStatus(status);  // refused: zeros, a blank graph
  run_->TotalPhys = status.dwTotalPhys;

  // Ranges before any setting is loaded, so loaded positions fall inside them. Without a
  // total they take every stored position as it is, so the next save does not cut them down.
  const int slider_max = measured ? SliderBytes(status.dwTotalPhys) : std::numeric_limits<int32_t>::max();
  MemoryBar.SetMin(optimizer::kMemoryBarMin);
  MemoryBar.SetMax(slider_max);
  option4_1_1.SetMax(slider_max);

  monitor_->Start(status);  // start rows of the histories, and the first CPU reading

  LoadSettings();
  platform::StartupMark("settings loaded");
  // A script run never shows a tray icon, even when option2 asks for one.
  TrayIcon.SetIconVisible(option2.Checked() && !IsScriptRun());
  RegisterHotkey();
  TrayIcon.SetMinimizeToTray(option2_2.Checked());
  // Started minimized only into a tray icon: without one nothing would show the way back.
  const bool start_in_tray = option2_1.Checked() && option2.Checked();
  // The window stays hidden in a script run or a start into the tray. If option2_1 is set but
  // option2 is not, the window shows normally.
  fw::App().SetShowMainForm(!start_in_tray && !IsScriptRun());
  // The start balloon appears only for a start into the tray, and only while ShowTrayWarning is
  // set.
  if (ShowTrayWarning && start_in_tray) ShowStartBalloon();
  PageZone.SetActivePage(kPageNames[kMemoryInfo]);
  ApplySystemTuning();
}

void TMainForm::ApplySystemTuning() { app::ApplySystemTuning(platform::Current().registry); }

void TMainForm::ApplyTimerPeriods() { Schedule(scheduler::ScheduleEvent::PeriodsApplied); }

void TMainForm::FormShow(fw::Component&) {
  // 1. The stored level's button; ticking it stores the same level again.
  const int32_t type = OptimizationType();
  for (const LevelControls& row : Levels())
    if (row.level == type) row.choice->SetChecked(true);

  // 2. Timer periods from the choosers.
  ApplyTimerPeriods();

  // 3. Schedule page.
  Schedule(scheduler::ScheduleEvent::PageShown);

  // 4. Optimization page.
  M2Optimize.SetCaption(platform::FormatByteSize(MemoryBar.Position(), true));

  // 5. Option page.
  option2_1.SetEnabled(option2.Checked());
  option2_2.SetEnabled(option2.Checked());
  // This follows the same rule as option2Click: without the tray icon, both tray options are
  // cleared as well as disabled.
  if (!option2.Checked()) {
    option2_1.SetChecked(false);
    option2_2.SetChecked(false);
  }
  HotKey1.SetEnabled(option5.Checked());

  // 6. Language chooser: each file under its language's own name; selected, the entry of the
  // file the setting names, ignoring case.
  std::vector<language::LanguageEntry> languages;
  Lng1.ListLanguages(languages);
  // No file at all (none could be written): the built-in English shows, so offer it.
  if (languages.empty()) languages.push_back({language::kBuiltInLanguage, language::kBuiltInLanguage});
  std::vector<std::string> names;
  // language_files_ is rebuilt in the same order as the combo's items. An index from
  // outComboBox3Change therefore maps to the file behind the name shown.
  language_files_.clear();
  for (language::LanguageEntry& l : languages) {
    names.push_back(std::move(l.display));
    language_files_.push_back(std::move(l.file));
  }
  outComboBox3.SetItems(names);
  // Both sides are lowercased, so a stored name that differs only in letter case still selects its
  // file. If nothing matches, this loop selects no entry.
  const std::string wanted = platform::LowerCase(LanguageName);
  for (size_t i = 0; i < language_files_.size(); ++i)
    if (platform::LowerCase(language_files_[i]) == wanted) outComboBox3.SetItemIndex(static_cast<int>(i));

  // 7. One monitor tick.
  UpdateIndicators();
}

void TMainForm::FormClose(fw::Component&) { PrepareForEnd(); }

// Shared by closing the window and by the tray's Exit. Settings are saved first, then the shell
// closes every help window.
void TMainForm::PrepareForEnd() {
  SaveSettings();
  platform::Current().shell.ShowHelp("", platform::HelpCommand::CloseAll);
}

void TMainForm::Show1Click(fw::Component&) {
  // The page is switched first, so the window comes forward already showing memory info (Show1) or
  // the options (Settings1).
  hMenuClick(hMenu1);
  ComeForward();
}

void TMainForm::Settings1Click(fw::Component&) {
  hMenuClick(hMenu4);
  ComeForward();
}

void TMainForm::ComeForward() {
  // Show covers a start into the tray that never showed the window. Restore covers a minimized
  // one.
  if (!Visible()) Show();
  fw::App().Restore();
  // Open but covered by other windows, it must still come to the front.
  fw::CurrentBackend().BringForward(*this);
}

void TMainForm::Exit1Click(fw::Component&) {
  PrepareForEnd();  // as a close does
  fw::App().Terminate();
}

// ---------------------------------------------------------------- frame

void TMainForm::hMenuClick(fw::Component& sender) {
  fw::Label* const entries[] = {&hMenu1, &hMenu2, &hMenu3, &hMenu4, &hMenu5};
  const auto found = std::find(std::begin(entries), std::end(entries), &sender);
  // Other senders are ignored. d runs from 1 for hMenu1 to 5 for hMenu5; it picks the bold caption
  // and page d - 1.
  if (found == std::end(entries)) return;
  fw::Label* entry = *found;
  const int d = static_cast<int>(found - std::begin(entries)) + 1;
  iSelected.SetLeft(0);
  iSelected.SetTop(entry->Top());
  // On a scaled display the bar's display height depends on where it lies.
  const fw::DisplayScale scale = fw::CurrentScale();
  // The bar is redrawn only when the cached picture's height differs from the scaled extent at
  // this top, so equal heights reuse it.
  if (iSelected.Picture().Height() != scale.Extent(entry->Top(), iSelected.Height()))
    iSelected.SetPicture(skin::SelectionBar(scale, 0, entry->Top()));
  fw::Label* const captions[] = {&oOption1, &oOption2, &oOption3, &oOption4, &oOption5};
  for (int n = 1; n <= 5; ++n) SetStyle(*captions[n - 1], n == d);
  PageZone.SetPageIndex(d - 1);
}

void TMainForm::hMenuMouseEnter(fw::Component& sender) {
  auto* entry = dynamic_cast<fw::Label*>(&sender);
  if (entry == nullptr) return;
  iSelector.SetLeft(0);
  iSelector.SetTop(entry->Top());
  const fw::DisplayScale scale = fw::CurrentScale();
  // The hover bar follows the same rule as the selection bar in hMenuClick: it is redrawn only
  // when its height no longer fits this entry's place.
  if (iSelector.Picture().Height() != scale.Extent(entry->Top(), iSelector.Height()))
    iSelector.SetPicture(skin::HoverBar(scale, 0, entry->Top()));
  iSelector.Show();
}

void TMainForm::hMenuMouseLeave(fw::Component& sender) {
  // Only labels hide the bar, matching the senders hMenuMouseEnter accepts.
  if (dynamic_cast<fw::Label*>(&sender) != nullptr) iSelector.Hide();
}

// The window's labels and the tray entries both land here, so either one brings the manager to the
// front.
void TMainForm::Label14Click(fw::Component&) { process_manager_.ShowInFront(); }

void TMainForm::Label15Click(fw::Component&) { startup_manager_.ShowInFront(); }

void TMainForm::Image7Click(fw::Component&) {
  // The full path: started from the Run key, the current folder is not the program's.
  platform::Current().shell.ShowHelp(ProgramFolder + fw::App().HelpFile(),
                                     platform::HelpCommand::ShowContents);
}

// The shell opens kHomepage with this window's handle as owner.
void TMainForm::Label16Click(fw::Component&) { platform::Current().shell.OpenFor(Handle(), kHomepage); }

// The link underlines while hovered and stays bold either way.
void TMainForm::Label16MouseEnter(fw::Component&) { SetStyle(Label16, true, true); }

void TMainForm::Label16MouseLeave(fw::Component&) { SetStyle(Label16, true, false); }

// ---------------------------------------------------------------- option page

void TMainForm::option2Click(fw::Component&) {
  option2_1.SetEnabled(option2.Checked());
  option2_2.SetEnabled(option2.Checked());
  if (!option2.Checked()) {
    option2_1.SetChecked(false);
    option2_2.SetChecked(false);
  }
  // Visibility follows the same rule as in FormCreate, so toggling option2 never shows an icon in
  // a script run.
  TrayIcon.SetIconVisible(option2.Checked() && !IsScriptRun());
  TrayIcon.SetMinimizeToTray(option2_2.Checked());
}

void TMainForm::option2_2Click(fw::Component&) { TrayIcon.SetMinimizeToTray(option2_2.Checked()); }

void TMainForm::option5Click(fw::Component&) { HotKey1.SetEnabled(option5.Checked()); }

void TMainForm::outComboBox3Change(fw::Component&) {
  const int index = outComboBox3.ItemIndex();
  // An index out of range, such as -1 with nothing selected, changes nothing.
  if (index < 0 || static_cast<size_t>(index) >= language_files_.size()) return;
  LanguageName = language_files_[static_cast<size_t>(index)];
  // The file name is kept for saving and applied at once. PhysicalMemoryText sees the new FileName
  // on the next tick and rereads its text.
  Lng1.SetLanguage(LanguageName);
  Lng1.ApplyLanguage();
}

// The worker reads these options from another thread, so they are mirrored into atomics.
void TMainForm::SyncEngineOptions() {
  // CleanClipboard is refreshed on option3's click. The two CPU entries are refreshed through
  // their schedule events.
  engine_options_.CleanClipboard = option3.Checked();
  engine_options_.SmartOptimization = option4_2_1.Checked();
  engine_options_.CheckCpuUsage = option4_2.Checked();
}

void TMainForm::option3Click(fw::Component&) { SyncEngineOptions(); }

// ---------------------------------------------------------------- schedule page

scheduler::ScheduleInput TMainForm::ScheduleInput() const {
  // Every schedule control is read each time. Schedule and CheckLowMemory see the whole page, not
  // just the control that changed.
  return scheduler::ScheduleInput{.low_memory = option4_1.Checked(),
                                  .threshold = option4_1_1.Position(),
                                  .interval = CheckBox1.Checked(),
                                  .interval_item = ComboBox1.ItemIndex(),
                                  .windows_start = CheckBox2.Checked(),
                                  .start_item = ComboBox2.ItemIndex(),
                                  .check_cpu = option4_2.Checked(),
                                  .custom_cpu = option4_2_2.Checked(),
                                  .cpu_threshold = option4_2_2_1.Position()};
}

namespace {

void ApplyTimerAction(fw::Timer& timer, const scheduler::TimerAction& action) {
  using Switch = scheduler::TimerAction::Switch;
  // Restart disables the timer, sets the period and enables it again, so counting restarts with
  // the new period. A period of 0 keeps the current one. On only enables and Off only disables.
  if (action.on == Switch::Off || action.on == Switch::Restart) timer.SetEnabled(false);
  if (action.period != 0) timer.SetInterval(action.period);
  if (action.on == Switch::On || action.on == Switch::Restart) timer.SetEnabled(true);
}

}  // namespace

void TMainForm::ShowSchedule(const scheduler::ScheduleView& view) {
  // The page part is optional. Without it, only the timers, the smart CPU flag and an immediate
  // optimization are applied.
  if (const auto& page = view.page) {
    for (fw::Control* c : std::initializer_list<fw::Control*>{&option4_1_1, &option4_1_2})
      c->SetEnabled(page->threshold_enabled);
    option4_1_2.SetCaption(page->threshold_text);
    Label4.SetEnabled(page->interval_enabled);
    ComboBox1.SetEnabled(page->interval_enabled);
    Label7.SetEnabled(page->start_enabled);
    ComboBox2.SetEnabled(page->start_enabled);
    option4_2_1.SetEnabled(page->cpu_choice_enabled);
    option4_2_2.SetEnabled(page->cpu_choice_enabled);
    option4_2_2_1.SetEnabled(page->cpu_slider_enabled);
    option4_2_2_2.SetEnabled(page->cpu_slider_enabled);
    option4_2_2_2.SetCaption(page->cpu_text);
  }
  ApplyTimerAction(AutoOptimize, view.low_memory);
  ApplyTimerAction(Timer1, view.interval);
  ApplyTimerAction(Timer2, view.windows_start);
  // SmartCpu changes only when the view carries a value; otherwise the previous one stays.
  if (view.smart_cpu) SmartCpu = *view.smart_cpu;
  // This applies after the timers are set, so a run started here sees the schedule already
  // updated.
  if (view.optimize_now) BitBtn2.Click();
}

void TMainForm::Schedule(scheduler::ScheduleEvent event) {
  ShowSchedule(scheduler::Schedule(event, ScheduleInput()));
}

void TMainForm::AutoOptimizeTimer(fw::Component&) {
  platform::MemoryStatus status;
  std::optional<uint64_t> available;
  // If the memory status is refused, available stays empty, so the low-memory check gets no
  // reading rather than a zero.
  if (platform::Current().memory.GlobalMemoryStatus(status)) available = status.dwAvailPhys;
  ShowSchedule(scheduler::CheckLowMemory(ScheduleInput(), available, program_.monitor.CpuUsage));
}

// ---------------------------------------------------------------- monitor

void TMainForm::UpdateIndicators() {
  // Each part of the tick result is optional, and only the parts present are copied. Scope is
  // invalidated only when its picture was drawn into.
  const monitor::TickResult r = monitor_->Tick(PhysicalMemoryText(), Scope.Picture());
  if (r.Ram) ShowFigures(*r.Ram, uRAM1, uRAM2, RAMTotal, RAMFree, RAMUsed);
  if (r.TrayImage) TrayIcon.SetIconIndex(*r.TrayImage);
  if (r.TrayHint) TrayIcon.SetHint(*r.TrayHint);
  if (r.PageFile) ShowFigures(*r.PageFile, uPAG1, uPAG2, PagTotal, PagFree, PagUsed);
  if (r.CpuGauge) {
    uCPU1.SetProgress(*r.CpuGauge);
    uCPU2.SetProgress(*r.CpuGauge);
  }
  if (r.Clipboard) {
    BitBtn1.SetEnabled(r.Clipboard->EmptyEnabled);
    CliUsed.SetCaption(r.Clipboard->Used);
  }
  if (r.GraphRedrawn) Scope.Invalidate();
}

// The tray hint's "Physical memory:" of the language in use, read again whenever another file is chosen:
// reading the whole file at every tick would cost more than the tick itself.
const std::string& TMainForm::PhysicalMemoryText() {
  if (msg1_file_ != Lng1.FileName()) {
    msg1_file_ = Lng1.FileName();
    msg1_ = Lng1.ReadMessage(language::kMsgPhysicalMemory);
  }
  return msg1_;
}

void TMainForm::IndicatorsTimerTimer(fw::Component&) { UpdateIndicators(); }

void TMainForm::Edit1KeyPress(fw::Component&, char& key) {
  // A key set to 0 is swallowed: the field never receives a character the interval check refuses.
  if (!monitor::IntervalAcceptsChar(key)) key = 0;
}

void TMainForm::Edit1KeyDown(fw::Component&, uint16_t& key, uint8_t) {
  // When a replacement text comes back, the field takes it and the key is cleared, so the edit
  // does not also handle that key.
  if (auto text = monitor::IntervalKeyDownText(Edit1.Text(), key)) {
    Edit1.SetText(*text);
    key = 0;
  }
}

void TMainForm::Edit1Exit(fw::Component&) {
  // Leaving the field rewrites its text only when the helper returns a correction.
  if (auto text = monitor::IntervalExitText(Edit1.Text())) Edit1.SetText(*text);
}

void TMainForm::Edit1Change(fw::Component&) {
  // Only a text that yields an interval changes the timer. Any other text leaves the current
  // period running.
  if (auto interval = monitor::IntervalForText(Edit1.Text())) IndicatorsTimer.SetInterval(*interval);
}

// ---------------------------------------------------------------- optimization

void TMainForm::BitBtn1Click(fw::Component&) { CliUsed.SetCaption(run_->EmptyClipboard()); }
// The run control chooses the level and reads the page itself through ReadInputs.
void TMainForm::BitBtn2Click(fw::Component&) { run_->OptimizeNow(); }
void TMainForm::MemoryBarChange(fw::Component&) {
  M2Optimize.SetCaption(platform::FormatByteSize(MemoryBar.Position(), true));
}

}  // namespace nimbrel::app
