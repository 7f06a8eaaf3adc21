#pragma once
// Where the progress and report windows appear: bottom right, just above the taskbar.
#include <cstdint>

#include "platform/shell.h"

namespace nimbrel::optimizer {

// Top edge of the taskbar when it lies along the bottom of the screen; 0 otherwise,
// a failed query included.
int32_t TaskbarTop(platform::Shell& shell);

// A slide-in from beyond the right screen edge to the resting place. With the taskbar
// along the bottom the window rests just above it (or above the work area's bottom, when
// that lies higher) at the screen's right edge; with the taskbar elsewhere (or unknown) at
// the bottom right of the work area, so it stays in sight.
struct SlidePath {
  int32_t start_left = 0;
  int32_t top = 0;
  int32_t stop_left = 0;
};
SlidePath SlideInPath(platform::Shell& shell, int32_t width, int32_t height);

inline constexpr int32_t kSlideStepPixels = 10;
inline constexpr uint32_t kSlideStepMs = 10;

// One slide step: true and `left` moved when the window still has a way to go, false
// when it is in place. Never overshoots the resting place.
// `step` is the slide's step on the display: kSlideStepPixels at the display's scale, so
// the slide takes as long on a scaled display as on an unscaled one.
bool SlideStep(int32_t& left, int32_t stop_left, int32_t step = kSlideStepPixels);

}  // namespace nimbrel::optimizer
