#pragma once
// One program per session: a second start hands its wish to the first program's
// application window and ends. Requests are short texts, replies numbers:
//   "show"               -> 1; the main window comes forward as "Show program" brings it
//   "ping"               -> 1; nothing else happens (the autostart's question)
//   "optimize:<level>"   -> a ticket (> 0) for the run it started as the hotkey would,
//                           0 when refused (a run is already going); level -1 = stored one
//   "status:<ticket>"    -> kRunGoing, kRunCompleted or kRunAborted
// A script run has no main window and answers every request with 0: a start that wants
// the program waits for it to end and then becomes the program itself.
#include <cstdint>
#include <optional>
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

// How long one request may wait for the first program's answer, the pause between two
// status questions (and two looks at a script run), and how long a start that wants the
// program waits for a script run to end.
inline constexpr uint32_t kRequestTimeoutMs = 5000;
inline constexpr uint32_t kStatusPollMs = 250;
inline constexpr uint32_t kScriptRunWaitMs = 60000;

std::string ShowRequest();
std::string PingRequest();
std::string OptimizeRequest(int32_t level);
std::string StatusRequest(uint32_t ticket);

// The first program's side: answers one request (an unknown one gets 0).
uint32_t AnswerRequest(TMainForm& main, const std::string& request);

// A second start's side, for Run, Start and Optimize: the exit code. An Optimize the
// holder refuses (a run going, or a script run) ends with 1. A Run or Start whose holder
// does not answer (a script run, or a program not yet at its message loop), and an
// Optimize whose holder has no window that answers yet, ask again every kStatusPollMs and
// take the name once it is free: nullopt, and this start goes on as the first program (the
// autostart then as the autostart, an Optimize as a script run). After kScriptRunWaitMs a
// Run or Start ends quietly with 0, an Optimize with 1.
std::optional<int> HandOver(platform::Instances& instances, platform::Clock& clock, const CommandLine& line);

}  // namespace nimbrel::app
