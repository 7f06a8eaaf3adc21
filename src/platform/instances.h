#pragma once
// One program per user session: the named object that tells a second start that a first
// one runs, the request a second start hands the first one's application window, and the
// console of the command that started the program.
#include <cstdint>
#include <string>

namespace nimbrel::platform {

enum class InstanceClaim {
  First,    // the name was free: this process holds it now, for the rest of its life
  Running,  // another process of this session holds it (also one this process may not open)
  Failed,   // the system refused the object: the caller runs as if first
};

class Instances {
 public:
  virtual ~Instances() = default;
  // A named mutex in the session's namespace ("Local\\" + name).
  virtual InstanceClaim Claim(const std::string& name) = 0;
  // WM_COPYDATA of `request` to the top-level window of class `window_class` (the first
  // program's application window), which may then take the foreground. False when there
  // is no such window or it did not answer within `timeout_ms`; `reply` is its answer.
  virtual bool SendRequest(const std::string& window_class, const std::string& request, uint32_t timeout_ms,
                           uint32_t& reply) = 0;
  // AttachConsole(ATTACH_PARENT_PROCESS): false when not started from a console.
  virtual bool AttachParentConsole() = 0;
  // One line (a line end is added) to the attached console; nothing without one.
  virtual void WriteConsoleLine(const std::string& line) = 0;
};

// The dwData of the WM_COPYDATA that carries a request: "Nmbr".
inline constexpr uint32_t kRequestTag = 0x4E6D6272;

}  // namespace nimbrel::platform
