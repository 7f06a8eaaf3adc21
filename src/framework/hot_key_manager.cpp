/*
 * Registers system-wide hot keys through a platform HotKeys interface and routes their presses
 * back to the manager that owns them. AddHotKey makes a global atom from the shortcut, registers
 * it with the shortcut's key and modifier bits, and records the shortcut and atom as an Entry;
 * RemoveHotKey and the destructor undo both steps. Every live manager sits in a file-level list,
 * so the static Deliver can find the manager whose entry holds the incoming id. Deliver hands the
 * press to DispatchHotKey, which rebuilds the shortcut and raises OnHotKeyPressed.
 */
#include "framework/hot_key_manager.h"

#include <algorithm>

#include "platform/platform.h"

namespace nimbrel::fw {
namespace {
// Live managers, for the backend's delivery by registration id (UI thread only).
std::vector<HotKeyManager*> g_managers;
}  // namespace

HotKeyManager::HotKeyManager(Component* owner, std::string name, platform::HotKeys* hotkeys)
    : Component(owner, std::move(name)), hotkeys_(hotkeys) {
  // Joining the list makes this manager's entries reachable from Deliver until the destructor
  // takes it out again.
  g_managers.push_back(this);
}

HotKeyManager::~HotKeyManager() {
  while (!entries_.empty()) RemoveHotKey(entries_.back().shortcut);
  g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
}

platform::HotKeys& HotKeyManager::Keys() {
  // The fallback is looked up on each call rather than stored.
  return hotkeys_ != nullptr ? *hotkeys_ : platform::Current().hotkeys;
}

std::string HotKeyManager::AtomName(ShortCut shortcut) {
  return "HotKeyManagerHotKey" + std::to_string(shortcut);
}

uint16_t HotKeyManager::AddHotKey(ShortCut shortcut) {
  const uint16_t atom = Keys().AddGlobalAtom(AtomName(shortcut));
  if (atom == 0) return 0;
  uint32_t modifiers = 0;
  if (shortcut & kScAlt) modifiers |= kModAlt;
  if (shortcut & kScCtrl) modifiers |= kModControl;
  if (shortcut & kScShift) modifiers |= kModShift;
  // Only the low byte goes to the system as the key: shortcut 0x6074 registers key 0x74 with
  // modifiers 2 | 4 = 6.
  if (!Keys().Register(atom, modifiers, shortcut & 0xFFu)) {
    // A failed registration must not leave its atom behind, so nothing is recorded and the caller
    // gets 0.
    Keys().DeleteGlobalAtom(atom);
    return 0;
  }
  entries_.push_back(Entry{shortcut, atom});
  return atom;
}

bool HotKeyManager::RemoveHotKey(ShortCut shortcut) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.shortcut == shortcut; });
  if (it == entries_.end()) return false;
  Keys().Unregister(it->atom);
  Keys().DeleteGlobalAtom(it->atom);
  entries_.erase(it);
  return true;
}

void HotKeyManager::DispatchHotKey(uint32_t modifiers, uint32_t virtual_key, int id) {
  ShortCut shortcut = static_cast<ShortCut>(virtual_key & 0xFFu);
  if (modifiers & kModShift) shortcut |= kScShift;
  if (modifiers & kModControl) shortcut |= kScCtrl;
  if (modifiers & kModAlt) shortcut |= kScAlt;
  if (OnHotKeyPressed) OnHotKeyPressed(*this, shortcut, id);
}

bool HotKeyManager::Deliver(uint32_t modifiers, uint32_t virtual_key, int id) {
  // The first entry, in any live manager, whose atom equals id wins; false tells the backend that
  // no manager claimed the message.
  for (HotKeyManager* manager : g_managers)
    for (const Entry& e : manager->entries_)
      if (e.atom == id) {
        manager->DispatchHotKey(modifiers, virtual_key, id);
        return true;
      }
  return false;
}

}  // namespace nimbrel::fw
