#pragma once
// The main window MainForm: the skinned frame with its page menu, the five pages of
// PageZone, the tray icon, the hot-key component, the translator and the timers.
// Creating it runs FormCreate; every showing runs FormShow.
//
// Each component is declared here with its parent and its design (main_form_layout.h), and
// gets its handler in the binding table (BindHandlers); nothing else names it to build it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form_layout.h"
#include "framework/framework.h"
#include "language/language.h"
#include "monitor/indicators.h"
#include "optimizer/engine.h"
#include "scheduler/schedule_model.h"
#include "state/program_state.h"

namespace nimbrel::optimizer {
class RunControl;
class TOWind;
class TPWind;
struct RunInputs;
struct RunView;
}  // namespace nimbrel::optimizer

namespace nimbrel::app {

// The maker's web site, opened by "Visit homepage".
inline constexpr const char* kHomepage = "https://nimbrel.korvath.net/";

// What this process is for: the program, or a script run ("/optimize" with no program
// running), which never shows the main window, adds the tray icon or registers the hotkey.
enum class StartKind : uint8_t { Program, ScriptRun };

class TMainForm : public fw::Form {
 public:
  // The windows this one runs or opens; built before it, they outlive it.
  struct Windows {
    optimizer::TPWind& progress;
    optimizer::TOWind& report;
    fw::Form& process_manager;
    fw::Form& startup_manager;
  };

  // Builds every component with its design values, then runs FormCreate. `program` is the
  // state the windows share; it outlives them.
  TMainForm(state::ProgramState& program, const Windows& windows, StartKind kind = StartKind::Program);
  ~TMainForm() override;

  optimizer::RunControl& GetRunControl() const { return *run_; }

  // The level "Optimize now!" runs; held by run control.
  int32_t OptimizationType() const;
  void SetOptimizationType(int32_t type);

  bool IsScriptRun() const { return kind_ == StartKind::ScriptRun; }

  // What every end of the program does first (close, "Exit", the session's end): the
  // settings saved and no help window left behind.
  void PrepareForEnd();

  // Process-wide values of the program, owned here.
  std::string ProgramFolder;    // ends in a backslash
  std::string LanguageName;     // the setting "Language": a language file's base name
  bool ShowTrayWarning = true;  // the setting "Show tray warning"
  bool SmartCpu = false;        // the setting "Smart CPU"
  std::string HotkeyText;       // the registered global hotkey, e.g. "Ctrl+Alt+O"

  const monitor::IndicatorsModel& Monitor() const { return *monitor_; }
  monitor::IndicatorsModel& Monitor() { return *monitor_; }
  // What the worker reads of option3, option4_2_1 and option4_2.
  const optimizer::EngineOptions& EngineOptions() const { return engine_options_; }

  // --- Frame: background, page menu, usage bars, command entries, help ---
  fw::Image iBackground{*this, layout::iBackground};
  fw::Image iSelector{*this, layout::iSelector};
  fw::Image iSelected{*this, layout::iSelected};
  fw::Image iSeparator1{*this, layout::iSeparator1};
  fw::Image iSeparator2{*this, layout::iSeparator2};
  fw::Image iSeparator3{*this, layout::iSeparator3};
  fw::Image iSeparator4{*this, layout::iSeparator4};
  fw::Image Image1{*this, layout::Image1};
  fw::Image Image2{*this, layout::Image2};
  fw::Label oOption1{*this, layout::oOption1};
  fw::Label oOption2{*this, layout::oOption2};
  fw::Label oOption3{*this, layout::oOption3};
  fw::Label oOption4{*this, layout::oOption4};
  fw::Label oOption5{*this, layout::oOption5};
  fw::Label hMenu1{*this, layout::hMenu1};
  fw::Label hMenu2{*this, layout::hMenu2};
  fw::Label hMenu3{*this, layout::hMenu3};
  fw::Label hMenu4{*this, layout::hMenu4};
  fw::Label hMenu5{*this, layout::hMenu5};
  fw::Label lCPUUsage{*this, layout::lCPUUsage};
  fw::Gauge uCPU1{*this, layout::uCPU1};
  fw::Label lRAMUsage{*this, layout::lRAMUsage};
  fw::Gauge uRAM1{*this, layout::uRAM1};
  fw::Label lPageUsage{*this, layout::lPageUsage};
  fw::Gauge uPAG1{*this, layout::uPAG1};
  fw::Image Image4{*this, layout::Image4};
  fw::Image Image5{*this, layout::Image5};
  fw::Image Image3{*this, layout::Image3};
  fw::Label Label12{*this, layout::Label12};
  fw::Label Label13{*this, layout::Label13};
  fw::Label Label14{*this, layout::Label14};
  fw::Label Label15{*this, layout::Label15};
  fw::Image Image7{*this, layout::Image7};
  fw::Label Label1{*this, layout::Label1};

  fw::Notebook PageZone{*this, layout::PageZone, {layout::kPageNames.begin(), layout::kPageNames.end()}};

  // --- Page "MemoryInfo" ---
  fw::Image Scope{PageZone.Page(layout::kMemoryInfo), layout::Scope};
  fw::Gauge uCPU2{PageZone.Page(layout::kMemoryInfo), layout::uCPU2};
  fw::Gauge uRAM2{PageZone.Page(layout::kMemoryInfo), layout::uRAM2};
  fw::Gauge uPAG2{PageZone.Page(layout::kMemoryInfo), layout::uPAG2};
  fw::GroupBox RAMGroupBox{PageZone.Page(layout::kMemoryInfo), layout::RAMGroupBox};
  fw::Label RTotal{RAMGroupBox, layout::RTotal};
  fw::Label RAMTotal{RAMGroupBox, layout::RAMTotal};
  fw::Label RFree{RAMGroupBox, layout::RFree};
  fw::Label RAMFree{RAMGroupBox, layout::RAMFree};
  fw::Label RUsed{RAMGroupBox, layout::RUsed};
  fw::Label RAMUsed{RAMGroupBox, layout::RAMUsed};
  fw::GroupBox PageGroupBox{PageZone.Page(layout::kMemoryInfo), layout::PageGroupBox};
  fw::Label PTotal{PageGroupBox, layout::PTotal};
  fw::Label PagTotal{PageGroupBox, layout::PagTotal};
  fw::Label PFree{PageGroupBox, layout::PFree};
  fw::Label PagFree{PageGroupBox, layout::PagFree};
  fw::Label PUsed{PageGroupBox, layout::PUsed};
  fw::Label PagUsed{PageGroupBox, layout::PagUsed};
  fw::GroupBox ClipGroupBox{PageZone.Page(layout::kMemoryInfo), layout::ClipGroupBox};
  fw::Label CUsed{ClipGroupBox, layout::CUsed};
  fw::Label CliUsed{ClipGroupBox, layout::CliUsed};
  fw::BitBtn BitBtn1{ClipGroupBox, layout::BitBtn1};
  fw::BitBtn BitBtn2{PageZone.Page(layout::kMemoryInfo), layout::BitBtn2};

  // --- Page "Defragment" (optimization levels) ---
  fw::RadioButton RadioButton1{PageZone.Page(layout::kDefragment), layout::RadioButton1};
  fw::RadioButton RadioButton2{PageZone.Page(layout::kDefragment), layout::RadioButton2};
  fw::RadioButton RadioButton3{PageZone.Page(layout::kDefragment), layout::RadioButton3};
  fw::RadioButton RadioButton4{PageZone.Page(layout::kDefragment), layout::RadioButton4};
  fw::RadioButton RadioButton5{PageZone.Page(layout::kDefragment), layout::RadioButton5};
  // NOLINTBEGIN(bugprone-reserved-identifier): the design's names
  fw::Button _VStart{PageZone.Page(layout::kDefragment), layout::_VStart};
  fw::Button _FStart{PageZone.Page(layout::kDefragment), layout::_FStart};
  fw::Button _MStart{PageZone.Page(layout::kDefragment), layout::_MStart};
  fw::Button FStart{PageZone.Page(layout::kDefragment), layout::FStart};
  fw::Button CStart{PageZone.Page(layout::kDefragment), layout::CStart};
  // NOLINTEND(bugprone-reserved-identifier)
  fw::TrackBar MemoryBar{PageZone.Page(layout::kDefragment), layout::MemoryBar};
  fw::Label M2Optimize{PageZone.Page(layout::kDefragment), layout::M2Optimize};
  fw::CheckBox option3{PageZone.Page(layout::kDefragment), layout::option3};

  // --- Page "Schedule" ---
  fw::Label Label3{PageZone.Page(layout::kSchedule), layout::Label3};
  fw::CheckBox option4_1{PageZone.Page(layout::kSchedule), layout::option4_1};
  fw::TrackBar option4_1_1{PageZone.Page(layout::kSchedule), layout::option4_1_1};
  fw::Label option4_1_2{PageZone.Page(layout::kSchedule), layout::option4_1_2};
  fw::CheckBox CheckBox1{PageZone.Page(layout::kSchedule), layout::CheckBox1};
  fw::Label Label4{PageZone.Page(layout::kSchedule), layout::Label4};
  fw::ComboBox ComboBox1{PageZone.Page(layout::kSchedule), layout::ComboBox1};
  fw::CheckBox CheckBox2{PageZone.Page(layout::kSchedule), layout::CheckBox2};
  fw::Label Label7{PageZone.Page(layout::kSchedule), layout::Label7};
  fw::ComboBox ComboBox2{PageZone.Page(layout::kSchedule), layout::ComboBox2};
  fw::CheckBox option4_2{PageZone.Page(layout::kSchedule), layout::option4_2};
  fw::RadioButton option4_2_1{PageZone.Page(layout::kSchedule), layout::option4_2_1};
  fw::RadioButton option4_2_2{PageZone.Page(layout::kSchedule), layout::option4_2_2};
  fw::TrackBar option4_2_2_1{PageZone.Page(layout::kSchedule), layout::option4_2_2_1};
  fw::Label option4_2_2_2{PageZone.Page(layout::kSchedule), layout::option4_2_2_2};

  // --- Page "Options" ---
  fw::Shape Shape1{PageZone.Page(layout::kOptions), layout::Shape1};
  fw::Label Label11{PageZone.Page(layout::kOptions), layout::Label11};
  fw::ComboBox outComboBox3{PageZone.Page(layout::kOptions), layout::outComboBox3};
  fw::CheckBox option1{PageZone.Page(layout::kOptions), layout::option1};
  fw::CheckBox option2{PageZone.Page(layout::kOptions), layout::option2};
  fw::CheckBox option2_1{PageZone.Page(layout::kOptions), layout::option2_1};
  fw::CheckBox option2_2{PageZone.Page(layout::kOptions), layout::option2_2};
  fw::CheckBox CheckBox3{PageZone.Page(layout::kOptions), layout::CheckBox3};
  fw::CheckBox CheckBox4{PageZone.Page(layout::kOptions), layout::CheckBox4};
  fw::CheckBox option5{PageZone.Page(layout::kOptions), layout::option5};
  fw::HotKeyEdit HotKey1{PageZone.Page(layout::kOptions), layout::HotKey1};
  fw::Label Label5{PageZone.Page(layout::kOptions), layout::Label5};
  fw::Edit Edit1{PageZone.Page(layout::kOptions), layout::Edit1};
  fw::UpDown UpDown1{PageZone.Page(layout::kOptions), layout::UpDown1};
  fw::Label Label2{PageZone.Page(layout::kOptions), layout::Label2};

  // --- Page "About" ---
  fw::Image Image6{PageZone.Page(layout::kAbout), layout::Image6};
  fw::Label Label6{PageZone.Page(layout::kAbout), layout::Label6};
  fw::Label Label8{PageZone.Page(layout::kAbout), layout::Label8};
  fw::Label Label16{PageZone.Page(layout::kAbout), layout::Label16};

  // --- Non-visual components ---
  fw::ImageList Indicators{this, "Indicators"};
  fw::PopupMenu TrayMenu{this, "TrayMenu"};
  fw::MenuItem Optimizenow1{TrayMenu, layout::kTrayMenu[0].name, layout::kTrayMenu[0].caption};
  fw::MenuItem N4{TrayMenu, layout::kTrayMenu[1].name, layout::kTrayMenu[1].caption};
  fw::MenuItem Show1{TrayMenu, layout::kTrayMenu[2].name, layout::kTrayMenu[2].caption};
  fw::MenuItem N1{TrayMenu, layout::kTrayMenu[3].name, layout::kTrayMenu[3].caption};
  fw::MenuItem Veryfastoptimization1{TrayMenu, layout::kTrayMenu[4].name, layout::kTrayMenu[4].caption};
  fw::MenuItem Fastoptimization1{TrayMenu, layout::kTrayMenu[5].name, layout::kTrayMenu[5].caption};
  fw::MenuItem Mediumoptimization1{TrayMenu, layout::kTrayMenu[6].name, layout::kTrayMenu[6].caption};
  fw::MenuItem Fulloptimize1{TrayMenu, layout::kTrayMenu[7].name, layout::kTrayMenu[7].caption};
  fw::MenuItem Customoptimization1{TrayMenu, layout::kTrayMenu[8].name, layout::kTrayMenu[8].caption};
  fw::MenuItem N2{TrayMenu, layout::kTrayMenu[9].name, layout::kTrayMenu[9].caption};
  fw::MenuItem Processmanager1{TrayMenu, layout::kTrayMenu[10].name, layout::kTrayMenu[10].caption};
  fw::MenuItem Startupmanager1{TrayMenu, layout::kTrayMenu[11].name, layout::kTrayMenu[11].caption};
  fw::MenuItem N5{TrayMenu, layout::kTrayMenu[12].name, layout::kTrayMenu[12].caption};
  fw::MenuItem Settings1{TrayMenu, layout::kTrayMenu[13].name, layout::kTrayMenu[13].caption};
  fw::MenuItem N3{TrayMenu, layout::kTrayMenu[14].name, layout::kTrayMenu[14].caption};
  fw::MenuItem Exit1{TrayMenu, layout::kTrayMenu[15].name, layout::kTrayMenu[15].caption};
  fw::TrayIcon TrayIcon{this, "TrayIcon", false};
  fw::HotKeyManager HotKeyManager1{this, "HotKeyManager1"};
  language::TLanguage Lng1{this, "Lng1"};
  fw::Timer IndicatorsTimer{this, "IndicatorsTimer", layout::kIndicatorsStart, true};
  fw::Timer AutoOptimize{this, "AutoOptimize", scheduler::kLowMemoryPeriod, false};
  fw::Timer Timer1{this, "Timer1", 0, false};
  fw::Timer Timer2{this, "Timer2", 0, false};

  // --- Handlers ---
  void FormCreate();
  void FormShow(fw::Component& sender);
  void FormClose(fw::Component& sender);
  void Show1Click(fw::Component& sender);
  void Settings1Click(fw::Component& sender);
  void Exit1Click(fw::Component& sender);
  void hMenuClick(fw::Component& sender);
  void hMenuMouseEnter(fw::Component& sender);
  void hMenuMouseLeave(fw::Component& sender);
  void Label14Click(fw::Component& sender);
  void Label15Click(fw::Component& sender);
  void Image7Click(fw::Component& sender);
  void Label16Click(fw::Component& sender);
  void Label16MouseEnter(fw::Component& sender);
  void Label16MouseLeave(fw::Component& sender);
  void option2Click(fw::Component& sender);
  void option2_2Click(fw::Component& sender);
  void option5Click(fw::Component& sender);
  void outComboBox3Change(fw::Component& sender);
  void option3Click(fw::Component& sender);

  // Tray icon and global hotkey.
  void TrayIconMinimizeToTray(fw::Component& sender);
  void TrayIconBalloonHintClick(fw::Component& sender);
  void HotKeyManager1HotKeyPressed(fw::Component& sender, fw::ShortCut shortcut, int id);
  void HotKey1Change(fw::Component& sender);
  // The hotkey's request, also taken from another start of the program: the level `type`
  // (0 to 4), or the stored level for -1.
  void OptimizeRequested(int32_t type);

  // Schedule page and its timers: the schedule model decides, this window shows. The page's
  // other controls and Timer1/Timer2 are bound to their model events (BindHandlers).
  void AutoOptimizeTimer(fw::Component& sender);

  // The monitor tick: sample once and show the figures.
  void UpdateIndicators();
  void IndicatorsTimerTimer(fw::Component& sender);
  void Edit1KeyPress(fw::Component& sender, char& key);
  void Edit1KeyDown(fw::Component& sender, uint16_t& key, uint8_t shift);
  void Edit1Exit(fw::Component& sender);
  void Edit1Change(fw::Component& sender);

  // Optimization page: run control does the work. The level buttons, their option buttons
  // and tray items are bound by level (Levels()).
  void BitBtn1Click(fw::Component& sender);
  void BitBtn2Click(fw::Component& sender);
  void MemoryBarChange(fw::Component& sender);

  // Gives Timer1 and Timer2 the periods of their choosers' items (an item outside the
  // table leaves a period as it was).
  void ApplyTimerPeriods();
  // One event of the schedule: the model's view copied into the page and the timers, and
  // "Optimize now!" clicked when it asks for a run.
  void Schedule(scheduler::ScheduleEvent event);

 private:
  // Run control's side of the window: what it reads, and what it shows.
  optimizer::RunInputs RunInputs() const;
  void ShowRunView(const optimizer::RunView& view);
  // The schedule model's side: the page's states, and its view shown.
  scheduler::ScheduleInput ScheduleInput() const;
  void ShowSchedule(const scheduler::ScheduleView& view);
  // One level's controls: the button that starts it, the option button that stores it, the
  // tray item that invokes the button.
  struct LevelControls {
    int32_t level;
    fw::Button* start;
    fw::RadioButton* choice;
    fw::MenuItem* item;
  };
  std::array<LevelControls, 5> Levels();
  void PaintSkin();
  void SetDesignStates();  // run in a design phase: no handler runs
  void BindHandlers();     // the binding table
  void SyncEngineOptions();
  void ComeForward();  // shown, restored and in front
  const std::string& PhysicalMemoryText();

  void LoadSettings();       // the registry into the controls (main_form_settings.cpp)
  void SaveSettings();       // the controls back into the registry (never by a script run)
  void RegisterHotkey();     // HotkeyText from HotKey1, registered (tray_and_hotkey.cpp)
  void ShowStartBalloon();   // the tray balloon on a minimized start, once the loop runs
  void ShowTrayBalloon();    // the tray balloon now
  void ApplySystemTuning();  // the registry tuning values

  StartKind kind_;
  state::ProgramState& program_;
  std::unique_ptr<monitor::IndicatorsModel> monitor_;
  optimizer::EngineOptions engine_options_;
  std::unique_ptr<optimizer::RunControl> run_;
  fw::Form& process_manager_;
  fw::Form& startup_manager_;
  std::string msg1_file_, msg1_;  // kMsgPhysicalMemory's text and the language file it was read from
  // The file of each entry of the language chooser, in the chooser's order.
  std::vector<std::string> language_files_;
};

}  // namespace nimbrel::app
