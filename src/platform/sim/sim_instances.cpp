/*
 * Answers single-instance calls from state that tests set. A claim fails on a name held by others
 * or already claimed here. Each request is recorded even when sending fails. Console lines are
 * kept only after AttachParentConsole succeeds, which needs SetConsole(true) first.
 */
#include "platform/sim/sim_instances.h"

namespace nimbrel::platform {

InstanceClaim SimInstances::Claim(const std::string& name) {
  if (fail_claim_) return InstanceClaim::Failed;
  if (others_.count(name) != 0 || held_.count(name) != 0) return InstanceClaim::Running;
  held_.insert(name);
  return InstanceClaim::First;
}

bool SimInstances::SendRequest(const std::string&, const std::string& request, uint32_t, uint32_t& reply) {
  requests_.push_back(request);
  if (!OtherWindow || fail_send_) return false;
  reply = OtherWindow(request);
  return true;
}

bool SimInstances::AttachParentConsole() {
  attached_ = console_;
  return attached_;
}

void SimInstances::WriteConsoleLine(const std::string& line) {
  if (attached_) lines_.push_back(line);
}

}  // namespace nimbrel::platform
