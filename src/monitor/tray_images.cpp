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

fw::Bitmap MakeIndicatorImage(int level) {
  fw::Bitmap image(kIndicatorSize, kIndicatorSize, fw::Rgb(0, 0, 0));
  const int left = kIndicatorInteriorLeft - 1;
  const int top = kIndicatorInteriorTop - 1;
  const int right = kIndicatorInteriorLeft + kIndicatorInteriorWidth;   // white edge column
  const int bottom = kIndicatorInteriorTop + kIndicatorInteriorHeight;  // white edge row
  for (int y = 0; y < kIndicatorSize; ++y) {
    for (int x = 0; x < kIndicatorSize; ++x) {
      image.SetOpaque(x, y, x >= left && x <= right && y >= top && y <= bottom);
    }
  }
  // Sunken: shadow on top and left, light on right and bottom (which own the corners).
  image.Line(left, top, right, top, kIndicatorShadow);
  image.Line(left, top, left, bottom, kIndicatorShadow);
  image.Line(right, top, right, bottom + 1, kIndicatorLight);
  image.Line(left, bottom, right, bottom, kIndicatorLight);

  const int filled_from =
      kIndicatorInteriorTop + kIndicatorInteriorHeight - std::clamp(level, 0, kIndicatorInteriorHeight);
  for (int y = kIndicatorInteriorTop; y < bottom; ++y) {
    for (int x = kIndicatorInteriorLeft; x < right; ++x) {
      fw::Color c = kIndicatorLevel;
      if (y < filled_from) {
        const bool dot = (x - kIndicatorInteriorLeft) % 2 == 1 && (y - kIndicatorInteriorTop) % 2 == 1;
        c = dot ? kIndicatorDots : kIndicatorDark;
      }
      image.SetPixel(x, y, c);
    }
  }
  return image;
}

std::array<fw::Bitmap, kIndicatorCount> MakeIndicatorImages() {
  std::array<fw::Bitmap, kIndicatorCount> images;
  for (int k = 0; k < kIndicatorCount; ++k) images[k] = MakeIndicatorImage(k);
  return images;
}

}  // namespace nimbrel::monitor
