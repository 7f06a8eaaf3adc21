// The seam a window-system backend plugs into: peers are created when a form first
// shows, parent before children, and are told what changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/headless/headless_backend.h"

namespace nimbrel::fw::testing {
namespace {

// Logs each Sync as "<control name>:<aspect name>". It holds references, so the control and the
// log must outlive the peer; nameless controls such as notebook pages log as ":Visible".
class RecordingPeer : public ControlPeer {
 public:
  RecordingPeer(Control& control, std::vector<std::string>& log) : control_(control), log_(log) {}
  void Sync(Aspect aspect) override {
    // Looked up by the Aspect's integer value, so the names stand in the enumerators' order.
    static const char* const kNames[] = {"Bounds",  "Visible", "Enabled", "Text",  "Hint",
                                         "Font",    "Look",    "Value",   "Range", "Items",
                                         "Picture", "Window",  "Balloon"};
    log_.push_back(control_.Name() + ":" + kNames[static_cast<int>(aspect)]);
  }

 private:
  Control& control_;
  std::vector<std::string>& log_;
};

class RecordingBackend : public HeadlessBackend {
 public:
  // Records creation order, naming nameless controls "(page)", and gives every control a recording
  // peer writing into the shared log.
  std::unique_ptr<ControlPeer> CreatePeer(Control& control) override {
    created.push_back(control.Name().empty() ? "(page)" : control.Name());
    return std::make_unique<RecordingPeer>(control, log);
  }
  // A framed window gains 6 by 25 over its client area, so a 360-wide form is 366 wide; a
  // borderless one gains nothing.
  Size FrameExtent(bool borderless) override { return borderless ? Size{} : Size{6, 25}; }
  std::vector<std::string> created, log;
};

class PeerTest : public ::testing::Test {
 protected:
  // Keeps the raw pointer before ownership moves into InstallBackend, so the test can still read
  // what the backend recorded.
  static RecordingBackend* Install() {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend* installed = owned.get();
    InstallBackend(std::move(owned));
    return installed;
  }
  RecordingBackend* backend = Install();  // before the Application, which needs one
  Application app;
};

TEST_F(PeerTest, PeersFollowTheControlsState) {
  // Aggregate order: name, caption, then a 360 by 460 client size.
  FormDesign design{"MainForm", "Nimbrel", 360, 460};
  Form form(design);
  EXPECT_EQ(form.Width(), 366) << "outer size is the client size plus the frame";
  Notebook book(form, {"PageZone", {103, 65, 257, 395}}, {"MemoryInfo", "Options"});
  CheckBox box(book.Page(1), {"option2", {24, 110, 200, 17}, "Show icon in system tray"});
  EXPECT_EQ(box.Peer(), nullptr) << "no window before the form first shows";

  // The first Show creates peers parent before children for the form, the notebook and both pages.
  // option2 sits on page 1, which is not on top, so it has no peer yet and the changes below log
  // nothing.
  form.Show();
  EXPECT_EQ(backend->created, (std::vector<std::string>{"MainForm", "PageZone", "(page)", "(page)"}))
      << "a page behind the top one gets its controls' windows only when it first shows";
  backend->log.clear();
  box.SetChecked(true);
  box.SetCaption("Taskleistensymbol");
  EXPECT_TRUE(backend->log.empty());
  // Switching pages creates option2's peer, syncs Visible on both pages and on option2, then the
  // notebook's Value.
  book.SetPageIndex(1);
  EXPECT_EQ(backend->created.back(), "option2");
  EXPECT_EQ(backend->log,
            (std::vector<std::string>{":Visible", ":Visible", "option2:Visible", "PageZone:Value"}))
      << "a page switch reaches the controls on the pages";
  backend->log.clear();
  box.SetChecked(false);
  EXPECT_EQ(backend->log, (std::vector<std::string>{"option2:Value"}));

  // option1 is added after the first Show on page 0, which now lies behind page 1; RealizePeers
  // still creates its peer.
  CheckBox hidden(book.Page(0), {"option1", {24, 80, 200, 17}, "Start when Windows starts"});
  form.RealizePeers();
  EXPECT_EQ(backend->created.back(), "option1") << "realizing the whole form reaches hidden pages too";

  Label late(form, {"Label1", {}, "version 1.30"});
  form.Hide();
  form.Show();
  EXPECT_EQ(backend->created.back(), "Label1") << "controls made later get their peer at the next showing";
}

}  // namespace
}  // namespace nimbrel::fw::testing
