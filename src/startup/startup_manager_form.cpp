#include "startup/startup_manager_form.h"

namespace nimbrel::startup {
namespace {

constexpr fw::FormDesign kDesign{.name = "Form2",
                                 .caption = "Startup manager",
                                 .client_width = 600,
                                 .client_height = 369,
                                 .stay_on_top = true,
                                 .position = fw::FormPosition::ScreenCenter,
                                 .minimize_box = true,
                                 .maximize_box = false};
constexpr fw::Layout kImage1{"Image1", {0, 0, 600, 369}};
constexpr fw::Layout kListView1{"ListView1", {8, 8, 585, 305}};
constexpr fw::Layout kBitBtn2{"BitBtn2", {8, 320, 121, 25}, "Refresh"};
constexpr fw::Layout kBitBtn3{"BitBtn3", {141, 320, 108, 25}, "Delete"};
constexpr fw::Layout kBitBtn1{"BitBtn1", {488, 320, 107, 25}, "Close"};
constexpr fw::Layout kStatusBar1{"StatusBar1", {0, 350, 600, 19}};

}  // namespace

TForm2::TForm2()
    : fw::Form(kDesign),
      Image1(*this, kImage1),
      ListView1(*this, kListView1),
      BitBtn2(*this, kBitBtn2),
      BitBtn3(*this, kBitBtn3),
      BitBtn1(*this, kBitBtn1),
      StatusBar1(*this, kStatusBar1),
      ImageList1(this, "ImageList1"),
      ImageList2(this, "ImageList2"),
      ImageList6(this, "ImageList6"),
      Timer1(this, "Timer1", 1, false),
      StartupPopup(this, "StartupPopup"),
      Openfolderlocation1(StartupPopup, "Openfolderlocation1", "Open file location"),
      Fileproperties3(StartupPopup, "Fileproperties3", "File properties"),
      N25(StartupPopup, "N25", "-"),
      SearchtheInternet1(StartupPopup, "SearchtheInternet1", "Search for file on the internet"),
      N24(StartupPopup, "N24", "-"),
      Deleteentry1(StartupPopup, "Deleteentry1", "Delete startup entry"),
      N42(StartupPopup, "N42", "-"),
      Refresh1(StartupPopup, "Refresh1", "Refresh") {
  fw::Font font = GetFont();
  font.name = "MS Sans Serif";
  SetFont(font);
  Image1.SetPicture(fw::Bitmap(600, 369, fw::Rgb(137, 172, 222)));
  ListView1.AddColumn({"Entry name", 170, fw::Alignment::Left});
  ListView1.AddColumn({"Filename", 280, fw::Alignment::Left});
  ListView1.AddColumn({"Parameters", 100, fw::Alignment::Left});
  ListView1.SetSmallImages(&ImageList1);
  ListView1.SetPopupMenu(&StartupPopup);
  StatusBar1.AddPanel(100);
  StatusBar1.AddPanel(100);
  StartupPopup.SetImages(&ImageList6);
  Openfolderlocation1.SetDefault(true);
  Hide();
}

}  // namespace nimbrel::startup
