// A language file of any bytes: read, looked up, and applied through the translator to the
// five real windows of the whole program, started once on the simulated platform.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/main_form.h"
#include "app/start_program.h"
#include "framework/application.h"
#include "framework/headless/headless_backend.h"
#include "language/language.h"
#include "language/profile_file.h"
#include "platform/sim/sim_platform.h"
#include "state/program_state.h"

namespace nimbrel {
namespace {

struct Program {
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  fw::HeadlessBackend& backend = fw::InstallHeadlessBackend();
  state::ProgramState state;
  fw::Application app;
  app::ProgramWindows windows = app::StartProgram(app, state, {});
};

// Started once and kept for the whole run: starting the program is the slow part.
Program& TheProgram() {
  static Program* program = new Program;
  return *program;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void LookUp(const language::ProfileFile& file) {
  static const char* const kNames[][2] = {{"General", "Language"},
                                          {"General", "Code"},
                                          {"general", "VERSION"},
                                          {"", ""},
                                          {"MainForm", "MainForm.Caption"},
                                          {"Messages", "MSG1"},
                                          {"Messages", "MSG15"},
                                          {"Form2", "Form2.ListView1.Column0"}};
  for (const auto& n : kNames) {
    Check(file.Value(n[0], n[1]).size() <= language::ProfileFile::kMaxValueLength);
    file.ReadInteger(n[0], n[1]);
  }
}

}  // namespace
}  // namespace nimbrel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nimbrel;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const language::ProfileFile file(text);
  LookUp(file);
  language::ProfileFile::ParseInteger(std::string_view(text).substr(0, 40));
  language::ProfileFile copy = file;  // offsets, not views: a copy reads the same
  Check(copy.Value("General", "Language") == file.Value("General", "Language"));

  Program& p = TheProgram();
  app::TMainForm& main = p.windows.MainForm;
  p.sim.files.AddFile(main.Lng1.Path() + "Fuzz.lng", text);
  main.Lng1.SetLanguage("Fuzz");
  main.Lng1.ApplyLanguage();
  for (int i = 1; i <= 40; ++i) main.Lng1.ReadMessage("MSG" + std::to_string(i));
  return 0;
}
