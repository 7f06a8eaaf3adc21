#pragma once
// Painted controls: picture, rectangle shape, notebook of pages.
#include <memory>
#include <string>
#include <vector>

#include "framework/control.h"

namespace nimbrel::fw {

// Shows its own bitmap at its top left, unstretched. After drawing on Picture(),
// call Invalidate() so the screen follows.
class Image : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Image; }
  Bitmap& Picture() { return picture_; }
  const Bitmap& Picture() const { return picture_; }
  void SetPicture(Bitmap picture);
  void Invalidate();

 private:
  Bitmap picture_;
};

// A filled rectangle with a one-pixel outline.
class Shape : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Shape; }
  Color BrushColor() const { return brush_; }
  Color PenColor() const { return pen_; }
  void SetBrushColor(Color color);
  void SetPenColor(Color color);

 private:
  Color brush_ = Rgb(255, 255, 255), pen_ = Rgb(0, 0, 0);
};

class Notebook;

// One page of a notebook: unnamed for the translator, known by PageName().
// Its children show only while it is the active page.
class NotebookPage : public WinControl {
 public:
  NotebookPage(Notebook& notebook, std::string page_name);
  ControlKind Kind() const override { return ControlKind::NotebookPage; }
  const std::string& PageName() const { return page_name_; }

 private:
  friend class Notebook;
  std::string page_name_;
};

class Notebook : public WinControl {
 public:
  Notebook(WinControl& parent, const Layout& layout, const std::vector<std::string>& page_names);
  ~Notebook() override;
  ControlKind Kind() const override { return ControlKind::Notebook; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  NotebookPage& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }
  NotebookPage* PageByName(std::string_view name);
  int PageIndex() const { return page_index_; }
  void SetPageIndex(int index);  // outside the pages: ignored
  std::string ActivePage() const;
  void SetActivePage(std::string_view name);  // unknown name: ignored

 private:
  std::vector<std::unique_ptr<NotebookPage>> pages_;
  int page_index_ = 0;
};

}  // namespace nimbrel::fw
