// The framework over real windows: the windows follow the controls' state, and input
// sent to the real windows comes back through the framework's handlers.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/win32_backend.h"
#include "platform/system_platform.h"
#include "win32/demo_form.h"

namespace nimbrel::fw {
namespace {

// Reads the framework's native handle for a control as a window handle; it is null for a control
// that paints itself on its form, and for a notebook page's control until its page first shows.
HWND Hwnd(const Control& control) { return reinterpret_cast<HWND>(NativeWindow(control)); }

// Copies the window's text into a 512-byte buffer, so the result is cut off at 511 characters. The
// buffer starts zeroed, so a failed call yields an empty string.
std::string Text(HWND hwnd) {
  char buffer[512] = {};
  ::GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

// Sends with the ANSI entry point and blocks until the window procedure returns, so any handler
// the message triggers has already run when the caller checks its effect.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wparam = 0, LPARAM lparam = 0) {
  return ::SendMessageA(hwnd, msg, wparam, lparam);
}

class Win32FrameworkTest : public ::testing::Test {
 protected:
  // Both installs come before the Application is constructed, so the application's windows are
  // made by the Win32 backend. Each test gets a new Application, and TearDown destroys it.
  void SetUp() override {
    platform::InstallSystemPlatform();
    InstallWin32Backend();
    app_ = std::make_unique<Application>();
  }
  void TearDown() override { app_.reset(); }

  // Pumps the queue once after Show so that the windows made by showing exist and are painted
  // before a test reads them.
  DemoForm& ShowDemo() {
    DemoForm& form = app_->CreateForm<DemoForm>();
    form.Show();
    app_->ProcessMessages();
    return form;
  }
  // Runs the real message loop until the application terminates or `ms` pass.
  bool RunFor(UINT ms) {
    // The guard timer belongs to the application and fires only if the loop is still running after
    // `ms`. Its handler sets the flag and then stops the loop, so a true result means something
    // else called Terminate first.
    Timer guard(app_.get(), "guard", ms);
    bool timed_out = false;
    guard.OnTimer = [&](Component&) {
      timed_out = true;
      app_->Terminate();
    };
    CurrentBackend().Run(*app_);
    return !timed_out;
  }

  std::unique_ptr<Application> app_;
};

TEST_F(Win32FrameworkTest, FormIsAFixedCentredWindowOfTheDesignedClientSize) {
  DemoForm& form = ShowDemo();
  HWND hwnd = Hwnd(form);
  ASSERT_NE(hwnd, nullptr);
  char cls[64] = {};
  ::GetClassNameA(hwnd, cls, sizeof(cls));
  EXPECT_STREQ(cls, "NimbrelForm");
  EXPECT_EQ(Text(hwnd), "Nimbrel");
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  RECT client;
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 360);
  EXPECT_EQ(client.bottom, 460);
  // A caption bar with the minimize box but neither the maximize box nor the sizing frame means
  // the user cannot resize the window.
  const LONG style = ::GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  RECT outer;
  ::GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, form.Left());
  EXPECT_EQ(outer.top, form.Top());
  EXPECT_EQ(outer.right - outer.left, form.Width());
  // Checks centring horizontally: the left edge plus half the width lies within 1 pixel of half
  // the screen width. The tolerance absorbs integer halving. For example, a width of 376 on a 1920
  // screen gives left 772, and 772 + 188 = 960.
  EXPECT_NEAR(outer.left + form.Width() / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
}

TEST_F(Win32FrameworkTest, EveryCaptionIsTheTextOfAWindowOfTheStandardClass) {
  DemoForm& form = ShowDemo();
  struct Case {
    const Control* control;
    const char* window_class;
    const char* text;
  };
  // Each entry pairs a control with the system window class and text its window must have. Classes
  // are compared without regard to case, since the control library names and the registered names
  // may differ in case.
  const Case cases[] = {
      {&form.title, "Static", "Memory info"},
      {&form.check, "Button", "Start when Windows starts"},
      {&form.radio1, "Button", "First"},
      {&form.button, "Button", "Optimize"},
      {&form.edit, "Edit", "0"},
      {&form.combo, "ComboBox", ""},
      {&form.track, TRACKBAR_CLASSA, ""},
      {&form.hotkey, HOTKEY_CLASSA, ""},
      {&form.list, WC_LISTVIEWA, ""},
      {&form.progress, PROGRESS_CLASSA, ""},
      {&form.updown, UPDOWN_CLASSA, ""},
      {&form.status, STATUSCLASSNAMEA, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name());
    HWND hwnd = Hwnd(*c.control);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(::GetParent(hwnd), Hwnd(form));
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    EXPECT_EQ(lstrcmpiA(cls, c.window_class), 0) << cls;
    EXPECT_EQ(Text(hwnd), c.text);
    // The component's name is readable from outside the process.
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(::GetPropA(hwnd, "NimbrelName")));
    // The NimbrelName property holds a global atom in the handle's value, and the atom's name is
    // the form's name, a dot, and the control's name.
    char name[128] = {};
    ::GlobalGetAtomNameA(atom, name, sizeof(name));
    EXPECT_EQ(std::string(name), "DemoForm." + c.control->Name());
  }
  // Painted controls have no window of their own.
  EXPECT_EQ(Hwnd(form.background), nullptr);
  EXPECT_EQ(Hwnd(form.gauge), nullptr);

  form.title.SetCaption("Optimize now");
  EXPECT_EQ(Text(Hwnd(form.title)), "Optimize now");
  form.title.Hide();
  EXPECT_FALSE(::IsWindowVisible(Hwnd(form.title)));
  form.check.SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(Hwnd(form.check)));

  // A hint becomes the tooltip of the control's window.
  form.button.SetHint("Abort optimization");
  // Scans every top-level tooltip window and keeps the last one owned by the form. Tooltips of
  // other windows, even in other processes, are skipped by the owner check.
  HWND tooltip = nullptr;
  for (HWND w = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w != nullptr;
       w = ::FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
    if (::GetWindow(w, GW_OWNER) == Hwnd(form)) tooltip = w;
  ASSERT_NE(tooltip, nullptr);
  char hint[80] = {};
  TOOLINFOA tool{};
  // The version-1 size and TTF_IDISHWND ask for the tool whose id is the button's window handle,
  // registered on the form. TTM_GETTEXTA is given the buffer size in wParam and copies the text
  // into lpszText.
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = Hwnd(form);
  tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(form.button));
  tool.lpszText = hint;
  Send(tooltip, TTM_GETTEXTA, sizeof(hint), reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(hint, "Abort optimization");
}

TEST_F(Win32FrameworkTest, WindowStateFollowsTheProgramsChanges) {
  DemoForm& form = ShowDemo();
  form.check.SetChecked(true);
  EXPECT_EQ(Send(Hwnd(form.check), BM_GETCHECK), BST_CHECKED);
  // Checking radio2 first and then radio1 shows that checking one button of the group clears the
  // other in the window as well.
  form.radio2.SetChecked(true);
  form.radio1.SetChecked(true);
  EXPECT_EQ(Send(Hwnd(form.radio1), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(Hwnd(form.radio2), BM_GETCHECK), BST_UNCHECKED);

  // Ranges beyond 16 bits, as the custom amount slider uses.
  form.track.SetMax(2'000'000'000);
  form.track.SetMin(1'000);
  form.track.SetPosition(1'500'000'000);
  EXPECT_EQ(Send(Hwnd(form.track), TBM_GETRANGEMAX), 2'000'000'000);
  EXPECT_EQ(Send(Hwnd(form.track), TBM_GETRANGEMIN), 1'000);
  EXPECT_EQ(Send(Hwnd(form.track), TBM_GETPOS), 1'500'000'000);

  form.combo.SetItemIndex(1);
  EXPECT_EQ(Send(Hwnd(form.combo), CB_GETCOUNT), 3);
  EXPECT_EQ(Text(Hwnd(form.combo)), "Item 2");
  form.combo.SetItem(1, "Second item");
  EXPECT_EQ(Text(Hwnd(form.combo)), "Second item");

  // Setting the up-down's position also rewrites its buddy edit's text, which is why the edit is
  // read here. Only the low word of UDM_GETPOS32 is compared.
  form.updown.SetPosition(42);
  EXPECT_EQ(Text(Hwnd(form.edit)), "42");
  EXPECT_EQ(LOWORD(Send(Hwnd(form.updown), UDM_GETPOS32)), 42);

  // The framework's shortcut value and the window's hot-key word encode the modifiers differently.
  // The assertion checks the translation: the key goes in the low byte and the HOTKEYF flags in
  // the high byte.
  form.hotkey.SetHotKey(0x8000 | 0x4000 | 'O');
  EXPECT_EQ(LOWORD(Send(Hwnd(form.hotkey), HKM_GETHOTKEY)), MAKEWORD('O', HOTKEYF_ALT | HOTKEYF_CONTROL));

  form.progress.SetPosition(37);
  EXPECT_EQ(Send(Hwnd(form.progress), PBM_GETPOS), 37);

  form.status.SetPanelText(1, "Ready");
  char panel[64] = {};
  Send(Hwnd(form.status), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(panel));
  EXPECT_STREQ(panel, "Ready");
}

TEST_F(Win32FrameworkTest, ListViewShowsTheRowsInTheFrameworksOrder) {
  DemoForm& form = ShowDemo();
  HWND list = Hwnd(form.list);
  // Reads one cell of the list window. iSubItem selects the column and wParam selects the row, so
  // the lambda checks what the window holds, not the framework's copy.
  auto cell = [&](int row, int column) {
    char text[128] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    Send(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  form.list.AddItem({"explorer.exe", {"12"}});
  form.list.AddItem({"nimbrel.exe", {"3"}});
  // Sorting is switched on after two rows are in, and the next AddItem must still land in sorted
  // order. After it the rows are csrss, explorer and nimbrel, so row 2's second column is
  // nimbrel's "3".
  form.list.SetSortType(SortType::Text);
  form.list.AddItem({"csrss.exe", {"7"}});
  ASSERT_EQ(Send(list, LVM_GETITEMCOUNT), 3);
  EXPECT_EQ(cell(0, 0), "csrss.exe");
  EXPECT_EQ(cell(1, 0), "explorer.exe");
  EXPECT_EQ(cell(2, 1), "3");
  form.list.SetSubItem(2, 1, "4");
  EXPECT_EQ(cell(2, 1), "4");

  std::vector<std::pair<int, bool>> events;
  form.list.OnSelectItem = [&](Component&, int item, bool selected) { events.emplace_back(item, selected); };
  // A selection made in the window (as a click makes it) reaches the framework.
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Setting the state through the window stands for a user's click. The framework must learn of it
  // from the window's change notification, not from its own call.
  Send(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(form.list.Selected(), 1);
  form.list.SetSelected(2);
  EXPECT_EQ(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  // The selection handler logs a change of row 1 from unselected to selected, then SetSelected(2)
  // deselects row 1 before selecting row 2. That gives three events in this order.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {2, true}}));

  int clicked = -1;
  form.list.OnColumnClick = [&](Component&, int column) { clicked = column; };
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 1;
  // The column-click notification is sent straight to the form, as the list would send it to its
  // parent. The framework routes it by hdr.hwndFrom, so idFrom is left zero.
  Send(Hwnd(form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(clicked, 1);

  form.list.DeleteItem(0);
  form.list.Clear();
  EXPECT_EQ(Send(list, LVM_GETITEMCOUNT), 0);
}

// Pixels of the list as it paints itself into a picture of ours, asking its form how to draw
// each row as it does on screen.
class ListPicture {
 public:
  // Makes a 32-bit DIB the size of the list's client area, selects it into a memory DC and has the
  // list print its client area, background included, into it. The negative height makes the bitmap
  // top-down, so row y of pixels starts at bits_[y * width_].
  explicit ListPicture(HWND list) : list_(list) {
    RECT client{};
    ::GetClientRect(list, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Keeps the DIB section's own pixel memory. GdiFlush after printing ensures that all GDI
    // drawing has reached this memory before Count reads it.
    bits_ = static_cast<const uint32_t*>(bits);
    dc_ = ::CreateCompatibleDC(nullptr);
    old_ = ::SelectObject(dc_, bitmap_);
    ::SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
  }
  // Puts the DC's original object back before deleting the DC and then the bitmap, because a
  // bitmap still selected into a DC is not deleted.
  ~ListPicture() {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
    ::DeleteObject(bitmap_);
  }
  ListPicture(const ListPicture&) = delete;
  ListPicture& operator=(const ListPicture&) = delete;
  // Pixels of the system colour `index` in a cell of row `row` (the whole row's height, the
  // column's span).
  int Count(int row, int column, int index) const {
    RECT cell{};
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    if (column == 0)
      cell.right = cell.left + static_cast<LONG>(::SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0));
    const COLORREF c = ::GetSysColor(index);
    // A 32-bit BI_RGB pixel read as a little-endian uint32 is 0x00RRGGBB, while a COLORREF is
    // 0x00BBGGRR, so the colour is rebuilt in pixel order. For example, RGB(109, 109, 109) gives
    // 0x6D6D6D, and the mask ignores the top byte.
    const uint32_t wanted = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    int n = 0;
    for (LONG y = std::max(cell.top, 0L); y < std::min(cell.bottom, static_cast<LONG>(height_)); ++y)
      for (LONG x = std::max(cell.left, 0L); x < std::min(cell.right, static_cast<LONG>(width_)); ++x)
        n += (bits_[y * width_ + x] & 0xFFFFFFu) == wanted;
    return n;
  }

 private:
  HWND list_;
  int width_ = 0, height_ = 0;
  HBITMAP bitmap_ = nullptr;
  const uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(Win32FrameworkTest, GreyedRowsAreDrawnInTheSystemsGreyText) {
  DemoForm& form = ShowDemo();
  HWND list = Hwnd(form.list);
  form.list.AddItem({"running.exe", {"12"}});
  // The second row is marked greyed when it is added. The assertion below needs the two system
  // colours to differ, or every count would prove nothing.
  form.list.AddItem({.caption = "switched.exe", .sub_items = {"34"}, .greyed = true});
  ASSERT_NE(::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_WINDOWTEXT));
  {
    ListPicture picture(list);
    // Each cell of each row is checked, so greying must cover the sub-item as well as the first
    // column, and the normal row must contain no grey text.
    for (int column : {0, 1}) {
      SCOPED_TRACE(column);
      EXPECT_GT(picture.Count(0, column, COLOR_WINDOWTEXT), 0);
      EXPECT_EQ(picture.Count(0, column, COLOR_GRAYTEXT), 0);
      EXPECT_GT(picture.Count(1, column, COLOR_GRAYTEXT), 0) << "the whole row is grey";
      EXPECT_EQ(picture.Count(1, column, COLOR_WINDOWTEXT), 0);
    }
  }

  // Changing the flag draws just that row again.
  RECT row0{}, row1{};
  // LVIR_BOUNDS in left asks LVM_GETITEMRECT for each row's full bounds, which are recorded before
  // the flags change.
  row0.left = row1.left = LVIR_BOUNDS;
  Send(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row0));
  Send(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row1));
  ::UpdateWindow(list);
  ::ValidateRect(list, nullptr);
  // UpdateWindow and ValidateRect above empty the pending update region, so the region read next
  // holds only what these two calls invalidated. It must lie within rows 0 and 1.
  form.list.SetItemGreyed(0, true);
  form.list.SetItemGreyed(1, false);
  RECT update{};
  ASSERT_TRUE(::GetUpdateRect(list, &update, FALSE));
  EXPECT_GE(update.top, row0.top);
  EXPECT_LE(update.bottom, row1.bottom) << "no row beneath them is drawn again";
  // A fresh picture after the change: row 0 is now grey in column 1, and row 1 is back to window
  // text with no grey in column 0.
  ListPicture picture(list);
  EXPECT_GT(picture.Count(0, 1, COLOR_GRAYTEXT), 0);
  EXPECT_GT(picture.Count(1, 1, COLOR_WINDOWTEXT), 0);
  EXPECT_EQ(picture.Count(1, 0, COLOR_GRAYTEXT), 0);
}

TEST_F(Win32FrameworkTest, InputToTheRealWindowsRunsTheFrameworksHandlers) {
  DemoForm& form = ShowDemo();
  int check_clicks = 0, button_clicks = 0, label_clicks = 0, track_changes = 0, combo_changes = 0;
  form.check.OnClick = [&](Component&) { ++check_clicks; };
  form.button.OnClick = [&](Component&) { ++button_clicks; };
  form.hover.OnClick = [&](Component&) { ++label_clicks; };
  form.track.OnChange = [&](Component&) { ++track_changes; };
  form.combo.OnChange = [&](Component&) { ++combo_changes; };

  // BM_CLICK makes the button act as if clicked, so both the framework's checked state and its
  // OnClick count must follow the window.
  Send(Hwnd(form.check), BM_CLICK);
  EXPECT_TRUE(form.check.Checked());
  EXPECT_EQ(check_clicks, 1);
  EXPECT_EQ(Send(Hwnd(form.check), BM_GETCHECK), BST_CHECKED);

  Send(Hwnd(form.radio2), BM_CLICK);
  EXPECT_TRUE(form.radio2.Checked());
  EXPECT_EQ(Send(Hwnd(form.radio2), BM_GETCHECK), BST_CHECKED);
  Send(Hwnd(form.radio1), BM_CLICK);
  EXPECT_EQ(Send(Hwnd(form.radio2), BM_GETCHECK), BST_UNCHECKED);

  Send(Hwnd(form.button), BM_CLICK);
  EXPECT_EQ(button_clicks, 1);
  // A control the user cannot reach stays as it is.
  form.check.SetEnabled(false);
  // BN_CLICKED is sent to the form by hand for the now-disabled check box. The click count stays
  // at 1, so the framework ignores notifications from a disabled control.
  Send(Hwnd(form), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Hwnd(form.check)), BN_CLICKED),
       reinterpret_cast<LPARAM>(Hwnd(form.check)));
  EXPECT_EQ(check_clicks, 1);

  // The transparent overlay lies above the caption it covers and takes the click.
  POINT pt{40, 100};
  ::ClientToScreen(Hwnd(form), &pt);
  // WindowFromPoint finds the topmost child at form point (40, 100). The overlay being found there
  // shows it is above the caption in z-order.
  HWND under = ::WindowFromPoint(pt);
  EXPECT_EQ(under, Hwnd(form.hover));
  Send(Hwnd(form.hover), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Send(Hwnd(form.hover), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(label_clicks, 1);

  // Hover: enter once, leave when the system reports it; the hand over a link.
  int enters = 0, leaves = 0;
  form.hover.OnMouseEnter = [&](Component&) { ++enters; };
  form.hover.OnMouseLeave = [&](Component&) { ++leaves; };
  // Two moves inside the overlay must raise OnMouseEnter once. The leave handler runs only on
  // WM_MOUSELEAVE, which the system sends once hover tracking ends.
  Send(Hwnd(form.hover), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  Send(Hwnd(form.hover), WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
  EXPECT_EQ(enters, 1);
  Send(Hwnd(form.hover), WM_MOUSELEAVE);
  EXPECT_EQ(leaves, 1);
  form.hover.SetCursor(Cursor::HandPoint);
  // A true return from WM_SETCURSOR means the framework set the cursor itself, rather than leaving
  // it to the default handling.
  EXPECT_TRUE(Send(Hwnd(form.hover), WM_SETCURSOR, reinterpret_cast<WPARAM>(Hwnd(form.hover)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));

  form.track.SetMax(100);
  // The slider starts at position 0. After the range is set to 0..100, one right-arrow key steps
  // it to 1 and raises OnChange once.
  Send(Hwnd(form.track), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(form.track.Position(), 1);
  EXPECT_EQ(track_changes, 1);

  Send(Hwnd(form.combo), CB_SETCURSEL, 2);
  // The selection is changed through the window, and the change notification is sent to the form
  // as the combo box would report a user's choice. The framework then reads index 2 from the
  // window.
  Send(Hwnd(form), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Hwnd(form.combo)), CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(Hwnd(form.combo)));
  EXPECT_EQ(form.combo.ItemIndex(), 2);
  EXPECT_EQ(combo_changes, 1);
}

TEST_F(Win32FrameworkTest, TypingGoesThroughTheKeyFilterAndTheArrowsStepTheNumber) {
  DemoForm& form = ShowDemo();
  HWND edit = Hwnd(form.edit);
  // The filter keeps digits and backspace (8) and sets any other key to 0, which drops it. Typing
  // "1x2" therefore leaves "12" both in the framework and in the window.
  form.edit.OnKeyPress = [](Component&, char& key) {
    if ((key < '0' || key > '9') && key != 8) key = 0;
  };
  form.edit.SetText("");
  for (char c : std::string("1x2")) Send(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
  EXPECT_EQ(form.edit.Text(), "12");
  EXPECT_EQ(Text(edit), "12");
  Send(edit, WM_CHAR, 8, 0);
  EXPECT_EQ(Text(edit), "1");
  // Text the window gets by other means (paste) is adopted.
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("33"));
  // WM_SETTEXT stands for text arriving another way. Sending EN_CHANGE to the form makes the
  // framework re-read the window's text, so Text() becomes "33".
  Send(Hwnd(form), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(edit), EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(form.edit.Text(), "33");

  NMUPDOWN up{};
  up.hdr.hwndFrom = Hwnd(form.updown);
  up.hdr.code = UDN_DELTAPOS;
  up.iPos = 33;
  up.iDelta = 1;
  // The up-down's change request is sent to the form. A true result means the framework handled
  // the step itself, so the edit shows 33 + 1 = 34. Two steps of -1 then bring it to 32.
  EXPECT_TRUE(Send(Hwnd(form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&up)));
  EXPECT_EQ(Text(edit), "34");
  up.iDelta = -1;
  Send(Hwnd(form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&up));
  Send(Hwnd(form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&up));
  EXPECT_EQ(Text(edit), "32");

  int changes = 0;
  form.hotkey.OnChange = [&](Component&) { ++changes; };
  Send(Hwnd(form.hotkey), HKM_SETHOTKEY, MAKEWORD('M', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
  Send(Hwnd(form), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Hwnd(form.hotkey)), EN_CHANGE),
       reinterpret_cast<LPARAM>(Hwnd(form.hotkey)));
  // After the hot-key notification the framework reads the key back from the window and converts
  // the modifier flags into its own shortcut bits. OnChange runs once.
  EXPECT_EQ(form.hotkey.HotKey(), 0x2000 | 0x4000 | 'M');
  EXPECT_EQ(changes, 1);
}

TEST_F(Win32FrameworkTest, PicturesArePaintedBeneathSeeThroughTexts) {
  DemoForm& form = ShowDemo();
  ::RedrawWindow(Hwnd(form), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = ::GetDC(Hwnd(form));
  // Background, the bar image under the label's free space, the gauge's two parts.
  EXPECT_EQ(::GetPixel(dc, 200, 420), RGB(40, 70, 140));
  EXPECT_EQ(::GetPixel(dc, 95, 90), RGB(250, 200, 60));
  EXPECT_EQ(::GetPixel(dc, 10, 275), RGB(0, 200, 0));
  EXPECT_EQ(::GetPixel(dc, 80, 275), RGB(0, 0, 0));
  ::ReleaseDC(Hwnd(form), dc);
  // Inside the label's own window, the part without text shows the bar beneath.
  HDC label = ::GetDC(Hwnd(form.title));
  // Pixel (79, 1) is read in the label's own window, past the end of its text. It must show the
  // bar colour painted on the form, which proves the label draws its parent's picture as its
  // background.
  EXPECT_EQ(::GetPixel(label, 79, 1), RGB(250, 200, 60));
  ::ReleaseDC(Hwnd(form.title), label);

  // At 100% the gauge's right part turns to the filled colour. UpdateWindow repaints the
  // invalidated area before the pixel is read.
  form.gauge.SetProgress(100);
  ::UpdateWindow(Hwnd(form));
  dc = ::GetDC(Hwnd(form));
  EXPECT_EQ(::GetPixel(dc, 80, 275), RGB(0, 200, 0));
  ::ReleaseDC(Hwnd(form), dc);

  int clicks = 0;
  form.gauge.OnClick = [&](Component&) { ++clicks; };
  // The gauge has no window, so the mouse messages go to the form at a point inside the gauge. The
  // form must pass the click on to the painted control under the point.
  Send(Hwnd(form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 275));
  Send(Hwnd(form), WM_LBUTTONUP, 0, MAKELPARAM(20, 275));
  EXPECT_EQ(clicks, 1);
}

class PagedForm : public Form {
 public:
  // A 300 x 200 client area whose right 200 x 200 is a notebook. Controls on the pages are placed
  // relative to the page, so Image1 at (10, 40) covers form pixels 110..129 by 40..59.
  PagedForm() : Form({.name = "PagedForm", .caption = "Pages", .client_width = 300, .client_height = 200}) {
    zone.SetColor(Rgb(137, 172, 222));
    picture.SetPicture(Bitmap(20, 20, Rgb(255, 0, 0)));
  }
  Notebook zone{*this, {"PageZone", {100, 0, 200, 200}}, {"MemoryInfo", "Options"}};
  Label first{zone.Page(0), {"Label1", {10, 10, 100, 13}, "First page"}};
  Image picture{zone.Page(0), {"Image1", {10, 40, 20, 20}}};
  Label second{zone.Page(1), {"Label2", {10, 10, 100, 13}, "Second page"}};
};

TEST_F(Win32FrameworkTest, NotebookPagesShowTheirControlsOnlyWhileActive) {
  PagedForm& form = app_->CreateForm<PagedForm>();
  form.Show();
  app_->ProcessMessages();
  // Each read repaints the form at once, so the pixel reflects the current page and picture.
  auto pixel = [&](int x, int y) {
    ::RedrawWindow(Hwnd(form), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(Hwnd(form));
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(Hwnd(form), dc);
    return c;
  };
  EXPECT_TRUE(::IsWindowVisible(Hwnd(form.first)));
  // Only the active page's controls get windows. Label2 has no window until its page is first
  // shown.
  EXPECT_EQ(Hwnd(form.second), nullptr) << "a page behind gets its windows when it first shows";
  EXPECT_EQ(pixel(115, 45), RGB(255, 0, 0));
  EXPECT_EQ(pixel(150, 150), RGB(137, 172, 222));

  form.zone.SetActivePage("Options");
  EXPECT_FALSE(::IsWindowVisible(Hwnd(form.first)));
  EXPECT_TRUE(::IsWindowVisible(Hwnd(form.second)));
  // Children sit on the form itself, at their place inside the page.
  RECT r;
  ::GetWindowRect(Hwnd(form.second), &r);
  ::MapWindowPoints(nullptr, Hwnd(form), reinterpret_cast<POINT*>(&r), 2);
  // Label2 sits at 10 inside a page that starts at 100, so its window is at 110 in the form's
  // client coordinates. The window's parent is the form, not a page window.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(pixel(115, 45), RGB(137, 172, 222));

  // Drawing on a picture shows after Invalidate.
  form.zone.SetPageIndex(0);
  // Drawing into the picture changes only its bitmap. The image shows the new colour after
  // Invalidate and the repaint in pixel().
  form.picture.Picture().FillRect(0, 0, 20, 20, Rgb(0, 0, 255));
  form.picture.Invalidate();
  EXPECT_EQ(pixel(115, 45), RGB(0, 0, 255));
}

TEST_F(Win32FrameworkTest, AThemedChildGetsTheFormsPictureForItsOwnRectangle) {
  PagedForm& form = app_->CreateForm<PagedForm>();
  form.Show();
  app_->ProcessMessages();
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // A 40 x 40 bitmap filled black, so any pixel the form does not paint stays black and shows
  // where painting stopped.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECT whole{0, 0, 40, 40};
  ::FillRect(dc, &whole, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  // As DrawThemeParentBackground asks: a child's DC moved to the form's coordinates (the
  // form's point (105, 35) at the child's corner) and clipped to the child's 30 x 30.
  ::SetViewportOrgEx(dc, -105, -35, nullptr);
  HRGN clip = ::CreateRectRgn(0, 0, 30, 30);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  ::SendMessageW(Hwnd(form), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ::SelectClipRgn(dc, nullptr);
  ::SetViewportOrgEx(dc, 0, 0, nullptr);
  // DC (10, 10) is form (115, 45), inside the image at 110..129 by 40..59. DC (25, 25) is form
  // (130, 60), just past the image, so it shows the page colour. DC (35, 35) lies outside the
  // clip.
  EXPECT_EQ(::GetPixel(dc, 10, 10), RGB(255, 0, 0)) << "the picture at the form's (115, 45)";
  EXPECT_EQ(::GetPixel(dc, 25, 25), RGB(137, 172, 222)) << "the page beside it";
  EXPECT_EQ(::GetPixel(dc, 35, 35), RGB(0, 0, 0)) << "outside the child: left alone";
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

TEST_F(Win32FrameworkTest, TimersFireThroughTheMessageLoop) {
  ShowDemo();
  int ticks = 0;
  Timer timer(app_.get(), "Timer1", 20);
  timer.OnTimer = [&](Component&) {
    // The third tick stops the loop from inside the handler, so RunFor returns true well before
    // its 5000 ms guard.
    if (++ticks == 3) app_->Terminate();
  };
  EXPECT_TRUE(RunFor(5000));
  EXPECT_EQ(ticks, 3);

  // A stopped timer stays quiet.
  timer.SetEnabled(false);
  const DWORD start = ::GetTickCount();
  // Pumps messages for 150 ms, about seven 20 ms periods, with the timer disabled. Unsigned
  // subtraction keeps the elapsed time right even if the tick count wraps.
  while (::GetTickCount() - start < 150) {
    app_->ProcessMessages();
    ::Sleep(10);
  }
  EXPECT_EQ(ticks, 3);
}

// Posts IDOK to every window of the thread whose class is the system dialog class, which a message
// box uses. TRUE keeps the enumeration going over all of the thread's windows.
BOOL CALLBACK PressOkOfBox(HWND hwnd, LPARAM) {
  wchar_t cls[16] = {};
  if (::GetClassNameW(hwnd, cls, 16) > 0 && ::lstrcmpW(cls, L"#32770") == 0)
    ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// The headless backend runs timers and posted closures inside a message box, as Windows'
// own loop of the box does here.
TEST_F(Win32FrameworkTest, TimersAndPostedClosuresRunUnderAMessageBox) {
  ShowDemo();
  bool posted_ran = false;
  int ticks = 0;
  Timer answer(app_.get(), "answer", 50);
  answer.OnTimer = [&](Component&) {
    // The first tick returns early. The box is answered on the second tick, which shows that
    // timers keep firing while the box's modal loop runs.
    if (++ticks < 2) return;
    // The box is a dialog of this thread: the user presses its OK.
    ::EnumThreadWindows(::GetCurrentThreadId(), PressOkOfBox, 0);
  };
  CurrentBackend().Post([&] { posted_ran = true; });
  // The closure is posted before the box opens, and no messages are pumped after ShowError
  // returns. Its flag must therefore have been set by a loop that ran no later than the box.
  app_->ShowError("Invalid data type");  // returns once answered
  EXPECT_GE(ticks, 2);
  EXPECT_TRUE(posted_ran);
}

class Worker : public Thread {
 public:
  // Stores the UI thread's id so that each synchronized call can check which thread it runs on.
  // Both counters are atomic because the worker thread and the UI thread both touch them.
  explicit Worker(DWORD ui_thread) : ui_thread_(ui_thread) {}
  std::atomic<int> synchronized_on_ui{0};

 protected:
  // Synchronize runs each closure on the UI thread, which must be pumping messages, and the UI
  // thread counts the calls. The closing Post queues a closure for the UI thread to run later.
  void Execute() override {
    for (int i = 0; i < 5; ++i)
      Synchronize([&] {
        if (::GetCurrentThreadId() == ui_thread_) ++synchronized_on_ui;
      });
    CurrentBackend().Post([this] { posted_ran = true; });
  }

 public:
  std::atomic<bool> posted_ran{false};

 private:
  DWORD ui_thread_;
};

TEST_F(Win32FrameworkTest, WorkerHandsOverToTheUiThreadThroughTheMessageQueue) {
  ShowDemo();
  const DWORD ui = ::GetCurrentThreadId();
  DWORD terminate_thread = 0;
  Worker worker(ui);
  worker.OnTerminate = [&](Thread&) {
    terminate_thread = ::GetCurrentThreadId();
    app_->Terminate();
  };
  ASSERT_TRUE(worker.Start());
  // RunFor pumps the UI queue that Synchronize and the termination handler need. The handler
  // records its thread and ends the loop. The handler also runs on the UI thread.
  EXPECT_TRUE(RunFor(5000));
  EXPECT_EQ(worker.synchronized_on_ui.load(), 5);
  EXPECT_EQ(terminate_thread, ui);
  EXPECT_TRUE(worker.Finished());
  // The closure the worker posted last may still be queued after the loop ends, so one more pump
  // runs it before its flag is checked.
  app_->ProcessMessages();
  EXPECT_TRUE(worker.posted_ran.load());
}

TEST_F(Win32FrameworkTest, CloseBoxAsksTheFormFirst) {
  DemoForm& form = ShowDemo();
  bool allow = false;
  int closes = 0;
  // Clearing can_close in the query vetoes the close: the window stays, OnClose does not run and
  // the application keeps running. Once closing is allowed, OnClose runs once and the application
  // terminates.
  form.OnCloseQuery = [&](Component&, bool& can_close) { can_close = allow; };
  form.OnClose = [&](Component&) { ++closes; };
  Send(Hwnd(form), WM_CLOSE);
  EXPECT_TRUE(::IsWindow(Hwnd(form)));
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(app_->Terminated());
  allow = true;
  Send(Hwnd(form), WM_CLOSE);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(app_->Terminated());
}

TEST_F(Win32FrameworkTest, MinimizeGoesToTheTrayOrTheTaskbar) {
  DemoForm& form = ShowDemo();
  Send(Hwnd(form), WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(::IsIconic(Hwnd(form)));
  EXPECT_TRUE(app_->Minimized());
  Send(Hwnd(form), WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(::IsIconic(Hwnd(form)));
  EXPECT_FALSE(app_->Minimized());

  // Once the tray icon minimizes to the tray, the minimize command raises OnMinimizeToTray and
  // hides the form instead of making it iconic. Show brings it back.
  TrayIcon tray(&form, "TrayIcon");
  tray.SetMinimizeToTray(true);
  int to_tray = 0;
  tray.OnMinimizeToTray = [&](Component&) { ++to_tray; };
  Send(Hwnd(form), WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_EQ(to_tray, 1);
  EXPECT_FALSE(::IsWindowVisible(Hwnd(form)));
  form.Show();
  EXPECT_TRUE(::IsWindowVisible(Hwnd(form)));
}

TEST_F(Win32FrameworkTest, HotKeysAreRegisteredOnTheApplicationWindowAndDelivered) {
  ShowDemo();
  HotKeyManager manager(app_.get(), "HotKeyManager1");
  ShortCut pressed = 0;
  manager.OnHotKeyPressed = [&](Component&, ShortCut shortcut, int) { pressed = shortcut; };
  const ShortCut shortcut = kScCtrl | kScAlt | kScShift | 0x7B;  // an unlikely F12 combination
  // The returned atom is the id the hot key is registered under. A zero means registration failed,
  // so the rest of the test would mean nothing.
  const uint16_t atom = manager.AddHotKey(shortcut);
  ASSERT_NE(atom, 0);
  // What the system sends when the keys are pressed.
  ::PostMessageA(reinterpret_cast<HWND>(ApplicationWindow()), WM_HOTKEY, atom,
                 MAKELPARAM(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 0x7B));
  app_->ProcessMessages();
  EXPECT_EQ(pressed, shortcut);
  EXPECT_TRUE(manager.RemoveHotKey(shortcut));
}

TEST_F(Win32FrameworkTest, TabMovesFocusInCreationOrder) {
  DemoForm& form = ShowDemo();
  // Of a group of radio buttons only the checked one is a stop, as in dialogs.
  form.radio1.SetChecked(true);
  // Focuses the control, queues a Tab key for it and pumps the queue. The focus afterwards is the
  // stop the framework's tab handling chose.
  auto tab_from = [&](const Control& control) {
    ::SetFocus(Hwnd(control));
    ::PostMessageA(Hwnd(control), WM_KEYDOWN, VK_TAB, 0);
    app_->ProcessMessages();
    return ::GetFocus();
  };
  EXPECT_EQ(tab_from(form.check), Hwnd(form.radio1));
  EXPECT_EQ(tab_from(form.radio1), Hwnd(form.button));
  form.button.SetEnabled(false);
  // With the button disabled, the next stop after radio1 skips it and lands on the edit.
  EXPECT_EQ(tab_from(form.radio1), Hwnd(form.edit));
  EXPECT_EQ(tab_from(form.list), Hwnd(form.check));  // round to the first
}

TEST_F(Win32FrameworkTest, NotificationAreaMessagesReachTheTrayIcon) {
  DemoForm& form = ShowDemo();
  TrayIcon tray(&form, "TrayIcon");
  PopupMenu menu(&form, "TrayMenu");
  MenuItem optimize(menu, "Optimizenow1", "Optimize now!");
  MenuItem separator(menu, "N4", "-");
  MenuItem show(menu, "Show1", "Show program");
  show.SetDefault(true);
  tray.SetPopupMenu(&menu);
  int shows = 0, optimizes = 0, balloon_clicks = 0;
  show.OnClick = [&](Component&) { ++shows; };
  optimize.OnClick = [&](Component&) { ++optimizes; };
  tray.OnBalloonHintClick = [&](Component&) { ++balloon_clicks; };
  HWND app_window = reinterpret_cast<HWND>(ApplicationWindow());
  constexpr UINT kTrayMessage = WM_APP + 4;
  // Tray callbacks arrive on the application window with the icon id (1) in wParam and the mouse
  // or balloon event in lParam. A double click runs the menu's default item, Show program.
  Send(app_window, kTrayMessage, 1, WM_LBUTTONDBLCLK);
  EXPECT_EQ(shows, 1);
  Send(app_window, kTrayMessage, 1, WM_USER + 5);  // NIN_BALLOONUSERCLICK
  EXPECT_EQ(balloon_clicks, 1);

  // The right button opens the menu; the first item is chosen by keyboard.
  Timer chooser(app_.get(), "chooser", 100);
  // The tray menu runs a modal loop inside the Send below. This timer fires inside that loop,
  // disables itself so it acts once, and posts Down and Enter to the system menu window. Down
  // highlights the first item, Optimize now, and Enter chooses it.
  chooser.OnTimer = [&](Component&) {
    chooser.SetEnabled(false);
    HWND popup = ::FindWindowA("#32768", nullptr);
    ASSERT_NE(popup, nullptr);
    ::PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  };
  Send(app_window, kTrayMessage, 1, WM_RBUTTONUP);
  // The Send returns only after the menu has closed and the chosen item's handler has run. Show's
  // count is unchanged, so only one item ran.
  EXPECT_EQ(optimizes, 1);
  EXPECT_EQ(shows, 1);
}

// A pop-up menu's items carry the pictures of its image list as 32-bit bitmaps with
// premultiplied alpha; an item without a picture (none given, an index the list lacks, an
// empty picture) is text alone; the bitmaps go with the menu.
TEST_F(Win32FrameworkTest, MenuItemsCarryTheirPicturesWhileTheMenuIsOpen) {
  DemoForm& form = ShowDemo();
  ImageList images(&form, "ImageList6");
  Bitmap folder(16, 16, Rgb(240, 200, 40));
  // Making pixel (0, 0) transparent gives a corner that must come out as 0 with premultiplied
  // alpha.
  folder.SetOpaque(0, 0, false);
  images.Add(std::move(folder));
  images.Add(Bitmap());  // a picture GDI cannot make
  PopupMenu menu(&form, "StartupPopup");
  menu.SetImages(&images);
  MenuItem open(menu, "Openfolderlocation1", "Open file location");
  MenuItem separator(menu, "N25", "-");
  MenuItem plain(menu, "Plain1", "Plain");
  MenuItem beyond(menu, "Beyond1", "Beyond the list");
  MenuItem empty(menu, "Empty1", "Empty picture");
  MenuItem disabled(menu, "Disabled1", "Disabled");
  open.SetImageIndex(0);
  open.SetDefault(true);
  beyond.SetImageIndex(7);
  empty.SetImageIndex(1);
  disabled.SetImageIndex(0);
  disabled.SetEnabled(false);

  // The reader timer fires inside the menu's modal loop and records each item's bitmap handle,
  // plus the first item's bitmap format and two corner pixels. It then closes the menu with
  // Escape.
  std::vector<HBITMAP> shown;
  BITMAP format{};
  std::vector<uint32_t> corners;  // the top left pixel, then the bottom right one
  Timer reader(app_.get(), "reader", 100);
  reader.OnTimer = [&](Component&) {
    reader.SetEnabled(false);
    HWND popup = ::FindWindowW(L"#32768", nullptr);
    ASSERT_NE(popup, nullptr);
    auto handle = reinterpret_cast<HMENU>(Send(popup, MN_GETHMENU));
    for (int i = 0; i < ::GetMenuItemCount(handle); ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_BITMAP;
      ::GetMenuItemInfoW(handle, static_cast<UINT>(i), TRUE, &info);
      shown.push_back(info.hbmpItem);
    }
    if (!shown.empty() && shown[0] != nullptr && ::GetObjectW(shown[0], sizeof(format), &format) != 0 &&
        format.bmBits != nullptr) {
      const auto* bits = static_cast<const uint32_t*>(format.bmBits);  // bottom row first
      // The DIB is stored bottom-up, so the first pixel of row bmHeight - 1 is the top-left corner
      // and index bmWidth - 1 is the bottom-right corner.
      corners = {bits[(format.bmHeight - 1) * format.bmWidth], bits[format.bmWidth - 1]};
    }
    ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  menu.Popup(100, 100);

  // Six items, the separator included, in order: open, separator, plain, beyond (index 7 is past
  // the two-image list), empty picture, disabled. Only the first and last have bitmaps.
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[1], nullptr);
  EXPECT_EQ(shown[2], nullptr);
  EXPECT_EQ(shown[3], nullptr);
  EXPECT_EQ(shown[4], nullptr);
  EXPECT_NE(shown[5], nullptr) << "a disabled item keeps its picture";
  EXPECT_EQ(format.bmBitsPixel, 32);
  EXPECT_EQ(format.bmWidth, 16);
  // The bottom-right pixel is Rgb(240, 200, 40) at full alpha, which reads as 0xFFF0C828 in BGRA
  // memory. The transparent corner premultiplies to 0.
  EXPECT_EQ(corners, (std::vector<uint32_t>{0u, 0xFFF0C828u})) << "transparent, then opaque yellow";
  // After Popup returns, every bitmap seen while the menu was open must be gone. GetObjectType
  // returns 0 for a handle that no longer names a GDI object.
  for (HBITMAP bitmap : shown) {
    if (bitmap != nullptr) {
      EXPECT_EQ(::GetObjectType(bitmap), 0u) << "deleted when the menu closed";
    }
  }
}

TEST_F(Win32FrameworkTest, TheIconComesBackWhenTheShellRestarts) {
  DemoForm& form = ShowDemo();
  TrayIcon tray(&form, "TrayIcon");
  HWND app_window = reinterpret_cast<HWND>(ApplicationWindow());
  // NIM_MODIFY with no flags changes nothing. It succeeds only if icon 1 of the application window
  // is in the notification area, so it serves as a test for the icon's presence.
  auto icon_exists = [&] {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = app_window;
    data.uID = 1;
    return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
  };
  if (!icon_exists()) GTEST_SKIP() << "no notification area on this desktop";

  // A restarted shell has forgotten every icon, then tells the top-level windows.
  NOTIFYICONDATAA gone{};
  gone.cbSize = NOTIFYICONDATAA_V2_SIZE;
  gone.hWnd = app_window;
  gone.uID = 1;
  // Deleting the icon directly stands for the shell forgetting it. The registered TaskbarCreated
  // message sent next stands for the shell telling windows it has restarted, and the framework
  // must add the icon again.
  ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &gone));
  ASSERT_FALSE(icon_exists());
  Send(app_window, ::RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_TRUE(icon_exists());

  // Hidden by the program: the restart leaves it hidden.
  tray.SetIconVisible(false);
  Send(app_window, ::RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_FALSE(icon_exists());
}

}  // namespace
}  // namespace nimbrel::fw
