#pragma once
// Small pictures (16 x 16 by default) with transparency in their opaque masks, for
// list rows, menus and the tray icon.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/component.h"

namespace nimbrel::fw {

class ImageList : public Component {
 public:
  ImageList(Component* owner, std::string name, int width = 16, int height = 16);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  const Bitmap& Image(int index) const { return images_.at(static_cast<size_t>(index)); }
  int Add(Bitmap image);  // returns its index
  void Clear();
  uint64_t Version() const { return version_; }  // bumps on every change
  // Bumps whenever images are taken away: within one generation images are only appended,
  // so a peer that has shown the first n needs only the rest.
  uint64_t Generation() const { return generation_; }

 private:
  int width_, height_;
  std::vector<Bitmap> images_;
  uint64_t version_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace nimbrel::fw
