#pragma once
// Simulated single-instance objects: names held by "other processes", the first program's
// window as a function that answers requests, a console that collects lines, and faults.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/instances.h"

namespace nimbrel::platform {

class SimInstances : public Instances {
 public:
  InstanceClaim Claim(const std::string& name) override;
  bool SendRequest(const std::string& window_class, const std::string& request, uint32_t timeout_ms,
                   uint32_t& reply) override;
  bool AttachParentConsole() override;
  void WriteConsoleLine(const std::string& line) override;

  // Another process of the session holds `name` (until it ends: held false).
  void HoldByOther(const std::string& name, bool held = true) {
    if (held) {
      others_.insert(name);
    } else {
      others_.erase(name);
    }
  }
  void FailClaim(bool fail) { fail_claim_ = fail; }
  // The other program's application window: answers a request, as its window procedure
  // would. Empty: no such window (SendRequest fails).
  std::function<uint32_t(const std::string& request)> OtherWindow;
  // The window exists but does not answer in time.
  void FailSend(bool fail) { fail_send_ = fail; }
  // Started from a console.
  void SetConsole(bool console) { console_ = console; }

  const std::set<std::string>& held() const { return held_; }
  const std::vector<std::string>& requests() const { return requests_; }
  const std::vector<std::string>& console_lines() const { return lines_; }

 private:
  std::set<std::string> others_, held_;
  std::vector<std::string> requests_, lines_;
  bool fail_claim_ = false, fail_send_ = false, console_ = false, attached_ = false;
};

}  // namespace nimbrel::platform
