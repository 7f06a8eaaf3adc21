/*
 * Carries out the schedule page's handlers and its three triggers on the controls the main window
 * hands over. Each trigger calls optimize_now_ only after switching off its own timer, so no
 * second trigger of that kind fires during a run; RunFinished later switches them back on. The
 * page handlers keep each dependent control's enabled state tied to its box, and ShowPage sets all
 * of those states and both threshold texts in one pass. smart_cpu_ is written only by the two CPU
 * radio buttons.
 */
#include "scheduler/auto_optimizer.h"

#include <array>
#include <string>

#include "platform/byte_size.h"
#include "platform/platform.h"

namespace nimbrel::scheduler {

// Periods in milliseconds: item 0 gives 60000 (1 min), item 6 gives 3600000 (60 min); an index of
// -1, as a chooser with no selection gives, yields 0.
uint32_t IntervalPeriod(int item_index) {
  constexpr std::array<uint32_t, 7> kPeriods{60000, 300000, 600000, 900000, 1800000, 2700000, 3600000};
  return item_index >= 0 && item_index < 7 ? kPeriods[static_cast<size_t>(item_index)] : 0;
}

bool LowMemoryWantsRun(const LowMemoryCheck& check) {
  if (!check.enabled) return false;
  // Compared in signed 64-bit, so a negative slider position never asks for a run: 200 MB
  // available against a threshold of -1 is "at least", and the check returns false.
  if (static_cast<int64_t>(check.available) >= static_cast<int64_t>(check.threshold)) return false;
  // The gate blocks only a load above the threshold: threshold 50, load 70 gives no run, load 50
  // gives a run.
  return !(check.cpu_gate && check.cpu_threshold < check.cpu_usage);
}

AutoOptimizer::AutoOptimizer(const ScheduleControls& controls, std::function<void()> optimize_now,
                             bool& smart_cpu, const state::MonitorState& monitor)
    : c_(controls), optimize_now_(std::move(optimize_now)), smart_cpu_(smart_cpu), monitor_(monitor) {}

void AutoOptimizer::AutoOptimizeTimer() {
  platform::MemoryStatus status;
  // A refused reading counts as plenty of memory: no run on a figure the system did not give.
  if (!platform::Current().memory.GlobalMemoryStatus(status)) return;
  const LowMemoryCheck check{c_.option4_1->Checked(),      status.dwAvailPhys,
                             c_.option4_1_1->Position(),   c_.option4_2_2->Checked(),
                             c_.option4_2_2_1->Position(), monitor_.CpuUsage};
  if (!LowMemoryWantsRun(check)) return;
  // Left off for the length of the run; only RunFinished turns it back on.
  c_.AutoOptimize->SetEnabled(false);
  optimize_now_();
}

void AutoOptimizer::Timer1Timer() {
  c_.Timer1->SetEnabled(false);
  optimize_now_();
}

// Once per program life: nothing switches it on again.
void AutoOptimizer::Timer2Timer() {
  c_.Timer2->SetEnabled(false);
  optimize_now_();
}

void AutoOptimizer::option4_1Click() {
  const bool on = c_.option4_1->Checked();
  c_.option4_1_1->SetEnabled(on);
  c_.option4_1_2->SetEnabled(on);
  c_.AutoOptimize->SetEnabled(on);
}

// A new threshold starts the 30-second wait afresh, ticked or not; the check itself then
// looks at the box.
void AutoOptimizer::option4_1_1Change() {
  c_.AutoOptimize->SetEnabled(false);
  c_.option4_1_2->SetCaption(platform::FormatByteSize(c_.option4_1_1->Position(), true));
  c_.AutoOptimize->SetEnabled(true);
}

void AutoOptimizer::CheckBox1Click() {
  const bool on = c_.CheckBox1->Checked();
  c_.Label4->SetEnabled(on);
  c_.ComboBox1->SetEnabled(on);
  // Unticking stops the interval timer at once; ticking starts a full period counted from now.
  c_.Timer1->SetEnabled(on);
}

void AutoOptimizer::ComboBox1Change() {
  // Switching off and on again restarts the count. An index outside the table keeps the old
  // period, but the timer still restarts.
  c_.Timer1->SetEnabled(false);
  if (const uint32_t period = IntervalPeriod(c_.ComboBox1->ItemIndex())) c_.Timer1->SetInterval(period);
  c_.Timer1->SetEnabled(true);
}

// Takes effect at the next start with "/start": the Windows-start timer is left alone.
void AutoOptimizer::CheckBox2Click() {
  const bool on = c_.CheckBox2->Checked();
  c_.Label7->SetEnabled(on);
  c_.ComboBox2->SetEnabled(on);
}

// A running timer starts its new period afresh; an idle one stays idle.
void AutoOptimizer::ComboBox2Change() {
  if (const uint32_t period = IntervalPeriod(c_.ComboBox2->ItemIndex())) c_.Timer2->SetInterval(period);
}

void AutoOptimizer::EnableCpuSlider() {
  // Both checked and enabled: unticking "Check CPU usage" greys the slider even though "Custom
  // optimization" stays selected.
  const bool on = c_.option4_2_2->Checked() && c_.option4_2_2->Enabled();
  c_.option4_2_2_1->SetEnabled(on);
  c_.option4_2_2_2->SetEnabled(on);
}

void AutoOptimizer::option4_2Click() {
  const bool on = c_.option4_2->Checked();
  c_.option4_2_1->SetEnabled(on);
  c_.option4_2_2->SetEnabled(on);
  EnableCpuSlider();
}

void AutoOptimizer::option4_2_1Click() {
  smart_cpu_ = true;
  EnableCpuSlider();
}

void AutoOptimizer::option4_2_2Click() {
  smart_cpu_ = false;
  EnableCpuSlider();
}

void AutoOptimizer::option4_2_2_1Change() {
  c_.option4_2_2_2->SetCaption(std::to_string(c_.option4_2_2_1->Position()) + "%");
}

void AutoOptimizer::ApplyTimerPeriods() {
  if (const uint32_t period = IntervalPeriod(c_.ComboBox1->ItemIndex())) c_.Timer1->SetInterval(period);
  if (const uint32_t period = IntervalPeriod(c_.ComboBox2->ItemIndex())) c_.Timer2->SetInterval(period);
}

void AutoOptimizer::ShowPage() {
  c_.option4_1_1->SetEnabled(c_.option4_1->Checked());
  c_.option4_1_2->SetEnabled(c_.option4_1->Checked());
  c_.option4_1_2->SetCaption(platform::FormatByteSize(c_.option4_1_1->Position(), true));
  c_.Label4->SetEnabled(c_.CheckBox1->Checked());
  c_.ComboBox1->SetEnabled(c_.CheckBox1->Checked());
  c_.Label7->SetEnabled(c_.CheckBox2->Checked());
  c_.ComboBox2->SetEnabled(c_.CheckBox2->Checked());
  c_.option4_2_1->SetEnabled(c_.option4_2->Checked());
  c_.option4_2_2->SetEnabled(c_.option4_2->Checked());
  EnableCpuSlider();
  // Sets the percent text from the slider's current position.
  option4_2_2_1Change();
}

void AutoOptimizer::RunFinished() {
  // Both timers follow their boxes, so a box unticked during the run leaves its timer off.
  c_.AutoOptimize->SetEnabled(c_.option4_1->Checked());
  c_.Timer1->SetEnabled(c_.CheckBox1->Checked());
}

}  // namespace nimbrel::scheduler
