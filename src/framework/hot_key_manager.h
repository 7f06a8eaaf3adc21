#pragma once
// System-wide hot keys of the application window, registered under global atoms named
// "HotKeyManagerHotKey" + the shortcut value in decimal. Built on platform::HotKeys so
// both builds behave alike; the backend only delivers the system's hot-key message to
// HotKeyManager::Deliver.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/shortcut.h"

namespace nimbrel::platform {
class HotKeys;
}

namespace nimbrel::fw {

// RegisterHotKey modifier bits.
constexpr uint32_t kModAlt = 1;
constexpr uint32_t kModControl = 2;
constexpr uint32_t kModShift = 4;

class HotKeyManager : public Component {
 public:
  struct Entry {
    ShortCut shortcut;
    uint16_t atom;
  };
  // `hotkeys` null: the installed platform's.
  HotKeyManager(Component* owner, std::string name, platform::HotKeys* hotkeys = nullptr);
  // Unregisters every hot key and deletes its atom.
  ~HotKeyManager() override;

  // The atom that identifies the registration, or 0 when it failed (the atom is then
  // deleted again).
  uint16_t AddHotKey(ShortCut shortcut);
  // False when the shortcut is not registered here.
  bool RemoveHotKey(ShortCut shortcut);
  const std::vector<Entry>& HotKeys() const { return entries_; }

  std::function<void(Component& sender, ShortCut shortcut, int id)> OnHotKeyPressed;
  // The system's hot-key message: rebuilds the shortcut and raises OnHotKeyPressed.
  void DispatchHotKey(uint32_t modifiers, uint32_t virtual_key, int id);
  // Backend entry: hands the message to the manager that registered `id`.
  static bool Deliver(uint32_t modifiers, uint32_t virtual_key, int id);

  static std::string AtomName(ShortCut shortcut);

 private:
  platform::HotKeys& Keys();
  platform::HotKeys* hotkeys_;
  std::vector<Entry> entries_;
};

}  // namespace nimbrel::fw
