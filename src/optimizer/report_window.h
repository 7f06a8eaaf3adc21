#pragma once
// The report window OWind: the figures of the last run, sliding in at the bottom right
// and closing itself one minute after it was shown.
#include <cstdint>
#include <string>

#include "framework/buttons.h"
#include "framework/form.h"
#include "framework/pictures.h"
#include "framework/timer.h"

namespace nimbrel::optimizer {

// The figures of a run as the report window shows them; "-" for one not known yet.
struct ReportView {
  std::string MemoryBefore = "-";  // mBef: available physical memory
  std::string MemoryAfter = "-";   // mAft
  std::string Freed = "-";         // mFre
  std::string TimeBefore = "-";    // tBef: the clock's long time
  std::string TimeAfter = "-";     // tAft
  std::string Duration = "-";      // tOpt
  bool operator==(const ReportView&) const = default;
};

class TOWind : public fw::Form {
 public:
  TOWind();

  fw::Image Image1;
  fw::Label Label1;
  fw::SpeedButton FAbort;
  fw::Shape Shape1;
  fw::Label Label3;
  fw::Label Label5, mBef;
  fw::Label Label6, mAft;
  fw::Label Label14, mFre;
  fw::Label Label9;
  fw::Label Label10, tBef;
  fw::Label Label11, tAft;
  fw::Label Label16, tOpt;
  fw::Button Button1;
  fw::Timer Timer1;  // automatic close
  fw::Timer Timer2;  // slide step

  // Copies the figures into their labels.
  void ShowFigures(const ReportView& view);

  void FormShow(fw::Component& sender);  // draws the background
  void FormHide(fw::Component& sender);  // and lets it go
  void Timer2Timer(fw::Component& sender);
  void Timer1Timer(fw::Component& sender);
  void Button1Click(fw::Component& sender);
  void FAbortClick(fw::Component& sender);

 private:
  int32_t stop_left_ = 0;
};

}  // namespace nimbrel::optimizer
