#pragma once
// The startup manager window Form2: every startup entry of its sources in one list kept in
// name order, with Windows' own on/off state of each; the source of the selected entry,
// refresh, delete (with a copy kept in the backup folder), the switch, and the file actions on
// the entry's program.
#include <functional>
#include <string>
#include <string_view>

#include "framework/framework.h"
#include "language/messages.h"
#include "startup/startup_sources.h"
#include "state/program_state.h"

namespace nimbrel::startup {

// Process-wide sort state, kept across showings and refreshes.

class TForm2 : public fw::Form {
 public:
  // `sort` is the program state's sort of this list, kept while the window comes and goes.
  explicit TForm2(state::SortState& sort);

  fw::Image Image1;  // no picture: the form itself has the background colour
  fw::ListView ListView1;
  fw::BitBtn BitBtn2;  // "Refresh"
  fw::BitBtn BitBtn3;  // "Delete"
  // "Disable" or "Enable", as Windows' switch of the selected entry stands; its caption is the
  // program's own ("out"), not the language file's.
  fw::Button outBitBtn4;
  fw::Button BitBtn1;  // "Close"
  fw::StatusBar StatusBar1;
  fw::ImageList ImageList1;  // row icons, rebuilt at every refresh
  fw::ImageList ImageList2;  // its first image: registry entries whose program has no icon
  fw::ImageList ImageList6;  // menu images
  fw::Timer Timer1;          // starts the first refresh after the window is shown
  fw::PopupMenu StartupPopup;
  fw::MenuItem Openfolderlocation1, Fileproperties3, N25, SearchtheInternet1, N24, Deleteentry1,
      outSwitchentry1, N42, Refresh1;

  // Texts of the language file's messages; set by the program's start.
  language::MessageReader ReadMessage;

  void FormShow(fw::Component& sender);
  void Timer1Timer(fw::Component& sender);
  void BitBtn2Click(fw::Component& sender);
  void Refresh1Click(fw::Component& sender);
  void BitBtn3Click(fw::Component& sender);
  void Deleteentry1Click(fw::Component& sender);
  void outBitBtn4Click(fw::Component& sender);  // switches the selected entry off or on
  void BitBtn1Click(fw::Component& sender);
  void ListView1ColumnClick(fw::Component& sender, int column);
  void ListView1SelectItem(fw::Component& sender, int item, bool selected);
  void Openfolderlocation1Click(fw::Component& sender);
  void Fileproperties3Click(fw::Component& sender);
  void SearchtheInternet1Click(fw::Component& sender);

  // The source number kept with a row (0 when it has none).
  static StartupSource SourceOf(const fw::ListItem& row);

 private:
  std::string Message(std::string_view key) const;
  // One box that says why a delete did not take the entry away (nothing for a delete that did).
  void ShowDeleteOutcome(DeleteOutcome outcome);
  void Refresh();
  void AddEntry(StartupEntry&& entry);
  void ShowEntryCount();
  // The switch button and menu item as the selected row's entry stands.
  void ShowSwitchState();
  // The selected row's "Filename" column; nullopt when no row is selected.
  std::optional<std::string> SelectedFileName() const;

  state::SortState& sort_;
  StartupFolders folders_;
  // A refresh lets messages run: no delete or sort meanwhile, and a second refresh waits for it.
  fw::RepeatableWork refresh_;
  // The Status column's texts for an entry that runs and one switched off, read from the
  // language file once per refresh (each read is the whole file).
  std::string status_runs_, status_off_;
  const std::string& StatusText(bool runs) const { return runs ? status_runs_ : status_off_; }
};

}  // namespace nimbrel::startup
