#include "optimizer/taskbar.h"

#include <algorithm>

namespace nimbrel::optimizer {

int32_t TaskbarTop(platform::Shell& shell) {
  platform::TaskbarEdge edge{};
  platform::Rect rect;
  if (shell.TaskbarPosition(edge, rect) && edge == platform::TaskbarEdge::Bottom) return rect.top;
  return 0;
}

SlidePath SlideInPath(platform::Shell& shell, int32_t width, int32_t height) {
  const int32_t screen_width = shell.ScreenWidth();
  const int32_t taskbar_top = TaskbarTop(shell);
  const platform::Rect work = shell.WorkArea();
  // Above the taskbar, and above the work area's bottom when that is higher: a shell may
  // report a thinner bar than it draws (Wine answers with a one-pixel bar at the screen's
  // foot), and a window resting on the bar would cover it.
  if (taskbar_top != 0)
    return SlidePath{screen_width, std::min(taskbar_top, work.bottom) - height, screen_width - width};
  return SlidePath{std::max(screen_width, work.right), work.bottom - height, work.right - width};
}

bool SlideStep(int32_t& left, int32_t stop_left, int32_t step) {
  if (left <= stop_left) return false;
  left -= std::min(step, left - stop_left);
  return true;
}

}  // namespace nimbrel::optimizer
