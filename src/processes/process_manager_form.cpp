#include "processes/process_manager_form.h"

#include <algorithm>
#include <charconv>

#include "framework/backend.h"
#include "language/messages.h"
#include "platform/byte_size.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "processes/file_actions.h"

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
constexpr int kIconSize = 16;

// A plain window: the picture of a program that brings no icon of its own, drawn at the
// display's scale with a one-pixel outline.
fw::Bitmap NoIconPicture(const fw::DisplayScale& scale) {
  fw::Bitmap picture;
  fw::ScaledCanvas canvas(picture, scale);
  canvas.Resize(kIconSize, kIconSize, fw::Rgb(255, 255, 255));
  canvas.SetOpaque(0, 0, kIconSize, kIconSize, false);
  canvas.SetOpaque(1, 2, 15, 14, true);
  canvas.FillRect(1, 2, 15, 14, fw::Rgb(96, 96, 96));
  const int left = canvas.X(1) + 1, right = canvas.X(15) - 1, bottom = canvas.Y(14) - 1;
  picture.FillRect(left, canvas.Y(2) + 1, right, canvas.Y(6), fw::Rgb(0, 64, 160));
  picture.FillRect(left, canvas.Y(6), right, bottom, fw::Rgb(255, 255, 255));
  return picture;
}

}  // namespace

TForm1::TForm1(state::SortState& sort)
    : fw::Form(kDesign),
      ListView1(*this, kListView1),
      BitBtn2(*this, kBitBtn2),
      BitBtn3(*this, kBitBtn3),
      BitBtn1(*this, kBitBtn1),
      StatusBar1(*this, kStatusBar1),
      ProcList1(this, "ProcList1"),
      ImageList1(this, "ImageList1", kIconSize, kIconSize),
      ImageList2(this, "ImageList2", kIconSize, kIconSize),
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
      Refresh2(ProcessPopup, "Refresh2", "Refresh"),
      sort_(sort) {
  ListView1.AddColumn({"Process name", 260, fw::Alignment::Left});
  ListView1.AddColumn({"Filename", 170, fw::Alignment::Left});
  ListView1.AddColumn({"ID", 50, fw::Alignment::Center});
  ListView1.AddColumn({"Memory", 70, fw::Alignment::Right});
  ListView1.SetSmallImages(&ImageList1);
  ListView1.SetPopupMenu(&ProcessPopup);
  ListView1.SortByCaptionInLocaleOrder();
  StatusBar1.AddPanel(100);
  StatusBar1.AddPanel(500);
  ImageList2.Add(NoIconPicture(fw::CurrentScale()));
  Openfilelocation1.SetDefault(true);

  OnShow = fw::Bind(this, &TForm1::FormShow);
  Timer1.OnTimer = fw::Bind(this, &TForm1::Timer1Timer);
  BitBtn1.OnClick = fw::Bind(this, &TForm1::BitBtn1Click);
  BitBtn2.OnClick = fw::Bind(this, &TForm1::BitBtn2Click);
  BitBtn3.OnClick = fw::Bind(this, &TForm1::BitBtn3Click);
  erminateprocess1.OnClick = fw::Bind(this, &TForm1::erminateprocess1Click);
  Refresh2.OnClick = fw::Bind(this, &TForm1::Refresh2Click);
  Openfilelocation1.OnClick = fw::Bind(this, &TForm1::Openfilelocation1Click);
  Fileproperties2.OnClick = fw::Bind(this, &TForm1::Fileproperties2Click);
  Searchforfileontheinternet1.OnClick = fw::Bind(this, &TForm1::Searchforfileontheinternet1Click);
  ListView1.OnSelectItem = [this](fw::Component& sender, int item, bool selected) {
    ListView1SelectItem(sender, item, selected);
  };
  ListView1.OnColumnClick = [this](fw::Component& sender, int column) {
    ListView1ColumnClick(sender, column);
  };
  Hide();
}

void TForm1::FormShow(fw::Component&) {
  program_files_.clear();  // each showing reads the files afresh
  ListView1.Clear();
  ImageList1.Clear();  // the files' pictures go with them
  stand_in_image_ = -1;
  StatusBar1.SetPanelText(0, "");
  StatusBar1.SetPanelText(1, "");
  Timer1.SetEnabled(true);
}

void TForm1::Timer1Timer(fw::Component& sender) {
  Timer1.SetEnabled(false);
  BitBtn2Click(sender);
}

void TForm1::BitBtn1Click(fw::Component&) { Close(); }

void TForm1::BitBtn2Click(fw::Component&) {
  fill_.Run([this] { Fill(); });
}

void TForm1::Fill() {
  // The window shows the new rows at once when the fill ends: repainting the list after every
  // row costs far more than the row itself. Meanwhile the list takes no input, so a click
  // cannot pick a shown row that the half-built list holds elsewhere.
  ListView1.BeginUpdate();
  ListView1.SetEnabled(false);
  struct ShowRows {
    fw::ListView& list;
    ~ShowRows() {
      list.EndUpdate();
      list.SetEnabled(true);
    }
  };
  {
    const ShowRows show{ListView1};
    ListView1.Clear();
    ProcList1.ScanProcesses();
    for (int i = 0; i < ProcList1.ProcessList.Count(); ++i) {
      // NT's idle pseudo-process (ID 0, its bracketed name first in sorted order) is no program.
      // Only it is left out: where there is none (9x, Wine) the first name is a real program.
      if (ProcList1.ProcessIdAt(i) == 0) continue;
      if (fw::HasApp()) {
        fw::App().ProcessMessages();
        if (fw::App().Terminated()) return;
      }
      AddRow(i);
    }
  }
  if (ListView1.ItemCount() > 0) ListView1.SetSelected(0);
  ShowCount();
}

void TForm1::AddRow(int index) {
  const uint32_t pid = ProcList1.ProcessIdAt(index);
  std::string path = FilePathOfProcess(pid);
  if (path.empty()) path = ProcList1.ProcessList.Strings(index);
  fw::ListItem row;
  {
    // Taken at once: the kept files may be dropped by a showing of the window later on.
    const ProgramFile& file = ProgramFileAt(path);
    row.caption = file.info.ProductName;
    row.image_index = file.image_index;
  }
  auto figures = std::make_shared<RowFigures>();
  figures->process_id = pid;
  std::string memory;
  if (ProcessWorkingSet(pid, figures->working_set)) {
    figures->working_set_known = true;
    memory = platform::FormatByteSize(static_cast<int64_t>(figures->working_set), true);
  }
  row.sub_items = {FileNamePart(path), std::to_string(pid), std::move(memory)};
  row.data = std::move(figures);
  ListView1.AddItem(std::move(row));
}

const TForm1::ProgramFile& TForm1::ProgramFileAt(const std::string& path) {
  const std::string key = platform::LowerCase(path);
  if (auto known = program_files_.find(key); known != program_files_.end()) return known->second;
  ProgramFile file{ReadExeInfo(path)};
  platform::Shell& shell = platform::Current().shell;
  const platform::IconHandle icon = shell.SmallFileIcon(path);
  platform::IconPicture picture;
  // At the size the list shows it on this display.
  if (icon != 0 && shell.DrawIconPicture(icon, fw::CurrentScale().Size(kIconSize), picture))
    file.image_index =
        ImageList1.Add(fw::Bitmap::FromPixels(picture.size, picture.size, picture.pixels, picture.opaque));
  if (icon != 0) shell.DestroyIcon(icon);
  if (file.image_index < 0) file.image_index = StandInImage();
  return program_files_.emplace(key, std::move(file)).first->second;
}

int TForm1::StandInImage() {
  if (stand_in_image_ < 0) stand_in_image_ = ImageList1.Add(ImageList2.Image(0));
  return stand_in_image_;
}

void TForm1::ShowCount() {
  const std::string label = language::MessageText(ReadMessage, language::kMsgProcesses);
  StatusBar1.SetPanelText(0, label + " " + std::to_string(ListView1.ItemCount()));
}

bool TForm1::RowProcessId(int row, uint32_t& process_id) const {
  if (row < 0 || row >= ListView1.ItemCount()) return false;
  const std::string& text = ListView1.Item(row).ColumnText(kIdColumn);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), process_id);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

void TForm1::BitBtn3Click(fw::Component&) {
  if (fill_.Running()) return;  // no row is selected then, and the count would be a half one
  const int row = ListView1.Selected();
  std::optional<platform::TerminateResult> result;
  if (row >= 0) {
    uint32_t pid = 0;
    if (RowProcessId(row, pid)) {
      result = EndProcessOfRow(row, pid);
      if (!result) return;
    }
    // Only a process that is no more leaves the list.
    if (result != platform::TerminateResult::Refused) {
      ListView1.DeleteItem(row);
      const int count = ListView1.ItemCount();
      if (count > 0) {
        ListView1.SetSelected(std::min(row, count - 1));
      } else {
        StatusBar1.SetPanelText(1, "");  // no row, no path
      }
    }
  }
  ShowCount();
  if (result) ShowTerminateResult(*result);
}

void TForm1::ShowTerminateResult(platform::TerminateResult result) {
  if (!fw::HasApp() || result == platform::TerminateResult::Ended) return;
  const bool refused = result == platform::TerminateResult::Refused;
  const std::string_view key = refused ? language::kMsgTerminateRefused : language::kMsgProcessGone;
  fw::App().ShowMessage(language::MessageText(ReadMessage, key),
                        refused ? fw::BoxKind::Warning : fw::BoxKind::Information);
}

std::optional<platform::TerminateResult> TForm1::EndProcessOfRow(int row, uint32_t pid) {
  const std::string listed = ListView1.Item(row).ColumnText(kFileNameColumn);
  // Windows gives an ended process's ID to the next one soon: end only the program the row
  // shows, not whatever holds its ID now.
  const std::string now = FileNamePart(FilePathOfProcess(pid));
  // The lookup lets messages run: act only on the row as it still is.
  uint32_t still = 0;
  if (fill_.Running() || ListView1.Selected() != row || !RowProcessId(row, still) || still != pid)
    return std::nullopt;
  if (pid == platform::Current().processes.CurrentProcessId()) {
    // This program: ended as its own close ends it, which keeps the settings.
    if (fw::HasApp() && fw::App().MainForm() != nullptr) fw::App().MainForm()->Close();
    return std::nullopt;
  }
  // No process of that ID any more, or another program's now: the listed one has ended.
  if (now.empty() || !platform::EqualNoCase(now, listed)) return platform::TerminateResult::Gone;
  return KillProcess(pid);
}

void TForm1::ListView1SelectItem(fw::Component&, int item, bool selected) {
  // The row that loses the selection is followed at once by the one that gains it, if any.
  uint32_t pid = 0;
  if (!selected || !RowProcessId(item, pid)) return;
  const std::string path = FilePathOfProcess(pid);
  // The lookup yields to messages: show it only if the selection did not move meanwhile.
  uint32_t now_selected = 0;
  if (!RowProcessId(ListView1.Selected(), now_selected) || now_selected != pid) return;
  StatusBar1.SetPanelText(1, platform::Current().locale.LowerCase(path));
}

int TForm1::CompareFigures(int column, const RowFigures* a, const RowFigures* b) {
  // "ID" and "Memory" sort by their numbers ("20 KB" before "100 KB"); a working set that
  // could not be read sorts below every figure.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (column == kIdColumn) return (a->process_id > b->process_id) - (a->process_id < b->process_id);
  if (a->working_set_known != b->working_set_known) return a->working_set_known ? 1 : -1;
  return (a->working_set > b->working_set) - (a->working_set < b->working_set);
}

void TForm1::ListView1ColumnClick(fw::Component&, int column) {
  sort_.Click(column);
  platform::Locale& locale = platform::Current().locale;
  const bool ascending = sort_.ascending;
  ListView1.CustomSort([&](const fw::ListItem& a, const fw::ListItem& b) {
    const int result = column == kIdColumn || column == kMemoryColumn
                           ? CompareFigures(column, a.Data<RowFigures>(), b.Data<RowFigures>())
                           : locale.CompareText(a.ColumnText(column), b.ColumnText(column), true);
    return ascending ? result : -result;
  });
}

void TForm1::erminateprocess1Click(fw::Component& sender) { BitBtn3Click(sender); }

void TForm1::Refresh2Click(fw::Component& sender) { BitBtn2Click(sender); }

void TForm1::Openfilelocation1Click(fw::Component&) {
  uint32_t pid = 0;
  if (!RowProcessId(ListView1.Selected(), pid)) return;
  OpenFileLocation(*this, FilePathOfProcess(pid));
}

void TForm1::Fileproperties2Click(fw::Component&) {
  uint32_t pid = 0;
  if (!RowProcessId(ListView1.Selected(), pid)) return;
  ShowFileProperties(FilePathOfProcess(pid));
}

void TForm1::Searchforfileontheinternet1Click(fw::Component&) {
  const int row = ListView1.Selected();
  if (row < 0) return;
  SearchFileOnWeb(*this, ListView1.Item(row).ColumnText(kFileNameColumn));
}

}  // namespace nimbrel::processes
