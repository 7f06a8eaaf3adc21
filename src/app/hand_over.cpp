#include "app/hand_over.h"

#include <charconv>
#include <string_view>

#include "app/main_form.h"
#include "framework/backend.h"
#include "optimizer/run_control.h"
#include "platform/platform.h"

namespace nimbrel::app {
namespace {

constexpr std::string_view kShow = "show";
constexpr std::string_view kPing = "ping";
constexpr std::string_view kOptimize = "optimize:";
constexpr std::string_view kStatus = "status:";

// The number after `prefix`; false when the request is not that one or not a number.
template <class T>
bool NumberAfter(const std::string& request, std::string_view prefix, T& out) {
  if (request.compare(0, prefix.size(), prefix) != 0) return false;
  const char* first = request.data() + prefix.size();
  const char* last = request.data() + request.size();
  auto [end, error] = std::from_chars(first, last, out);
  return error == std::errc() && end == last && first != last;
}

}  // namespace

std::string ShowRequest() { return std::string(kShow); }
std::string PingRequest() { return std::string(kPing); }
std::string OptimizeRequest(int32_t level) { return std::string(kOptimize) + std::to_string(level); }
std::string StatusRequest(uint32_t ticket) { return std::string(kStatus) + std::to_string(ticket); }

uint32_t AnswerRequest(TMainForm& main, const std::string& request) {
  if (request == kShow) {
    main.Show1Click(main.Show1);
    return 1;
  }
  if (request == kPing) return 1;
  const optimizer::RunControl& run = main.GetRunControl();
  int32_t level = 0;
  if (NumberAfter(request, kOptimize, level)) {
    if (level < -1 || level > optimizer::kFull) return 0;
    const uint32_t before = run.RunsStarted();
    main.OptimizeRequested(level);
    return run.RunsStarted() != before ? run.RunsStarted() : 0;
  }
  uint32_t ticket = 0;
  if (NumberAfter(request, kStatus, ticket)) {
    if (ticket == 0 || ticket > run.RunsStarted()) return 0;
    if (ticket == run.RunsStarted() && run.RunGoing()) return kRunGoing;
    // A later run has replaced it: it ended; how is known only for the latest one.
    return ticket == run.RunsStarted() && run.LastRunAborted() ? kRunAborted : kRunCompleted;
  }
  return 0;
}

std::optional<int> HandOver(platform::Instances& instances, platform::Clock& clock, const CommandLine& line) {
  const std::string window_class = fw::kApplicationWindowClass;
  uint32_t reply = 0;
  if (line.command != Command::Optimize) {
    // "/start" (the autostart) shows nothing; anything else brings the program forward.
    const std::string request = line.command == Command::Start ? PingRequest() : ShowRequest();
    const uint64_t start = clock.TickCount();
    for (;;) {
      if (instances.SendRequest(window_class, request, kRequestTimeoutMs, reply) && reply != 0)
        return kExitDone;
      if (instances.Claim(kInstanceName) == platform::InstanceClaim::First) return std::nullopt;
      if (clock.TickCount() - start >= kScriptRunWaitMs) return kExitDone;
      clock.Sleep(kStatusPollMs);
    }
  }
  // A holder without a window that answers is still on its way to its message loop (a
  // script run right after logon): ask again, and take the name if it ends meanwhile.
  const uint64_t start = clock.TickCount();
  while (!instances.SendRequest(window_class, OptimizeRequest(line.level), kRequestTimeoutMs, reply)) {
    if (instances.Claim(kInstanceName) == platform::InstanceClaim::First) return std::nullopt;
    if (clock.TickCount() - start >= kScriptRunWaitMs) return kExitRefused;
    clock.Sleep(kStatusPollMs);
  }
  if (reply == 0) return kExitRefused;
  const uint32_t ticket = reply;
  for (;;) {
    uint32_t status = 0;
    if (!instances.SendRequest(window_class, StatusRequest(ticket), kRequestTimeoutMs, status))
      return kExitRefused;  // the program went away mid-run
    if (status == kRunCompleted) return kExitDone;
    if (status != kRunGoing) return kExitRefused;
    clock.Sleep(kStatusPollMs);
  }
}

}  // namespace nimbrel::app
