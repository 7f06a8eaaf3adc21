/*
 * Setters for the slider and the two bar indicators. Each clamps its value into the range, stores
 * only real changes and reports them through Changed with the aspect that moved. Every slider
 * change goes through Apply, so a new range that moves the position also raises OnChange. The
 * indicators raise no event.
 */
#include "framework/track_bar.h"

#include <algorithm>

namespace nimbrel::fw {

void TrackBar::Apply(int position, int min, int max) {
  if (max < min) return;
  // The position is clamped into the new range before either is stored. E.g. position 8 with
  // SetMax(5) gives [0,5] and position 5, reported as Range, then Value and OnChange.
  position = std::clamp(position, min, max);
  if (min != min_ || max != max_) {
    min_ = min;
    max_ = max;
    Changed(Aspect::Range);
  }
  if (position == position_) return;
  position_ = position;
  Changed(Aspect::Value);
  Raise(OnChange);
}

void TrackBar::SetMin(int min) {
  if (min <= max_) Apply(position_, min, max_);
}

void TrackBar::SetMax(int max) {
  if (max >= min_) Apply(position_, min_, max);
}

void TrackBar::SetPosition(int position) { Apply(position, min_, max_); }

void TrackBar::UserSetPosition(int position) {
  if (EffectivelyEnabled()) Apply(position, min_, max_);
}

void TrackBar::SetOrientation(Orientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  Changed(Aspect::Look);
}

void ProgressBar::SetRange(int min, int max) {
  if (max < min) return;
  min_ = min;
  max_ = max;
  // Range is reported even for an unchanged range. A position moved here is not reported as Value.
  position_ = std::clamp(position_, min_, max_);
  Changed(Aspect::Range);
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Changed(Aspect::Value);
}

void Gauge::SetProgress(int progress) {
  progress = std::clamp(progress, min_, max_);
  if (progress == progress_) return;
  progress_ = progress;
  Changed(Aspect::Value);
}

void Gauge::SetForeColor(Color color) {
  fore_ = color;
  Changed(Aspect::Look);
}

void Gauge::SetBackColor(Color color) {
  back_ = color;
  Changed(Aspect::Look);
}

void Gauge::SetKind(GaugeKind kind) {
  kind_ = kind;
  Changed(Aspect::Look);
}

int Gauge::FilledLength() const { return FilledLength(kind_ == GaugeKind::Horizontal ? Width() : Height()); }

int Gauge::FilledLength(int length) const {
  if (max_ <= min_) return 0;
  // The 64-bit product keeps progress times length from overflowing int. E.g. 30 in [0,100] on 250
  // pixels gives 30*250/100 = 75.
  return static_cast<int>(static_cast<int64_t>(progress_ - min_) * length / (max_ - min_));
}

}  // namespace nimbrel::fw
