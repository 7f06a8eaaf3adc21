#pragma once
// Slider and the two bar indicators.
#include "framework/control.h"

namespace nimbrel::fw {

enum class Orientation : uint8_t { Horizontal, Vertical };

// The position always lies in [Min, Max]. A minimum above the maximum, or a maximum
// below the minimum, is refused silently. OnChange runs whenever the position changes,
// also when a new range moves it, by the program as by the user.
class TrackBar : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::TrackBar; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  void UserSetPosition(int position);  // dragging or keys; no effect while unreachable
  Orientation GetOrientation() const { return orientation_; }
  void SetOrientation(Orientation orientation);
  NotifyEvent OnChange;

 private:
  void Apply(int position, int min, int max);
  int min_ = 0, max_ = 10, position_ = 0;
  Orientation orientation_ = Orientation::Horizontal;
};

// The system's progress bar; the position is clamped into [Min, Max].
class ProgressBar : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::ProgressBar; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int position);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

enum class GaugeKind : uint8_t { Horizontal, Vertical };  // vertical grows upwards

// A painted bar, no border, no text. Progress is clamped into [MinValue, MaxValue].
class Gauge : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Gauge; }
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetProgress(int progress);
  Color ForeColor() const { return fore_; }
  Color BackColor() const { return back_; }
  void SetForeColor(Color color);
  void SetBackColor(Color color);
  GaugeKind GetKind() const { return kind_; }
  void SetKind(GaugeKind kind);
  // Pixels of the bar along its length (width, or height for a vertical gauge).
  int FilledLength() const;
  // The same share of a bar `length` pixels long (the gauge's length on the display).
  int FilledLength(int length) const;

 private:
  int min_ = 0, max_ = 100, progress_ = 0;
  Color fore_ = Rgb(0, 0, 0), back_ = Rgb(255, 255, 255);
  GaugeKind kind_ = GaugeKind::Horizontal;
};

}  // namespace nimbrel::fw
