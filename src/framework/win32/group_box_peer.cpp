// A group box: a frame that never paints over the controls inside it.
#include "framework/buttons.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class GroupBoxPeer final : public ChildPeer {
 public:
  GroupBoxPeer(GroupBox& box, FormPeer& form) : ChildPeer(box, form) {
    // Clipped by the controls inside it, so it never paints over them.
    Create(L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS);
  }
  bool SeeThrough() const override { return true; }
  bool CoversForm() const override { return false; }
};

}  // namespace

std::unique_ptr<ChildPeer> NewGroupBoxPeer(GroupBox& box, FormPeer& form) {
  return std::make_unique<GroupBoxPeer>(box, form);
}

}  // namespace nimbrel::fw::win32
