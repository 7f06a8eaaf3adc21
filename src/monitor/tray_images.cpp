#include "monitor/tray_images.h"

#include <algorithm>

#include "monitor/sampler.h"

namespace nimbrel::monitor {

int TrayImageIndex(uint32_t memory_load) {
  if (memory_load < 7) return 0;
  return static_cast<int>(std::min<uint32_t>((memory_load + 10) / 10, kIndicatorCount - 1));
}

std::string TrayHint(std::string_view physical_memory_text, uint32_t memory_load, uint64_t available_bytes) {
  std::string hint(physical_memory_text);
  hint += "  ";
  hint += std::to_string(memory_load);
  hint += "% used (";
  hint += FormatByteSize(static_cast<int64_t>(available_bytes), true, '.');
  hint += " free)";
  return hint;
}

fw::Bitmap MakeIndicatorImage(int level, const fw::DisplayScale& scale) {
  const int size = scale.Size(kIndicatorSize);
  fw::Bitmap image(size, size, fw::Rgb(0, 0, 0));
  // The box's edges in display pixels: its one-pixel rims stay one pixel wide, the first
  // and last display column and row of the box.
  const int left = scale.Edge(kIndicatorInteriorLeft - 1);
  const int top = scale.Edge(kIndicatorInteriorTop - 1);
  const int right =
      scale.Edge(kIndicatorInteriorLeft + kIndicatorInteriorWidth + 1) - 1;  // white edge column
  const int bottom = scale.Edge(kIndicatorInteriorTop + kIndicatorInteriorHeight + 1) - 1;  // white edge row
  const int inner_left = left + 1, inner_top = top + 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      image.SetOpaque(x, y, x >= left && x <= right && y >= top && y <= bottom);
    }
  }
  // Sunken: shadow on top and left, light on right and bottom (which own the corners).
  image.Line(left, top, right, top, kIndicatorShadow);
  image.Line(left, top, left, bottom, kIndicatorShadow);
  image.Line(right, top, right, bottom + 1, kIndicatorLight);
  image.Line(left, bottom, right, bottom, kIndicatorLight);

  // The level fills its share of the interior's display rows.
  const int rows = bottom - inner_top;
  const int level_rows = std::clamp(level, 0, kIndicatorInteriorHeight) * rows / kIndicatorInteriorHeight;
  const int filled_from = bottom - level_rows;
  // A dot of one display pixel at every odd design column and row of the interior.
  auto dot_at = [&scale](int device, int interior) {
    for (int d = 1; d < kIndicatorInteriorHeight + 1; d += 2)
      if (scale.Edge(interior + d) == device) return true;
    return false;
  };
  for (int y = inner_top; y < bottom; ++y) {
    const bool dot_row = dot_at(y, kIndicatorInteriorTop);
    for (int x = inner_left; x < right; ++x) {
      fw::Color c = kIndicatorLevel;
      if (y < filled_from) c = dot_row && dot_at(x, kIndicatorInteriorLeft) ? kIndicatorDots : kIndicatorDark;
      image.SetPixel(x, y, c);
    }
  }
  return image;
}

std::array<fw::Bitmap, kIndicatorCount> MakeIndicatorImages(const fw::DisplayScale& scale) {
  std::array<fw::Bitmap, kIndicatorCount> images;
  for (int k = 0; k < kIndicatorCount; ++k) images[k] = MakeIndicatorImage(k, scale);
  return images;
}

}  // namespace nimbrel::monitor
