// nimbrel_framework_demo.exe [seconds]: shows the framework's demo form with sample contents,
// a sliding window like the progress window and the notification-area icon with its balloon,
// for the given time (default 5 s), then ends. scripts/demo.sh runs it and takes a screenshot.
#include <cstdlib>
#include <memory>

#include "framework/framework.h"
#include "framework/win32_backend.h"
#include "platform/system_platform.h"
#include "win32/demo_form.h"

namespace nimbrel::fw {
namespace {

// A sliding window like the progress window, with a glyph button.
struct Slider : Form {
  Slider()
      : Form({.name = "PWind",
              .client_width = 290,
              .client_height = 70,
              .borderless = true,
              .stay_on_top = true}) {
    Bitmap glyph(12, 12, Rgb(200, 0, 0));
    for (int i = 0; i < 12; ++i) glyph.SetOpaque(i, i, false);
    abort.SetGlyph(glyph);
  }
  Label status{*this, {"Status", {8, 8, 200, 13}, "Optimizing memory..."}};
  BitBtn abort{*this, {"FAbort", {200, 4, 80, 25}, "Abort"}};
  ProgressBar bar{*this, {"IProgress", {8, 46, 273, 15}}};
};

int ShowDemo(unsigned seconds) {
  platform::InstallSystemPlatform();
  InstallWin32Backend();
  auto app = std::make_unique<Application>();
  DemoForm& form = app->CreateForm<DemoForm>();
  form.Show();
  form.list.AddItem({"explorer.exe", {"12 MB"}});
  form.list.AddItem({"nimbrel.exe", {"3 MB"}});
  form.check.SetChecked(true);
  form.combo.SetItemIndex(0);
  form.track.SetPosition(4);
  form.progress.SetPosition(60);
  form.status.SetPanelText(0, "Ready");
  Slider& slider = app->CreateForm<Slider>();
  slider.SetPosition(form.Left(), form.Top() + form.Height() + 4);
  slider.bar.SetPosition(30);
  slider.Show();
  ImageList icons(&form, "Indicators");
  Bitmap icon(16, 16, Rgb(0, 160, 0));
  icon.FillRect(4, 4, 12, 12, Rgb(255, 255, 255));
  icons.Add(icon);
  TrayIcon tray(&form, "TrayIcon");
  tray.SetIconList(&icons);
  tray.SetHint("Physical memory:  45% used (512 MB free)");
  tray.ShowBalloonHint("Nimbrel", "Nimbrel was minimized to system tray.", BalloonKind::Info, 10);
  Timer done(app.get(), "done", seconds * 1000);
  done.OnTimer = [&](Component&) { app->Terminate(); };
  CurrentBackend().Run(*app);
  return 0;
}

}  // namespace
}  // namespace nimbrel::fw

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  return nimbrel::fw::ShowDemo(seconds > 0 ? static_cast<unsigned>(seconds) : 5);
}
