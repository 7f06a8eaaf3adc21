#pragma once
// One program per session: a second start hands its wish to the first program's
// application window and ends. Requests are short texts, replies numbers:
//   "show"               -> 1; the main window comes forward as "Show program" brings it
//   "optimize:<level>"   -> a ticket (> 0) for the run it started as the hotkey would,
//                           0 when refused (a run is already going); level -1 = stored one
//   "status:<ticket>"    -> kRunGoing, kRunCompleted or kRunAborted
#include <cstdint>
#include <string>

#include "app/command_line.h"

namespace nimbrel::platform {
class Instances;
class Clock;
}  // namespace nimbrel::platform

namespace nimbrel::app {

class TMainForm;

// The name of the session-wide object ("Local\\" is added by the platform).
inline constexpr const char* kInstanceName = "NimbrelSingleInstance";

inline constexpr uint32_t kRunGoing = 1;
inline constexpr uint32_t kRunCompleted = 2;
inline constexpr uint32_t kRunAborted = 3;

// How long one request may wait for the first program's answer, and the pause between
// two status questions.
inline constexpr uint32_t kRequestTimeoutMs = 5000;
inline constexpr uint32_t kStatusPollMs = 250;

std::string ShowRequest();
std::string OptimizeRequest(int32_t level);
std::string StatusRequest(uint32_t ticket);

// The first program's side: answers one request (an unknown one gets 0).
uint32_t AnswerRequest(TMainForm& main, const std::string& request);

// A second start's side, for Run, Start and Optimize: the exit code. A first program
// that cannot be reached ends a Run or Start quietly with 0, an Optimize with 1.
int HandOver(platform::Instances& instances, platform::Clock& clock, const CommandLine& line);

}  // namespace nimbrel::app
