#pragma once
// The process manager window Form1: the running programs with their product name, file,
// ID and working set; sorting by column, terminating, and the file actions of a row.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/framework.h"
#include "language/messages.h"
#include "processes/process_list.h"
#include "state/program_state.h"

namespace nimbrel::processes {

class TForm1 : public fw::Form {
 public:
  // `sort` is the program state's sort of this list, kept while the window comes and goes.
  explicit TForm1(state::SortState& sort);

  fw::ListView ListView1;
  fw::BitBtn BitBtn2;  // "Refresh"
  fw::BitBtn BitBtn3;  // "Terminate"
  fw::BitBtn BitBtn1;  // "Close"
  fw::StatusBar StatusBar1;
  TProcList ProcList1;
  fw::ImageList ImageList1;  // one icon per row, rebuilt with the list
  fw::ImageList ImageList2;  // its first image stands for a program without an icon
  fw::Timer Timer1;          // defers the first fill until the window is on screen
  fw::PopupMenu ProcessPopup;
  fw::MenuItem Openfilelocation1, Fileproperties2, N1, Searchforfileontheinternet1, N2, erminateprocess1, N3,
      Refresh2;

  // Language messages, plugged in at program start; may stay empty.
  language::MessageReader ReadMessage;

  void FormShow(fw::Component& sender);
  void Timer1Timer(fw::Component& sender);
  void BitBtn1Click(fw::Component& sender);
  // The fill. A request during a fill (the window yields to messages per row) runs once after it.
  void BitBtn2Click(fw::Component& sender);
  void BitBtn3Click(fw::Component& sender);
  void ListView1SelectItem(fw::Component& sender, int item, bool selected);
  void ListView1ColumnClick(fw::Component& sender, int column);
  void erminateprocess1Click(fw::Component& sender);
  void Refresh2Click(fw::Component& sender);
  void Openfilelocation1Click(fw::Component& sender);
  void Fileproperties2Click(fw::Component& sender);
  void Searchforfileontheinternet1Click(fw::Component& sender);

  bool Filling() const { return fill_.Running(); }

 private:
  static constexpr int kIdColumn = 2;
  static constexpr int kFileNameColumn = 1;
  static constexpr int kMemoryColumn = 3;
  // The numbers behind a row's "ID" and "Memory" texts, for sorting.
  struct RowFigures {
    uint32_t process_id = 0;
    uint64_t working_set = 0;
    bool working_set_known = false;
  };
  static int CompareFigures(int column, const RowFigures* a, const RowFigures* b);
  void Fill();
  void AddRow(int index);
  // What a row shows of its program file. Read once per showing of the window: a refresh then
  // costs the process list and the working sets only, where the version block and the shell's
  // icon are most of a row's time. Its picture enters ImageList1 once, so a refresh adds none.
  struct ProgramFile {
    TExeInfo info;
    int image_index = -1;  // in ImageList1
  };
  const ProgramFile& ProgramFileAt(const std::string& path);
  int StandInImage();  // the stand-in picture's place in ImageList1, added once per showing
  void ShowCount();
  // The process ID in the "ID" cell of a row; false when there is no such row or number.
  bool RowProcessId(int row, uint32_t& process_id) const;
  // Terminate's step on the selected row: what became of its process; none when nothing was
  // asked of it (the row changed meanwhile, or it is this program, which closes as a close does).
  std::optional<platform::TerminateResult> EndProcessOfRow(int row, uint32_t pid);
  // One box when the process was not ended by this Terminate.
  void ShowTerminateResult(platform::TerminateResult result);
  state::SortState& sort_;
  fw::RepeatableWork fill_;  // a refresh asked for during a fill runs once after it
  std::unordered_map<std::string, ProgramFile> program_files_;  // by the path in lower case
  int stand_in_image_ = -1;
};

}  // namespace nimbrel::processes
