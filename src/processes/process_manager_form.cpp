#include "processes/process_manager_form.h"

namespace nimbrel::processes {
namespace {

constexpr fw::FormDesign kDesign{.name = "Form1",
                                 .caption = "Process manager",
                                 .client_width = 600,
                                 .client_height = 369,
                                 .stay_on_top = true,
                                 .position = fw::FormPosition::ScreenCenter,
                                 .minimize_box = true,
                                 .maximize_box = false};
constexpr fw::Layout kListView1{"ListView1", {8, 8, 585, 305}};
constexpr fw::Layout kBitBtn2{"BitBtn2", {8, 320, 121, 25}, "Refresh"};
constexpr fw::Layout kBitBtn3{"BitBtn3", {141, 320, 108, 25}, "Terminate"};
constexpr fw::Layout kBitBtn1{"BitBtn1", {488, 320, 107, 25}, "Close"};
constexpr fw::Layout kStatusBar1{"StatusBar1", {0, 350, 600, 19}};

}  // namespace

TForm1::TForm1()
    : fw::Form(kDesign),
      ListView1(*this, kListView1),
      BitBtn2(*this, kBitBtn2),
      BitBtn3(*this, kBitBtn3),
      BitBtn1(*this, kBitBtn1),
      StatusBar1(*this, kStatusBar1),
      ImageList1(this, "ImageList1"),
      ImageList2(this, "ImageList2"),
      Timer1(this, "Timer1", 1, false),
      ProcessPopup(this, "ProcessPopup"),
      Openfilelocation1(ProcessPopup, "Openfilelocation1", "Open file location"),
      Fileproperties2(ProcessPopup, "Fileproperties2", "File properties"),
      N1(ProcessPopup, "N1", "-"),
      Searchforfileontheinternet1(ProcessPopup, "Searchforfileontheinternet1",
                                  "Search for file on the internet"),
      N2(ProcessPopup, "N2", "-"),
      erminateprocess1(ProcessPopup, "erminateprocess1", "Terminate process"),
      N3(ProcessPopup, "N3", "-"),
      Refresh2(ProcessPopup, "Refresh2", "Refresh") {
  ListView1.AddColumn({"Process name", 260, fw::Alignment::Left});
  ListView1.AddColumn({"Filename", 170, fw::Alignment::Left});
  ListView1.AddColumn({"ID", 50, fw::Alignment::Center});
  ListView1.AddColumn({"Memory", 70, fw::Alignment::Right});
  ListView1.SetSmallImages(&ImageList1);
  ListView1.SetPopupMenu(&ProcessPopup);
  StatusBar1.AddPanel(100);
  StatusBar1.AddPanel(500);
  Openfilelocation1.SetDefault(true);
  Hide();
}

}  // namespace nimbrel::processes
