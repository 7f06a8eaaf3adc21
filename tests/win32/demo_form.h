// The framework's demo form: one control of each windowed kind over a painted skin. The Win32
// suite checks the real windows behind it; tests/win32/demo/framework_demo.cpp (scripts/demo.sh)
// keeps it on screen to be looked at.
#pragma once

#include <string>

#include "framework/framework.h"

namespace nimbrel::fw {

// A form with one control of each windowed kind and a painted skin.
class DemoForm : public Form {
 public:
  DemoForm()
      : Form({.name = "DemoForm",
              .caption = "Nimbrel",
              .client_width = 360,
              .client_height = 460,
              .position = FormPosition::ScreenCenter}) {
    background.SetPicture(Bitmap(360, 460, Rgb(40, 70, 140)));
    background.Picture().FillRect(0, 88, 98, 114, Rgb(250, 200, 60));
    title.SetTransparent(true);
    title.SetFont(Font{.name = "Tahoma", .size = 8, .bold = true, .color = Rgb(255, 255, 255)});
    hover.SetTransparent(true);
    for (int i = 0; i < 3; ++i) combo.AddItem("Item " + std::to_string(i + 1));
    updown.SetRange(0, 60);
    updown.SetAssociate(&edit);
    list.AddColumn({"Name", 120});
    list.AddColumn({"Value", 80, Alignment::Right});
    status.AddPanel(100);
    status.AddPanel(100);
    gauge.SetForeColor(Rgb(0, 200, 0));
    gauge.SetBackColor(Rgb(0, 0, 0));
    gauge.SetProgress(50);
  }
  Image background{*this, {"iBackground", {0, 0, 360, 460}}};
  Label title{*this, {"oOption1", {8, 93, 81, 13}, "Memory info"}};
  Label hover{*this, {"hMenu1", {0, 88, 98, 25}}};
  CheckBox check{*this, {"option1", {120, 20, 200, 17}, "Start when Windows starts"}};
  RadioButton radio1{*this, {"radio1", {120, 40, 100, 17}, "First"}};
  RadioButton radio2{*this, {"radio2", {220, 40, 100, 17}, "Second"}};
  Button button{*this, {"Button1", {120, 64, 75, 25}, "Optimize"}};
  Edit edit{*this, {"Edit1", {120, 96, 41, 21}}};
  UpDown updown{*this, {"UpDown1", {161, 96, 16, 21}}};
  ComboBox combo{*this, {"ComboBox1", {190, 96, 150, 21}}};
  TrackBar track{*this, {"MemoryBar", {120, 124, 220, 30}}};
  HotKeyEdit hotkey{*this, {"HotKey1", {120, 160, 169, 19}}};
  ListView list{*this, {"ListView1", {120, 186, 230, 120}}};
  ProgressBar progress{*this, {"IProgress", {120, 312, 230, 15}}};
  Gauge gauge{*this, {"uCPU1", {8, 270, 80, 10}}};
  StatusBar status{*this, {"StatusBar1", {0, 440, 360, 20}}};
};

}  // namespace nimbrel::fw
