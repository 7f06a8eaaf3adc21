// Status bar with panels at the framework's widths (the last takes the rest).
#include <vector>

#include "framework/list_view.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class StatusBarPeer final : public ChildPeer {
 public:
  StatusBarPeer(StatusBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    // These styles keep the bar at the control's own rectangle instead of docking it to the bottom
    // of the form, and drop the line above it.
    Create(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER);
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Items) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    const auto& panels = bar_.Panels();
    std::vector<int> edges;
    int right = 0;
    // SB_SETPARTS takes each part's right edge, and -1 runs the last part to the window's edge, so
    // the last panel's width is ignored: widths 80, 120, 50 give edges Edge(80), Edge(200), -1.
    for (size_t i = 0; i < panels.size(); ++i) {
      right += panels[i].width;
      edges.push_back(i + 1 == panels.size() ? -1 : DeviceScale().Edge(right));
    }
    // With no panels the bar still gets one part, spanning its whole width.
    if (edges.empty()) edges.push_back(-1);
    ::SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < panels.size(); ++i)
      ::SendMessageW(hwnd_, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(Widen(panels[i].text).c_str()));
  }

 private:
  StatusBar& bar_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewStatusBarPeer(StatusBar& bar, FormPeer& form) {
  return std::make_unique<StatusBarPeer>(bar, form);
}

}  // namespace nimbrel::fw::win32
