/*
 * Tests ShortCutToText and TextToShortCut both ways, then HotKeyManager against FakeHotKeys, an
 * in-memory atom table and registration map that can refuse one chosen combination. The manager
 * names an atom after the shortcut and registers the key with the atom's value as its id. It
 * undoes both when a registration fails, on RemoveHotKey and on destruction; the test reads the
 * fake's maps to see each step.
 */
#include <map>
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/shell.h"

namespace nimbrel::fw::testing {
namespace {

TEST(ShortCutText, RoundTrips) {
  struct Case {
    ShortCut shortcut;
    const char* text;
  };
  // Each pair must convert exactly both ways, so every text here is the canonical form: modifiers
  // in Shift, Ctrl, Alt order, joined to the key by '+'.
  const Case cases[] = {
      {kScCtrl | kScAlt | 'O', "Ctrl+Alt+O"},
      {kScShift | kScCtrl | 'M', "Shift+Ctrl+M"},
      {kScAlt | 'A', "Alt+A"},
      {kScShift | kScCtrl | kScAlt | 0x70, "Shift+Ctrl+Alt+F1"},
      {kScCtrl | 0x87, "Ctrl+F24"},
      {'7', "7"},
      {kScAlt | 0x21, "Alt+PgUp"},
      {kScCtrl | 0x2E, "Ctrl+Del"},
      {kScShift | 0x08, "Shift+BkSp"},
      {0x20, "Space"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortcut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortcut) << c.text;
  }
}

TEST(ShortCutText, ReadingIsLenient) {
  const ShortCut ctrl_alt_o = kScCtrl | kScAlt | 'O';
  // Reading ignores letter case and modifier order and takes '^' for Ctrl.
  EXPECT_EQ(TextToShortCut("alt+ctrl+o"), ctrl_alt_o);
  EXPECT_EQ(TextToShortCut("^Alt+O"), ctrl_alt_o);
  EXPECT_EQ(TextToShortCut("ALT+^o"), ctrl_alt_o);
  EXPECT_EQ(TextToShortCut("Ctrl+pgdn"), kScCtrl | 0x22);
  // Writing turns the numeric-pad code 0x65 into "5", but reading "5" gives the plain '5', so this
  // pair does not round-trip.
  EXPECT_EQ(ShortCutToText(0x65), "5") << "numeric-pad digits read as the digit";
  EXPECT_EQ(TextToShortCut("5"), '5');
  // Each malformed text reads as 0, including a missing key, a lone modifier, an unknown key or
  // modifier and a leading space; 0 and a modifiers-only value both write as an empty string.
  for (const char* bad : {"", "Ctrl+", "Ctrl+Alt", "Ctrl+Oops", "Hyper+O", " Ctrl+O"})
    EXPECT_EQ(TextToShortCut(bad), 0) << bad;
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(kScCtrl), "");
}

// Atoms and registrations as the system keeps them, with a refusable combination.
class FakeHotKeys : public platform::HotKeys {
 public:
  // operator[] inserts {0, 0} for a new name, so atom 0 marks it unassigned and it takes the next
  // number from 0xC000; every call adds a reference.
  uint16_t AddGlobalAtom(const std::string& name) override {
    auto& [atom, count] = atoms[name];
    if (atom == 0) atom = next_atom++;
    ++count;
    return atom;
  }
  // Drops one reference to the atom and removes the entry when none remain; an unknown atom is
  // ignored.
  void DeleteGlobalAtom(uint16_t atom) override {
    for (auto it = atoms.begin(); it != atoms.end(); ++it)
      if (it->second.first == atom && --it->second.second == 0) {
        atoms.erase(it);
        return;
      }
  }
  uint16_t FindGlobalAtom(const std::string& name) override {
    auto it = atoms.find(name);
    return it == atoms.end() ? 0 : it->second.first;
  }
  // Refuses only the configured modifier and key pair; any other registration replaces whatever
  // the id held.
  bool Register(int id, uint32_t modifiers, uint32_t key) override {
    if (modifiers == refused_modifiers && key == refused_key) return false;
    registered[id] = {modifiers, key};
    return true;
  }
  bool Unregister(int id) override { return registered.erase(id) == 1; }

  std::map<std::string, std::pair<uint16_t, int>> atoms;  // name -> atom, references
  std::map<int, std::pair<uint32_t, uint32_t>> registered;
  uint16_t next_atom = 0xC000;
  uint32_t refused_modifiers = 0, refused_key = 0;
};

using HotKeyManagerTest = FrameworkTest;

TEST_F(HotKeyManagerTest, RegistersUnderANamedAtomAndCleansUp) {
  FakeHotKeys keys;
  keys.refused_modifiers = kModControl | kModShift;
  keys.refused_key = 'M';
  const ShortCut ctrl_alt_o = kScCtrl | kScAlt | 'O';
  {
    // Scoped so its destructor has run before the checks at the end of the test.
    HotKeyManager manager(nullptr, "HotKeyManager1", &keys);
    const uint16_t atom = manager.AddHotKey(ctrl_alt_o);
    ASSERT_NE(atom, 0);
    // The atom's name is the prefix followed by 49231, the decimal of 0x8000 + 0x4000 + 0x4F, and
    // the key is registered with the atom's value as its id.
    EXPECT_EQ(keys.FindGlobalAtom("HotKeyManagerHotKey" + std::to_string(0x8000 + 0x4000 + 0x4F)), atom);
    EXPECT_EQ(keys.registered.at(atom), std::make_pair(kModAlt | kModControl, uint32_t{'O'}));

    // The fake refuses Ctrl+Shift+M: AddHotKey returns 0, deletes the atom it had added and keeps
    // nothing that RemoveHotKey could find.
    EXPECT_EQ(manager.AddHotKey(kScCtrl | kScShift | 'M'), 0) << "a combination held elsewhere";
    EXPECT_EQ(keys.FindGlobalAtom(HotKeyManager::AtomName(kScCtrl | kScShift | 'M')), 0)
        << "atom deleted again";
    EXPECT_FALSE(manager.RemoveHotKey(kScCtrl | kScShift | 'M'));

    std::vector<std::pair<ShortCut, int>> pressed;
    manager.OnHotKeyPressed = [&](Component&, ShortCut s, int id) { pressed.emplace_back(s, id); };
    // Deliver is static: it reports true and runs the handler only for an id this manager
    // registered, passing back the shortcut and that id.
    EXPECT_TRUE(HotKeyManager::Deliver(kModControl | kModAlt, 'O', atom));
    EXPECT_FALSE(HotKeyManager::Deliver(kModControl | kModAlt, 'O', atom + 1));
    EXPECT_EQ(pressed, (std::vector<std::pair<ShortCut, int>>{{ctrl_alt_o, atom}}));

    const uint16_t f5 = manager.AddHotKey(kScShift | 0x74);
    ASSERT_NE(f5, 0);
    EXPECT_TRUE(manager.RemoveHotKey(kScShift | 0x74));
    EXPECT_EQ(keys.registered.count(f5), 0u);
  }
  EXPECT_TRUE(keys.registered.empty()) << "the destructor unregisters";
  EXPECT_TRUE(keys.atoms.empty()) << "and deletes the atoms";
}

}  // namespace
}  // namespace nimbrel::fw::testing
