#pragma once
// The process manager window Form1: its components, so the translator finds them.
// The list and its actions are filled in by the process manager work.
#include "framework/framework.h"

namespace nimbrel::processes {

class TForm1 : public fw::Form {
 public:
  TForm1();

  fw::ListView ListView1;
  fw::BitBtn BitBtn2;  // "Refresh"
  fw::BitBtn BitBtn3;  // "Terminate"
  fw::BitBtn BitBtn1;  // "Close"
  fw::StatusBar StatusBar1;
  fw::ImageList ImageList1;
  fw::ImageList ImageList2;
  fw::Timer Timer1;  // defers the first fill until the window is on screen
  fw::PopupMenu ProcessPopup;
  fw::MenuItem Openfilelocation1, Fileproperties2, N1, Searchforfileontheinternet1, N2, erminateprocess1, N3,
      Refresh2;
};

}  // namespace nimbrel::processes
