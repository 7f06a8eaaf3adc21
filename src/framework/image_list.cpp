/*
 * Stores fixed-size images for lists and menus; Add bumps only Version, while Clear also bumps
 * Generation because images were removed.
 */
#include "framework/image_list.h"

namespace nimbrel::fw {

ImageList::ImageList(Component* owner, std::string name, int width, int height)
    : Component(owner, std::move(name)), width_(width), height_(height) {}

int ImageList::Add(Bitmap image) {
  images_.push_back(std::move(image));
  ++version_;
  return Count() - 1;
}

void ImageList::Clear() {
  images_.clear();
  ++version_;
  ++generation_;
}

}  // namespace nimbrel::fw
