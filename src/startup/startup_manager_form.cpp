/*
 * The startup manager window: it builds its list, menu and buttons in code, refills the list from
 * the startup sources each time it is shown, and acts on the selected row. Showing clears the list
 * and starts Timer1, whose tick runs Refresh through refresh_. Refresh reads the two folders, then
 * registry sources 3 to kLastSource, and each entry passes through AddEntry, which stores a
 * RowData with its row. Delete, the switch and the file actions all read the selected row's
 * RowData, and delete, switch and sort return at once while a refresh runs. ShowSwitchState
 * re-derives the switch captions after every change of selection, count or state.
 */
#include "startup/startup_manager_form.h"

#include <memory>

#include "framework/application.h"
#include "framework/backend.h"
#include "language/messages.h"
#include "platform/platform.h"
#include "processes/file_actions.h"
#include "startup/startup_manager_art.h"

namespace nimbrel::startup {

namespace {

// The client height of 369 is the status bar's bottom edge (350 + 19) and Image1's height.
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
// The button row, y 320 to 345, lies between the list's bottom (8 + 305 = 313) and the status bar
// at 350.
constexpr fw::Layout kBitBtn2{"BitBtn2", {8, 320, 121, 25}, "Refresh"};
constexpr fw::Layout kBitBtn3{"BitBtn3", {141, 320, 108, 25}, "Delete"};
constexpr fw::Layout kBitBtn4{"outBitBtn4", {261, 320, 108, 25}, "Disable"};
constexpr fw::Layout kBitBtn1{"BitBtn1", {488, 320, 107, 25}, "Close"};
constexpr fw::Layout kStatusBar1{"StatusBar1", {0, 350, 600, 19}};

// Menu images of the items, by position in ImageList6.
constexpr int kPropertiesImage = 0, kDeleteImage = 1, kWebImage = 2, kRefreshImage = 3, kFolderImage = 4;

// Columns are counted from the caption column: Entry name 0, Filename 1, Parameters 2, Status 3.
constexpr int kStatusColumn = 3;

// The row's hidden fields: its source, the program file its file actions use, and Windows'
// switch of it (none where the source has none).
struct RowData {
  // 0 matches SourceOf's answer for a row without data.
  StartupSource source = 0;
  std::string file_path;
  // Left as nullopt, ShowSwitchState turns the switch off for this row.
  std::optional<bool> enabled;
};

}  // namespace

TForm2::TForm2(state::SortState& sort)
    : fw::Form(kDesign),
      Image1(*this, kImage1),
      ListView1(*this, kListView1),
      BitBtn2(*this, kBitBtn2),
      BitBtn3(*this, kBitBtn3),
      outBitBtn4(*this, kBitBtn4),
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
      outSwitchentry1(StartupPopup, "outSwitchentry1", "Disable startup entry"),
      N42(StartupPopup, "N42", "-"),
      Refresh1(StartupPopup, "Refresh1", "Refresh"),
      sort_(sort) {
  fw::Font font = GetFont();
  font.name = "MS Sans Serif";
  SetFont(font);
  // Read once, so the icon, the menu images and the glyphs are all drawn at the same scale.
  const fw::DisplayScale scale = fw::CurrentScale();
  // The background is one colour: the form's own, rather than a window-sized picture in Image1
  // that would hold a megabyte for as long as the program runs.
  SetColor(fw::Rgb(137, 172, 222));
  ListView1.AddColumn({"Entry name", 170, fw::Alignment::Left});
  // The four fit the list's width without a scroll bar.
  ListView1.AddColumn({"Filename", 220, fw::Alignment::Left});
  ListView1.AddColumn({"Parameters", 95, fw::Alignment::Left});
  ListView1.AddColumn({"Status", 75, fw::Alignment::Left, true});
  // AddEntry's image indexes point into ImageList1, so it is cleared together with the list.
  ListView1.SetSmallImages(&ImageList1);
  ListView1.SetPopupMenu(&StartupPopup);
  // Rows are placed by caption as they arrive, which is why a column sort must wait for the
  // refresh to end.
  ListView1.SortByCaptionInLocaleOrder();
  StatusBar1.AddPanel(100);
  StatusBar1.AddPanel(100);
  // ImageList2 holds this single picture at index 0, which AddEntry copies for registry entries
  // without an icon.
  ImageList2.Add(DefaultEntryIcon(scale));
  for (fw::Bitmap& image : MenuImages(scale)) ImageList6.Add(std::move(image));
  StartupPopup.SetImages(&ImageList6);
  Openfolderlocation1.SetImageIndex(kFolderImage);
  Fileproperties3.SetImageIndex(kPropertiesImage);
  SearchtheInternet1.SetImageIndex(kWebImage);
  Deleteentry1.SetImageIndex(kDeleteImage);
  Refresh1.SetImageIndex(kRefreshImage);
  Openfolderlocation1.SetDefault(true);
  BitBtn2.SetGlyph(RefreshGlyph(scale));
  BitBtn3.SetGlyph(DeleteGlyph(scale));

  OnShow = fw::Bind(this, &TForm2::FormShow);
  Timer1.OnTimer = fw::Bind(this, &TForm2::Timer1Timer);
  BitBtn2.OnClick = fw::Bind(this, &TForm2::BitBtn2Click);
  Refresh1.OnClick = fw::Bind(this, &TForm2::Refresh1Click);
  BitBtn3.OnClick = fw::Bind(this, &TForm2::BitBtn3Click);
  Deleteentry1.OnClick = fw::Bind(this, &TForm2::Deleteentry1Click);
  outBitBtn4.OnClick = fw::Bind(this, &TForm2::outBitBtn4Click);
  // The button and the menu item share one handler, and ShowSwitchState keeps both of their
  // captions.
  outSwitchentry1.OnClick = fw::Bind(this, &TForm2::outBitBtn4Click);
  BitBtn1.OnClick = fw::Bind(this, &TForm2::BitBtn1Click);
  ListView1.OnColumnClick = fw::Bind(this, &TForm2::ListView1ColumnClick);
  ListView1.OnSelectItem = fw::Bind(this, &TForm2::ListView1SelectItem);
  Openfolderlocation1.OnClick = fw::Bind(this, &TForm2::Openfolderlocation1Click);
  Fileproperties3.OnClick = fw::Bind(this, &TForm2::Fileproperties3Click);
  SearchtheInternet1.OnClick = fw::Bind(this, &TForm2::SearchtheInternet1Click);
  Hide();
}

// Each key is looked up anew through ReadMessage, so callers that need a text per row use the
// copies Refresh caches.
std::string TForm2::Message(std::string_view key) const { return language::MessageText(ReadMessage, key); }

// A row without RowData gives 0; DeleteStartupEntry then finds no folder and no registry source
// and answers NotFound.
StartupSource TForm2::SourceOf(const fw::ListItem& row) {
  const RowData* data = row.Data<RowData>();
  return data != nullptr ? data->source : 0;
}

void TForm2::FormShow(fw::Component&) {
  // Clearing here keeps a window shown again from displaying rows from its last showing until the
  // refresh starts.
  ListView1.Clear();
  ImageList1.Clear();
  StatusBar1.SetPanelText(0, "");
  StatusBar1.SetPanelText(1, "");
  // A column the language file does not name comes out of it empty: the program names it.
  ListView1.SetColumnCaption(kStatusColumn, Message(language::kMsgStatusColumn));
  // With the list empty, this disables both the switch button and its menu item.
  ShowSwitchState();
  Timer1.SetEnabled(true);
}

void TForm2::Timer1Timer(fw::Component&) {
  // It is turned off first because the refresh processes messages, and a timer still running would
  // tick again inside it.
  Timer1.SetEnabled(false);
  BitBtn2Click(BitBtn2);
}

void TForm2::AddEntry(StartupEntry&& entry) {
  int image = ImageList1.Count() - 1;  // a shortcut without an icon shows the one before it
  if (entry.Icon)
    image = ImageList1.Add(
        fw::Bitmap::FromPixels(entry.Icon->size, entry.Icon->size, entry.Icon->pixels, entry.Icon->opaque));
  else if (entry.Source >= 3)
    image = ImageList1.Add(ImageList2.Image(0));
  fw::ListItem row;
  row.caption = std::move(entry.Name);
  // An entry whose source has no switch counts as running, so it is neither greyed nor labelled
  // off.
  const bool runs = entry.Enabled.value_or(true);
  row.sub_items = {std::move(entry.FileName), std::move(entry.Parameters), StatusText(runs)};
  row.image_index = image;
  row.greyed = !runs;
  // Enabled is kept as an optional so that later code can tell a switched-off entry from one with
  // no switch at all.
  row.data = std::make_shared<RowData>(RowData{entry.Source, std::move(entry.FilePath), entry.Enabled});
  ListView1.AddItem(std::move(row));
  // The window repaints while it fills.
  if (fw::HasApp()) fw::App().ProcessMessages();
}

void TForm2::BitBtn2Click(fw::Component&) {
  // Asked during a refresh (the window shown again, Refresh pressed): once more when it ends,
  // so the list holds every entry and nothing twice.
  refresh_.Run([this] { Refresh(); });
}

void TForm2::Refresh() {
  ListView1.Clear();
  ImageList1.Clear();
  if (fw::HasApp()) fw::App().ProcessMessages();
  // The folders are kept for later deletes, which pass folders_ to DeleteStartupEntry.
  folders_ = FindStartupFolders();
  // These are read before any AddEntry call, because StatusText returns these two strings.
  status_runs_ = Message(language::kMsgEnabled);
  status_off_ = Message(language::kMsgDisabled);
  const EntrySink sink = [this](StartupEntry&& entry) { AddEntry(std::move(entry)); };
  ReadFolderEntries(folders_.CurrentUser, 1, sink);
  ReadFolderEntries(folders_.AllUsers, 2, sink);
  std::string not_text;
  // On 32-bit Windows, sources 10 to 13 yield nothing, since RegistrySourceOf returns nullopt for
  // them.
  for (StartupSource source = 3; source <= kLastSource; ++source)
    for (const std::string& name : ReadRegistryEntries(source, sink))
      not_text += (not_text.empty() ? "" : "\n") + InvalidDataTypeText(name);
  // Selecting the first row lets ShowEntryCount's ShowSwitchState reflect a real entry.
  if (ListView1.ItemCount() > 0) ListView1.SetSelected(0);
  ShowEntryCount();
  // Values that are no command lines are left out, and named once per refresh.
  if (!not_text.empty() && fw::HasApp()) fw::App().ShowError(not_text);
}

void TForm2::Refresh1Click(fw::Component&) { BitBtn2Click(BitBtn2); }

void TForm2::ShowEntryCount() {
  ShowSwitchState();
  // Panel 0 shows the message text, a space and the row count.
  StatusBar1.SetPanelText(0, Message(language::kMsgEntries) + " " + std::to_string(ListView1.ItemCount()));
}

void TForm2::BitBtn3Click(fw::Component&) {
  if (refresh_.Running()) return;
  const int index = ListView1.Selected();
  std::optional<DeleteOutcome> outcome;
  if (index >= 0) {
    const fw::ListItem& row = ListView1.Item(index);
    outcome = DeleteStartupEntry(row.caption, SourceOf(row), folders_);
    // Only an entry that is gone leaves the list; whatever kept it is said once.
    if (outcome == DeleteOutcome::Deleted || outcome == DeleteOutcome::NotFound) {
      ListView1.DeleteItem(index);
      const int count = ListView1.ItemCount();
      // The selection stays at the same position, or moves to the new last row; with 5 rows,
      // deleting index 4 leaves 4 rows and selects index 3.
      if (count > 0) ListView1.SetSelected(index < count ? index : count - 1);
    }
  }
  // This runs even when nothing was deleted, so the count and the switch state are always redrawn.
  ShowEntryCount();
  // The box comes after the list is updated, so a NotFound row is already gone when the user reads
  // it.
  if (outcome) ShowDeleteOutcome(*outcome);
}

void TForm2::ShowDeleteOutcome(DeleteOutcome outcome) {
  if (!fw::HasApp()) return;
  switch (outcome) {
    case DeleteOutcome::Deleted:
      return;
    case DeleteOutcome::NotFound:
      fw::App().ShowMessage(Message(language::kMsgEntryGone), fw::BoxKind::Information);
      return;
    case DeleteOutcome::BackupFailed:
      fw::App().ShowMessage(Message(language::kMsgBackupFailed), fw::BoxKind::Warning);
      return;
    case DeleteOutcome::Refused:
      fw::App().ShowMessage(Message(language::kMsgDeleteNeedsAdmin), fw::BoxKind::Warning);
      return;
  }
}

void TForm2::Deleteentry1Click(fw::Component&) { BitBtn3Click(BitBtn3); }

void TForm2::outBitBtn4Click(fw::Component&) {
  if (refresh_.Running()) return;
  const int index = ListView1.Selected();
  if (index < 0) return;
  auto* data = ListView1.Item(index).Data<RowData>();
  // Rows without data, or whose source has no switch, do nothing.
  if (data == nullptr || !data->enabled) return;
  const bool enable = !*data->enabled;
  // The row's caption is the entry's name in its source: the shortcut file's name or the registry
  // value's name.
  const SwitchOutcome outcome = SetStartupEntryEnabled(ListView1.Item(index).caption, data->source, enable);
  if (outcome == SwitchOutcome::Switched) {
    // The row changes only on Switched; on NoSwitch nothing happens and no box is shown.
    data->enabled = enable;
    ListView1.SetSubItem(index, kStatusColumn, StatusText(enable));
    ListView1.SetItemGreyed(index, !enable);
    ShowSwitchState();
  } else if (outcome == SwitchOutcome::Refused && fw::HasApp()) {
    fw::App().ShowMessage(Message(language::kMsgSwitchNeedsAdmin), fw::BoxKind::Warning);  // the state stays
  }
}

void TForm2::ShowSwitchState() {
  const int index = ListView1.Selected();
  const RowData* data = index >= 0 ? ListView1.Item(index).Data<RowData>() : nullptr;
  const bool can_switch = data != nullptr && data->enabled.has_value();
  // With no selected row that has a switch, the captions use the "disable" wording and both
  // controls are disabled.
  const bool runs = !can_switch || *data->enabled;
  outBitBtn4.SetCaption(Message(runs ? language::kMsgDisable : language::kMsgEnable));
  outBitBtn4.SetEnabled(can_switch);
  outSwitchentry1.SetCaption(Message(runs ? language::kMsgDisableEntry : language::kMsgEnableEntry));
  outSwitchentry1.SetEnabled(can_switch);
}

void TForm2::BitBtn1Click(fw::Component&) { Close(); }

void TForm2::ListView1ColumnClick(fw::Component&, int column) {
  if (refresh_.Running()) return;  // the rows still to come go in by name
  // sort_ outlives the window, so the direction it chooses carries over to later showings.
  sort_.Click(column);
  const bool ascending = sort_.ascending;
  ListView1.CustomSort([column, ascending](const fw::ListItem& a, const fw::ListItem& b) {
    const int c = platform::Current().locale.CompareText(a.ColumnText(column), b.ColumnText(column), true);
    // The comparison's sign is flipped for descending order, so the same comparer serves both
    // directions.
    return ascending ? c : -c;
  });
}

void TForm2::ListView1SelectItem(fw::Component&, int item, bool) {
  // This runs before the range check, so the buttons also update when the selection is cleared.
  ShowSwitchState();
  if (item < 0 || item >= ListView1.ItemCount()) return;
  // Panel 1 names the selected row's source from the language file.
  StatusBar1.SetPanelText(1, Message(SourceMessageKey(SourceOf(ListView1.Item(item)))));
}

std::optional<std::string> TForm2::SelectedFileName() const {
  const int index = ListView1.Selected();
  if (index < 0) return std::nullopt;
  const RowData* data = ListView1.Item(index).Data<RowData>();
  // A row without RowData falls back to the text of its Filename column (column 1).
  return data != nullptr ? data->file_path : ListView1.Item(index).ColumnText(1);
}

void TForm2::Openfolderlocation1Click(fw::Component&) {
  // Each of the three file actions does nothing when no row is selected.
  if (const auto file = SelectedFileName()) processes::OpenFileLocation(*this, *file);
}

void TForm2::Fileproperties3Click(fw::Component&) {
  if (const auto file = SelectedFileName()) processes::ShowFileProperties(*file);
}

void TForm2::SearchtheInternet1Click(fw::Component&) {
  if (const auto file = SelectedFileName()) processes::SearchFileOnWeb(*this, *file);
}

}  // namespace nimbrel::startup
