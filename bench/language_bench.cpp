// Language file parsing and one translation of all five windows.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/unit/language_test_components.h"
#include "language/language.h"
#include "platform/sim/sim_platform.h"
#include "resources/english_lng.h"

namespace {

using nimbrel::language::ProfileFile;
using nimbrel::language::testing::TextComponent;

// The English text is copied once outside the loop, so each iteration times only the construction
// of a ProfileFile from it.
void BM_ParseEnglishFile(benchmark::State& state) {
  const std::string text(nimbrel::resources::EnglishLng());
  for (auto _ : state) {
    ProfileFile file(text);
    benchmark::DoNotOptimize(file.EntryCount());
  }
  // Reported bytes are iterations times text size, so the report shows parse throughput; for
  // example, 1000 iterations over a 20000-byte file count 20 MB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseEnglishFile);

// The program's five windows, with a component for every key of the English file and,
// on the main window, the pictures, shapes, timers and figure labels that have none,
// about a hundred in all.
class FiveWindows {
 public:
  FiveWindows() {
    const std::string text(nimbrel::resources::EnglishLng());
    // The windows are children of root_ in this order, so windows_[0] is MainForm, which the
    // padding below relies on.
    for (const char* w : {"MainForm", "OWind", "PWind", "Form1", "Form2"}) {
      windows_.push_back(std::make_unique<TextComponent>(&root_, w));
      // Only PWind gets its own name as caption; the other four all start as "Nimbrel".
      windows_.back()->Caption(std::string(w) == "PWind" ? "PWind" : "Nimbrel");
    }
    // Components named by the keys, in file order.
    std::size_t pos = 0;
    // Lines are split on "\r\n"; a last line without one runs to the end of the text, and pos then
    // passes text.size(), which ends the loop.
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(pos, end - pos);
      pos = end + 2;
      const auto eq = line.find('=');
      const auto dot1 = line.find('.');
      // Only keys of the form Window.Component.Property pass: a line such as "MSG1=..." with no
      // dot before '=' is skipped here, and "MainForm.Button1.Caption=Start" yields window
      // MainForm, component Button1, property Caption.
      if (eq == std::string::npos || dot1 == std::string::npos || dot1 > eq) continue;
      TextComponent* window = Window(line.substr(0, dot1));
      const auto dot2 = line.find('.', dot1 + 1);
      // Keys naming a window outside the five, or with only one dot before '=', create nothing.
      if (window == nullptr || dot2 == std::string::npos || dot2 > eq) continue;
      TextComponent& c = Component(*window, line.substr(dot1 + 1, dot2 - dot1 - 1));
      const std::string what = line.substr(dot2 + 1, eq - dot2 - 1);
      if (what == "Caption") c.Caption("design text");
      if (what == "Hint") c.Hint("design hint");
      // Each Items[...] key appends one entry, so the list holds as many entries as the file has
      // item keys for that component.
      if (what.starts_with("Items[")) {
        if (!c.items) c.Items({}, 2);
        c.items->push_back("design item");
      }
      if (what.starts_with("Columns[")) {
        if (!c.columns) c.Columns({});
        c.columns->push_back("design column");
      }
    }
    // Components without keys: decorations, timers, figures, the language chooser.
    TextComponent& main = *windows_[0];
    // Pads MainForm with Figure0, Figure1, … until it owns 100 components; by i % 3 a third get "0
    // MB", a third their own name, and a third no caption.
    for (int i = 0; main.Components().size() < 100; ++i) {
      TextComponent& c = Component(main, "Figure" + std::to_string(i));
      if (i % 3 == 0) c.Caption("0 MB");
      if (i % 3 == 1) c.Caption(c.Name());
    }
    // Found by name like any other component, so it is created only if no key already named it.
    Component(main, "outComboBox3").Items({"English", "Deutsch"}, 0);
  }

  const nimbrel::fw::Component& Root() const { return root_; }
  std::size_t ComponentCount() const { return components_.size(); }

 private:
  TextComponent* Window(const std::string& name) {
    for (auto& w : windows_)
      if (w->Name() == name) return w.get();
    return nullptr;
  }
  // A component reached by several keys (Caption and Hint, say) is one object, since the lookup
  // comes first; new ones are owned by components_ and parented to the window.
  TextComponent& Component(TextComponent& window, const std::string& name) {
    if (auto* c = window.FindComponent(name)) return static_cast<TextComponent&>(*c);
    components_.push_back(std::make_unique<TextComponent>(&window, name));
    return *components_.back();
  }

  // Declared before the vectors, so it is destroyed after them and every child goes before its
  // parent.
  nimbrel::fw::Component root_{nullptr, "Application"};
  std::vector<std::unique_ptr<TextComponent>> windows_;
  std::vector<std::unique_ptr<TextComponent>> components_;
};

void BM_ApplyToFiveWindows(benchmark::State& state) {
  FiveWindows windows;
  // Parsed once, so the loop times ApplyTexts alone.
  const ProfileFile file{std::string(nimbrel::resources::EnglishLng())};
  for (auto _ : state) nimbrel::language::ApplyTexts(file, windows.Root());
  // Counts only components_, the key-named and padding components, not the five windows.
  state.counters["components"] = static_cast<double>(windows.ComponentCount());
}
BENCHMARK(BM_ApplyToFiveWindows);

// One ApplyLanguage without the file read: parse, then translate every window.
void BM_ParseAndApplyToFiveWindows(benchmark::State& state) {
  FiveWindows windows;
  const std::string text(nimbrel::resources::EnglishLng());
  for (auto _ : state) {
    const ProfileFile file(text);
    nimbrel::language::ApplyTexts(file, windows.Root());
  }
}
BENCHMARK(BM_ParseAndApplyToFiveWindows);

// The whole operation as start-up and the language chooser run it: read, parse, apply.
void BM_ApplyLanguage(benchmark::State& state) {
  // Each ApplyLanguage in the loop reads English.lng from the simulated file system at folder, so
  // the file must be registered there before the language is set.
  auto& sim = nimbrel::platform::InstallSimPlatform();
  const std::string folder = "C:\\Program Files\\Nimbrel\\Language\\";
  sim.files.AddFile(folder + "English.lng", nimbrel::resources::EnglishLng());
  FiveWindows windows;
  nimbrel::language::TLanguage lng(nullptr, "Lng1");
  // Without this root the windows built above would not be reached by ApplyLanguage.
  lng.SetApplicationRoot(&windows.Root());
  lng.SetPath(folder);
  lng.SetLanguage("English");
  for (auto _ : state) lng.ApplyLanguage();
}
BENCHMARK(BM_ApplyLanguage);

}  // namespace
