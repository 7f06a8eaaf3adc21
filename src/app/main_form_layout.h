/*
 * Holds the main window's design as constant data, with nothing run: the form's frame, one Layout
 * per control (its name, its rectangle and, for some, a design caption), the page names with their
 * indexes, the interval chooser's items, the tray menu and a few start values. Each window member
 * takes one of these at construction and reads the rectangle against the parent it is built on. A
 * rectangle here therefore only places a control correctly under the parent that member gives it.
 */
#pragma once
// Design of the main window: positions, sizes and design captions (the English texts,
// so the translator's first pass changes nothing). Page controls are relative to their
// notebook page, group-box contents to their group box.
#include <array>
#include <string_view>

#include "framework/control.h"
#include "framework/form.h"
#include "framework/shortcut.h"
#include "resources/version.h"

namespace nimbrel::app::layout {

using fw::Layout;

// The client size, 360 by 460, equals iBackground's rectangle, so the background fills the whole
// client area; changing one means changing the other.
inline constexpr fw::FormDesign kMainForm{.name = "MainForm",
                                          .caption = "Nimbrel",
                                          .client_width = 360,
                                          .client_height = 460,
                                          .position = fw::FormPosition::ScreenCenter,
                                          .minimize_box = true,
                                          .maximize_box = false};

// Frame
inline constexpr Layout iBackground{"iBackground", {0, 0, 360, 460}};
// iSelector and iSelected both start on the first menu row, which spans y 87 to 113 between the
// first two separators.
inline constexpr Layout iSelector{"iSelector", {0, 87, 98, 26}};
inline constexpr Layout iSelected{"iSelected", {0, 87, 98, 26}};
// The separators step by 28 pixels: 85, 113, 141, 169, then Image1 at 197 and Image2 at 225. These
// six lines frame the five menu rows.
inline constexpr Layout iSeparator1{"iSeparator1", {0, 85, 98, 2}};
inline constexpr Layout iSeparator2{"iSeparator2", {0, 113, 98, 2}};
inline constexpr Layout iSeparator3{"iSeparator3", {0, 141, 98, 2}};
inline constexpr Layout iSeparator4{"iSeparator4", {0, 169, 98, 2}};
inline constexpr Layout Image1{"Image1", {0, 197, 98, 2}};
inline constexpr Layout Image2{"Image2", {0, 225, 98, 2}};
// Row n's caption sits at y 93 + 28n, 8 pixels below its separator. The captions come in the same
// order as kPageNames, so oOption3 "Schedule" lies on the row of page index 2.
inline constexpr Layout oOption1{"oOption1", {8, 93, 81, 13}, "Memory info"};
inline constexpr Layout oOption2{"oOption2", {8, 121, 81, 13}, "Optimize now"};
inline constexpr Layout oOption3{"oOption3", {8, 149, 81, 13}, "Schedule"};
inline constexpr Layout oOption4{"oOption4", {8, 177, 81, 13}, "Options"};
inline constexpr Layout oOption5{"oOption5", {8, 205, 81, 13}, "About"};
// Each hMenu area fills the gap between two separators. hMenu1 runs from 88 to 88 + 25 = 113, and
// hMenu2 from 115 to 141. The rest follow the same 28-pixel step.
inline constexpr Layout hMenu1{"hMenu1", {0, 88, 98, 25}};
inline constexpr Layout hMenu2{"hMenu2", {0, 115, 98, 26}};
inline constexpr Layout hMenu3{"hMenu3", {0, 143, 98, 26}};
inline constexpr Layout hMenu4{"hMenu4", {0, 171, 98, 26}};
inline constexpr Layout hMenu5{"hMenu5", {0, 199, 98, 26}};
// Each usage group is a 13-pixel label with a 3-pixel gauge 17 pixels below its top. The groups
// repeat every 29 pixels: 256, 285, 314.
inline constexpr Layout lCPUUsage{"lCPUUsage", {8, 256, 90, 13}, "CPU usage:"};
inline constexpr Layout uCPU1{"uCPU1", {8, 273, 82, 3}};
inline constexpr Layout lRAMUsage{"lRAMUsage", {8, 285, 90, 13}, "RAM usage:"};
inline constexpr Layout uRAM1{"uRAM1", {8, 302, 82, 3}};
inline constexpr Layout lPageUsage{"lPageUsage", {8, 314, 90, 13}, "Page file usage:"};
inline constexpr Layout uPAG1{"uPAG1", {8, 331, 82, 3}};
// The lower separators keep the 28-pixel step (358, 386, 414). Label14 and Label15 fill the rows
// between them, 360 to 386 and 388 to 414, much as the hMenu areas do above.
inline constexpr Layout Image4{"Image4", {0, 358, 98, 2}};
inline constexpr Layout Image5{"Image5", {0, 386, 98, 2}};
inline constexpr Layout Image3{"Image3", {0, 414, 98, 2}};
inline constexpr Layout Label12{"Label12", {8, 366, 81, 13}, "Processes"};
inline constexpr Layout Label13{"Label13", {8, 394, 81, 13}, "Startup"};
inline constexpr Layout Label14{"Label14", {0, 360, 98, 26}};
inline constexpr Layout Label15{"Label15", {0, 388, 98, 26}};
inline constexpr Layout Image7{"Image7", {34, 426, 24, 24}};
// The caption is built by joining adjacent string literals, so NIMBREL_VERSION must expand to a
// string literal; Label8 relies on the same rule.
inline constexpr Layout Label1{"Label1", {304, 48, 54, 12}, "version " NIMBREL_VERSION};

// The notebook ends exactly at the client's right and bottom edges: 103 + 257 = 360 and 65 + 395 =
// 460.
inline constexpr Layout PageZone{"PageZone", {103, 65, 257, 395}};
// The array's order is the page order. Each Page value below is an index into it, so a new page
// needs an entry here, an enumerator and a larger array size.
inline constexpr std::array<std::string_view, 5> kPageNames{"MemoryInfo", "Defragment", "Schedule", "Options",
                                                            "About"};
// The enumerators are unscoped, so PageZone.Page(kSchedule) takes them as plain integers with no
// cast.
enum Page { kMemoryInfo = 0, kDefragment = 1, kSchedule = 2, kOptions = 3, kAbout = 4 };

// Page "MemoryInfo"
inline constexpr Layout Scope{"Scope", {9, 9, 237, 70}};
// The three 3-pixel columns at x 233, 237 and 241 lie inside Scope's right edge (9 + 237 = 246),
// and the last one ends at 244.
inline constexpr Layout uCPU2{"uCPU2", {233, 11, 3, 19}};
inline constexpr Layout uRAM2{"uRAM2", {237, 11, 3, 19}};
inline constexpr Layout uPAG2{"uPAG2", {241, 11, 3, 19}};
// The three group boxes stack with 6-pixel gaps: 88 + 70 = 158, so the next starts at 164; 164 +
// 70 = 234, so the next starts at 240.
inline constexpr Layout RAMGroupBox{"RAMGroupBox", {9, 88, 237, 70}, "Physical memory"};
// Each row pairs a caption at x 14 with a value label at x 96, and the rows are 16 pixels apart.
// The value labels start as "-".
inline constexpr Layout RTotal{"RTotal", {14, 18, 60, 13}, "Total:"};
inline constexpr Layout RAMTotal{"RAMTotal", {96, 18, 130, 13}, "-"};
inline constexpr Layout RFree{"RFree", {14, 34, 60, 13}, "Free:"};
inline constexpr Layout RAMFree{"RAMFree", {96, 34, 130, 13}, "-"};
inline constexpr Layout RUsed{"RUsed", {14, 50, 60, 13}, "Used:"};
inline constexpr Layout RAMUsed{"RAMUsed", {96, 50, 130, 13}, "-"};
inline constexpr Layout PageGroupBox{"PageGroupBox", {9, 164, 237, 70}, "Page file memory"};
inline constexpr Layout PTotal{"PTotal", {14, 18, 60, 13}, "Total:"};
inline constexpr Layout PagTotal{"PagTotal", {96, 18, 130, 13}, "-"};
inline constexpr Layout PFree{"PFree", {14, 34, 60, 13}, "Free:"};
inline constexpr Layout PagFree{"PagFree", {96, 34, 130, 13}, "-"};
inline constexpr Layout PUsed{"PUsed", {14, 50, 60, 13}, "Used:"};
inline constexpr Layout PagUsed{"PagUsed", {96, 50, 130, 13}, "-"};
inline constexpr Layout ClipGroupBox{"ClipGroupBox", {9, 240, 237, 78}, "Clipboard contents"};
inline constexpr Layout CUsed{"CUsed", {14, 20, 60, 13}, "Used:"};
inline constexpr Layout CliUsed{"CliUsed", {96, 20, 130, 13}, "-"};
// The button must fit inside ClipGroupBox, and it does: 142 + 85 = 227 is within 237, and 42 + 25
// = 67 is within 78.
inline constexpr Layout BitBtn1{"BitBtn1", {142, 42, 85, 25}, "Empty"};
inline constexpr Layout BitBtn2{"BitBtn2", {9, 330, 237, 34}, "Optimize now!"};

// Page "Defragment"
inline constexpr Layout RadioButton1{"RadioButton1", {16, 18, 150, 17}, "Very fast optimization"};
// The levels are 36 pixels apart. Each Optimize button starts 3 pixels above its radio button, so
// a 23-pixel button and a 17-pixel radio share a centre line, for example 18 + 8.5 = 15 + 11.5 =
// 26.5.
inline constexpr Layout RadioButton2{"RadioButton2", {16, 54, 150, 17}, "Fast optimization"};
inline constexpr Layout RadioButton3{"RadioButton3", {16, 90, 150, 17}, "Medium optimization"};
inline constexpr Layout RadioButton4{"RadioButton4", {16, 126, 150, 17}, "Full optimization"};
inline constexpr Layout RadioButton5{"RadioButton5", {16, 162, 150, 17}, "Custom optimization"};
// NOLINTBEGIN(bugprone-reserved-identifier): the design's names
inline constexpr Layout _VStart{"_VStart", {172, 15, 70, 23}, "Optimize"};
inline constexpr Layout _FStart{"_FStart", {172, 51, 70, 23}, "Optimize"};
inline constexpr Layout _MStart{"_MStart", {172, 87, 70, 23}, "Optimize"};
// NOLINTEND(bugprone-reserved-identifier)
inline constexpr Layout FStart{"FStart", {172, 123, 70, 23}, "Optimize"};
inline constexpr Layout CStart{"CStart", {172, 159, 70, 23}, "Optimize"};
inline constexpr Layout MemoryBar{"MemoryBar", {24, 190, 218, 26}};
inline constexpr Layout M2Optimize{"M2Optimize", {32, 220, 150, 13}, "10 MB"};
inline constexpr Layout option3{"option3", {16, 262, 220, 17}, "Clean clipboard"};

// Page "Schedule"
inline constexpr Layout Label3{"Label3", {16, 14, 225, 13}, "Automated memory optimization"};
inline constexpr Layout option4_1{"option4_1", {16, 40, 225, 17}, "When free memory is less than"};
inline constexpr Layout option4_1_1{"option4_1_1", {28, 62, 150, 24}};
inline constexpr Layout option4_1_2{"option4_1_2", {182, 67, 66, 13}, "0 Bytes"};
inline constexpr Layout CheckBox1{"CheckBox1", {16, 100, 225, 17}, "Optimize on given time interval"};
inline constexpr Layout Label4{"Label4", {36, 126, 80, 13}, "Time interval:"};
inline constexpr Layout ComboBox1{"ComboBox1", {120, 122, 90, 21}};
inline constexpr Layout CheckBox2{"CheckBox2", {16, 160, 225, 17}, "Optimize on Windows start after"};
inline constexpr Layout Label7{"Label7", {36, 186, 80, 13}, "Time interval:"};
inline constexpr Layout ComboBox2{"ComboBox2", {120, 182, 90, 21}};
inline constexpr Layout option4_2{"option4_2", {16, 222, 225, 17}, "Check CPU usage"};
inline constexpr Layout option4_2_1{"option4_2_1", {36, 246, 200, 17}, "Smart optimization"};
inline constexpr Layout option4_2_2{"option4_2_2", {36, 270, 200, 17}, "Custom optimization"};
inline constexpr Layout option4_2_2_1{"option4_2_2_1", {48, 292, 150, 24}};
inline constexpr Layout option4_2_2_2{"option4_2_2_2", {202, 297, 40, 13}, "70%"};
// The two interval choosers have these seven items in this order.
inline constexpr std::array<std::string_view, 7> kIntervalItems{"1 min",  "5 min",  "10 min", "15 min",
                                                                "30 min", "45 min", "60 min"};
// This index must stay below the seven items of kIntervalItems; 4 picks the fifth item.
inline constexpr int kIntervalDesignIndex = 4;  // "30 min"

// Page "Options"
inline constexpr Layout Shape1{"Shape1", {7, 7, 241, 380}};
inline constexpr Layout Label11{"Label11", {24, 20, 200, 13}, "Language"};
inline constexpr Layout outComboBox3{"outComboBox3", {56, 40, 169, 21}};
inline constexpr Layout option1{"option1", {24, 80, 215, 17}, "Start when Windows starts"};
inline constexpr Layout option2{"option2", {24, 110, 215, 17}, "Show icon in system tray"};
inline constexpr Layout option2_1{"option2_1", {48, 130, 190, 17}, "Start minimized"};
inline constexpr Layout option2_2{"option2_2", {48, 155, 190, 17}, "Minimize to system tray"};
inline constexpr Layout CheckBox3{"CheckBox3", {24, 200, 215, 17}, "Show optimization progress window"};
inline constexpr Layout CheckBox4{"CheckBox4", {24, 230, 215, 17}, "Show optimization report"};
inline constexpr Layout option5{"option5", {24, 260, 215, 17}, "Optimize now hotkey:"};
inline constexpr Layout HotKey1{"HotKey1", {56, 280, 169, 19}};
inline constexpr Layout Label5{"Label5", {24, 320, 200, 13}, "Refresh interval:"};
// UpDown1 starts at x 81, exactly where Edit1 ends (40 + 41), so the two sit side by side.
inline constexpr Layout Edit1{"Edit1", {40, 340, 41, 21}, "0"};
inline constexpr Layout UpDown1{"UpDown1", {81, 340, 16, 21}};
inline constexpr Layout Label2{"Label2", {104, 344, 80, 13}, "seconds."};

// Page "About"
inline constexpr Layout Image6{"Image6", {49, 11, 150, 172}};
inline constexpr Layout Label6{"Label6", {16, 184, 225, 20}, "Nimbrel"};
inline constexpr Layout Label8{"Label8", {17, 208, 225, 14}, "Version " NIMBREL_VERSION};
inline constexpr Layout Label16{"Label16", {16, 288, 120, 13}, "Visit homepage"};

// Tray menu, in menu order; "-" is a separator.
struct MenuDesign {
  // name is the menu item's component name; caption is its design text, where "-" makes a
  // separator.
  std::string_view name, caption;
};
// The window's menu members pick their entries by index, kTrayMenu[0] to kTrayMenu[15], so
// reordering this table means changing those indexes too.
inline constexpr std::array<MenuDesign, 16> kTrayMenu{{
    {"Optimizenow1", "Optimize now!"},
    {"N4", "-"},
    {"Show1", "Show program"},
    {"N1", "-"},
    {"Veryfastoptimization1", "Very fast optimization"},
    {"Fastoptimization1", "Fast optimization"},
    {"Mediumoptimization1", "Medium optimization"},
    {"Fulloptimize1", "Full optimization"},
    {"Customoptimization1", "Custom optimization"},
    {"N2", "-"},
    {"Processmanager1", "Process manager"},
    {"Startupmanager1", "Startup manager"},
    {"N5", "-"},
    {"Settings1", "Settings"},
    {"N3", "-"},
    {"Exit1", "Exit"},
}};

// Design values the program starts from.
inline constexpr int kCpuSliderDesign = 70;
// The hotkey is built by OR-ing the framework's Alt flag with the character code of 'A'.
inline constexpr uint16_t kHotKeyDesign = fw::kScAlt | 'A';
// This is IndicatorsTimer's interval when the window constructs that timer.
inline constexpr uint32_t kIndicatorsStart = 600;

}  // namespace nimbrel::app::layout
