#pragma once
// The startup manager window Form2: its components, so the translator finds them.
// The list and its actions are filled in by the startup manager work.
#include "framework/framework.h"

namespace nimbrel::startup {

class TForm2 : public fw::Form {
 public:
  TForm2();

  fw::Image Image1;  // background
  fw::ListView ListView1;
  fw::BitBtn BitBtn2;  // "Refresh"
  fw::BitBtn BitBtn3;  // "Delete"
  fw::Button BitBtn1;  // "Close"
  fw::StatusBar StatusBar1;
  fw::ImageList ImageList1;
  fw::ImageList ImageList2;
  fw::ImageList ImageList6;
  fw::Timer Timer1;  // starts the first refresh after the window is shown
  fw::PopupMenu StartupPopup;
  fw::MenuItem Openfolderlocation1, Fileproperties3, N25, SearchtheInternet1, N24, Deleteentry1, N42,
      Refresh1;
};

}  // namespace nimbrel::startup
