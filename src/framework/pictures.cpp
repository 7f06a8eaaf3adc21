/*
 * Simple painted controls whose setters store the value and notify the peer with Changed, plus a
 * notebook owning one page per given name. Only the page at PageIndex is visible: SetPageIndex
 * hides the old page, shows the new one, calls ShowingChanged on both and then announces a Value
 * change.
 */
#include "framework/pictures.h"

namespace nimbrel::fw {

void Image::SetPicture(Bitmap picture) {
  picture_ = std::move(picture);
  Changed(Aspect::Picture);
}

void Image::Invalidate() { Changed(Aspect::Picture); }

void Shape::SetBrushColor(Color color) {
  brush_ = color;
  Changed(Aspect::Look);
}

void Shape::SetPenColor(Color color) {
  pen_ = color;
  Changed(Aspect::Look);
}

NotebookPage::NotebookPage(Notebook& notebook, std::string page_name)
    : WinControl(&notebook, &notebook, std::string(), Bounds{0, 0, notebook.Width(), notebook.Height()}),
      page_name_(std::move(page_name)) {
  InitVisible(false);
}

Notebook::Notebook(WinControl& parent, const Layout& layout, const std::vector<std::string>& page_names)
    : WinControl(parent, layout) {
  for (const std::string& name : page_names) pages_.push_back(std::make_unique<NotebookPage>(*this, name));
  // page_index_ starts at 0, so showing the front page keeps index and visible page in step; with
  // no pages nothing is shown and ActivePage gives an empty string.
  if (!pages_.empty()) pages_.front()->InitVisible(true);
}

Notebook::~Notebook() = default;

NotebookPage* Notebook::PageByName(std::string_view name) {
  for (auto& page : pages_)
    if (page->PageName() == name) return page.get();
  return nullptr;
}

void Notebook::SetPageIndex(int index) {
  if (index < 0 || index >= PageCount() || index == page_index_) return;
  NotebookPage& old_page = Page(page_index_);
  NotebookPage& new_page = Page(index);
  page_index_ = index;
  // The old page is hidden before the new one is shown.
  old_page.InitVisible(false);
  old_page.ShowingChanged();
  new_page.InitVisible(true);
  new_page.ShowingChanged();
  Changed(Aspect::Value);
}

std::string Notebook::ActivePage() const {
  return pages_.empty() ? std::string() : pages_[static_cast<size_t>(page_index_)]->PageName();
}

void Notebook::SetActivePage(std::string_view name) {
  for (int i = 0; i < PageCount(); ++i)
    if (Page(i).PageName() == name) SetPageIndex(i);
}

}  // namespace nimbrel::fw
