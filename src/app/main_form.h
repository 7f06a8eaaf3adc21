#pragma once
// The main window MainForm: the skinned frame with its page menu, the five pages of
// PageZone, the tray icon, the hot-key component, the translator and the timers.
// Creating it runs FormCreate; every showing runs FormShow.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  fw::Image iBackground;
  fw::Image iSelector;
  fw::Image iSelected;
  fw::Image iSeparator1, iSeparator2, iSeparator3, iSeparator4, Image1, Image2;
  fw::Label oOption1, oOption2, oOption3, oOption4, oOption5;
  fw::Label hMenu1, hMenu2, hMenu3, hMenu4, hMenu5;
  fw::Label lCPUUsage;
  fw::Gauge uCPU1;
  fw::Label lRAMUsage;
  fw::Gauge uRAM1;
  fw::Label lPageUsage;
  fw::Gauge uPAG1;
  fw::Image Image4, Image5, Image3;
  fw::Label Label12, Label13;
  fw::Label Label14, Label15;
  fw::Image Image7;
  fw::Label Label1;

  fw::Notebook PageZone;

  // --- Page "MemoryInfo" ---
  fw::Image Scope;
  fw::Gauge uCPU2, uRAM2, uPAG2;
  fw::GroupBox RAMGroupBox;
  fw::Label RTotal, RAMTotal, RFree, RAMFree, RUsed, RAMUsed;
  fw::GroupBox PageGroupBox;
  fw::Label PTotal, PagTotal, PFree, PagFree, PUsed, PagUsed;
  fw::GroupBox ClipGroupBox;
  fw::Label CUsed, CliUsed;
  fw::BitBtn BitBtn1;
  fw::BitBtn BitBtn2;

  // --- Page "Defragment" (optimization levels) ---
  fw::RadioButton RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5;
  // NOLINTBEGIN(bugprone-reserved-identifier): the design's names
  fw::Button _VStart, _FStart, _MStart, FStart, CStart;
  // NOLINTEND(bugprone-reserved-identifier)
  fw::TrackBar MemoryBar;
  fw::Label M2Optimize;
  fw::CheckBox option3;

  // --- Page "Schedule" ---
  fw::Label Label3;
  fw::CheckBox option4_1;
  fw::TrackBar option4_1_1;
  fw::Label option4_1_2;
  fw::CheckBox CheckBox1;
  fw::Label Label4;
  fw::ComboBox ComboBox1;
  fw::CheckBox CheckBox2;
  fw::Label Label7;
  fw::ComboBox ComboBox2;
  fw::CheckBox option4_2;
  fw::RadioButton option4_2_1, option4_2_2;
  fw::TrackBar option4_2_2_1;
  fw::Label option4_2_2_2;

  // --- Page "Options" ---
  fw::Shape Shape1;
  fw::Label Label11;
  fw::ComboBox outComboBox3;
  fw::CheckBox option1;
  fw::CheckBox option2, option2_1, option2_2;
  fw::CheckBox CheckBox3, CheckBox4;
  fw::CheckBox option5;
  fw::HotKeyEdit HotKey1;
  fw::Label Label5;
  fw::Edit Edit1;
  fw::UpDown UpDown1;
  fw::Label Label2;

  // --- Page "About" ---
  fw::Image Image6;
  fw::Label Label6, Label8, Label16;

  // --- Non-visual components ---
  fw::ImageList Indicators;
  fw::PopupMenu TrayMenu;
  fw::MenuItem Optimizenow1, N4, Show1, N1, Veryfastoptimization1, Fastoptimization1, Mediumoptimization1,
      Fulloptimize1, Customoptimization1, N2, Processmanager1, Startupmanager1, N5, Settings1, N3, Exit1;
  fw::TrayIcon TrayIcon;
  fw::HotKeyManager HotKeyManager1;
  language::TLanguage Lng1;
  fw::Timer IndicatorsTimer;
  fw::Timer AutoOptimize;
  fw::Timer Timer1;
  fw::Timer Timer2;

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
