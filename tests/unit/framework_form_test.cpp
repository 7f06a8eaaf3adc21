/*
 * Drives Form, Application, PopupMenu and TrayIcon through the headless backend, checking which
 * handlers run, in what order, and what is visible when they do. Each test gets the fixture's
 * fresh backend and Application, so nothing carries over between tests. The headless backend also
 * stands in for the user: it records which window was brought forward and which menu popped up,
 * and it supplies the clock and the posted work that Run() handles.
 */
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace nimbrel::fw::testing {
namespace {

using FormTest = FrameworkTest;

// OnShow runs once per change from hidden to shown and already sees Visible() true. The second
// Show() changes nothing; Hide() then SetVisible(true) is a new showing, so the count is two.
TEST_F(FormTest, ShowRunsOnShowOnlyFromHidden) {
  Form form(Design("Form1"));
  int shows = 0;
  form.OnShow = [&](Component&) {
    EXPECT_TRUE(form.Visible());
    ++shows;
  };
  form.Show();
  form.Show();
  form.Hide();
  form.SetVisible(true);
  EXPECT_EQ(shows, 2);
}

// On a hidden form ShowInFront is an ordinary showing; on a form already shown but minimized it
// restores the Normal state and has the backend bring it forward, without a second OnShow.
TEST_F(FormTest, ShowInFrontShowsAHiddenFormAndRestoresAndRaisesAShownOne) {
  Form form(Design("Form1"));
  int shows = 0;
  form.OnShow = [&](Component&) { ++shows; };
  form.ShowInFront();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(shows, 1);

  form.UserMinimize();  // minimized, or only covered by another program's window
  form.ShowInFront();
  EXPECT_EQ(form.GetWindowState(), WindowState::Normal);
  EXPECT_EQ(backend.BroughtForward(), &form);
  EXPECT_EQ(shows, 1) << "a form already shown is not shown again";
}

// OnCloseQuery can veto by leaving can_close false. The first Close() stops there, runs no OnClose
// and keeps the form up. Once allowed, OnClose runs while the form is still visible and only then
// is it hidden; closing this form does not terminate the Application.
TEST_F(FormTest, CloseAsksThenClosesAndHides) {
  Form main(Design("MainForm"));
  Form progress(Design("PWind", 290, 70));
  bool allow = false;
  std::vector<std::string> log;
  progress.OnCloseQuery = [&](Component&, bool& can_close) {
    log.push_back("query");
    can_close = allow;
  };
  progress.OnClose = [&](Component&) { log.push_back(progress.Visible() ? "close shown" : "close hidden"); };
  progress.Show();
  progress.Close();
  EXPECT_TRUE(progress.Visible());
  allow = true;
  progress.Close();
  EXPECT_FALSE(progress.Visible());
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(log, (std::vector<std::string>{"query", "query", "close shown"}));

  main.Show();
  // UserClose takes the close path a user's click would; here it terminates the Application, which
  // progress's Close() did not.
  main.UserClose();
  EXPECT_TRUE(app.Terminated()) << "closing the main form ends the program";
}

// States set in a design phase run no handler, whether the handler was bound before; the
// same changes afterwards run them as before.
TEST_F(FormTest, DesignStatesRunNoHandlerWhereverTheBindingStands) {
  Form form(Design("Form1"));
  CheckBox box(form, {"CheckBox1", {8, 8, 100, 17}});
  TrackBar bar(form, {"TrackBar1", {8, 30, 100, 24}});
  Edit edit(form, {"Edit1", {8, 60, 40, 21}});
  std::vector<std::string> log;
  box.OnClick = [&](Component& c) { log.push_back(c.Name()); };
  bar.OnChange = [&](Component& c) { log.push_back(c.Name()); };
  edit.OnChange = [&](Component& c) { log.push_back(c.Name()); };
  {
    // Scoped guard: Designing() holds only until this block's closing brace. Inside it even
    // Click() runs no OnClick, yet every state set here sticks afterwards.
    const DesignPhase design(form);
    EXPECT_TRUE(form.Designing());
    box.SetChecked(true);
    bar.SetPosition(5);
    edit.SetText("1");
    box.Click();
  }
  EXPECT_FALSE(form.Designing());
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(bar.Position(), 5);
  EXPECT_EQ(log, std::vector<std::string>{});

  // Each value differs from the one set in the design phase, and each change now runs its
  // control's handler once, in the order made.
  box.SetChecked(false);
  bar.SetPosition(6);
  edit.SetText("2");
  EXPECT_EQ(log, (std::vector<std::string>{"CheckBox1", "TrackBar1", "Edit1"}));
}

TEST_F(FormTest, ApplicationOwnsFormsInCreationOrderAndRunsTheMainForm) {
  backend.SetScreenSize(1024, 768);
  FormDesign centred = Design("MainForm", 360, 460);
  centred.position = FormPosition::ScreenCenter;
  // CreateForm appends to Components() in creation order and the first form created becomes
  // MainForm(). The expected ScreenCenter position uses the 360 by 460 design size: ((1024 - 360)
  // / 2, (768 - 460) / 2) = (332, 154).
  Form& main = app.CreateForm<Form>(centred);
  Form& report = app.CreateForm<Form>(Design("OWind"));
  ASSERT_EQ(app.Components().size(), 2u);
  EXPECT_EQ(app.Components()[0], &main);
  EXPECT_EQ(app.Components()[1], &report);
  EXPECT_EQ(app.MainForm(), &main);

  int shows = 0;
  main.OnShow = [&](Component&) { ++shows; };
  // Enabled from the start, this timer closes main at 5000 ms, which ends Run(); Now() reading
  // 5000 afterwards shows Run() moved the clock to that timer. Run() shows only the main form, so
  // report stays hidden.
  Timer quit(&main, "quit", 5000, true);
  quit.OnTimer = [&](Component&) { main.Close(); };
  app.Run();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(backend.Now(), 5000u);
  EXPECT_EQ(main.Left(), (1024 - 360) / 2);
  EXPECT_EQ(main.Top(), (768 - 460) / 2);
  EXPECT_FALSE(report.Visible());
}

// A main form built after the windows it needs is named so, and stands first as the first
// created would; Run() shows it and closing it ends the application.
TEST_F(FormTest, AFormNamedMainAfterOthersStandsFirstAndRuns) {
  Form& report = app.CreateForm<Form>(Design("OWind"));
  Form& progress = app.CreateForm<Form>(Design("PWind"));
  Form& main = app.CreateForm<Form>(Design("MainForm"));
  EXPECT_EQ(app.MainForm(), &report);
  // SetMainForm moves the chosen form to the front of Forms(); the others keep their creation
  // order behind it.
  app.SetMainForm(main);
  EXPECT_EQ(app.MainForm(), &main);
  EXPECT_EQ(app.Forms(), (std::vector<Form*>{&main, &report, &progress}));

  // The posted closure runs from Run()'s message loop, after Run() has shown main; closing main
  // terminates the Application and Run() returns.
  backend.Post([&] { main.Close(); });
  app.Run();
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(report.Visible());
  EXPECT_FALSE(progress.Visible());
}

TEST_F(FormTest, RunWithoutShowingTheMainForm) {
  Form& main = app.CreateForm<Form>(Design("MainForm"));
  // With ShowMainForm off, Run() enters its loop without showing the main form; only the posted
  // Terminate() makes it return.
  app.SetShowMainForm(false);
  backend.Post([&] { app.Terminate(); });
  app.Run();
  EXPECT_FALSE(main.Visible());
}

class TrayTest : public FrameworkTest {
 protected:
  // Built in declaration order: the form first, then the menu it owns with both items on it, then
  // the tray icon it owns.
  Form main{Design("MainForm")};
  PopupMenu menu{&main, "TrayMenu"};
  MenuItem optimize{menu, "Optimizenow1", "Optimize now!"};
  MenuItem show{menu, "Show1", "Show program"};
  TrayIcon tray{&main, "TrayIcon"};
};

TEST_F(TrayTest, MinimizeGoesToTheTrayWhenAsked) {
  int announced = 0;
  tray.OnMinimizeToTray = [&](Component&) {
    EXPECT_TRUE(main.Visible()) << "raised before the window hides";
    ++announced;
  };
  main.Show();
  // With minimize-to-tray on, a user minimize runs OnMinimizeToTray while the form is still
  // visible, then hides the form and the taskbar button and shows the tray icon even though it was
  // switched off here; the window state stays Normal.
  tray.SetIconVisible(false);
  tray.SetMinimizeToTray(true);
  main.UserMinimize();
  EXPECT_EQ(announced, 1);
  EXPECT_FALSE(main.Visible());
  EXPECT_FALSE(app.TaskbarButtonVisible());
  EXPECT_TRUE(tray.IconVisible());
  EXPECT_EQ(main.GetWindowState(), WindowState::Normal);

  main.Show();
  app.Restore();
  EXPECT_TRUE(app.TaskbarButtonVisible());
  // With it off, the same minimize is an ordinary one: the form stays visible, the Application is
  // minimized, the state becomes Minimized and the tray handler does not run again.
  tray.SetMinimizeToTray(false);
  main.UserMinimize();
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(main.Visible());
  EXPECT_TRUE(app.Minimized());
  EXPECT_EQ(main.GetWindowState(), WindowState::Minimized);
}

TEST_F(TrayTest, DoubleClickRunsTheDefaultItemAndRightClickOpensTheMenu) {
  int shown = 0;
  show.OnClick = [&](Component&) { ++shown; };
  tray.SetPopupMenu(&menu);
  // A double click runs the OnClick of the menu's default item, and only while one is set and
  // enabled; otherwise nothing runs.
  tray.UserDoubleClick();
  EXPECT_EQ(shown, 0) << "no default item yet";
  show.SetDefault(true);
  tray.UserDoubleClick();
  EXPECT_EQ(shown, 1);
  show.SetEnabled(false);
  tray.UserDoubleClick();
  EXPECT_EQ(shown, 1);

  // A right click pops up the assigned menu at the given screen point, which the backend records
  // as LastPopup.
  tray.UserRightClick(900, 740);
  ASSERT_TRUE(backend.LastPopup().has_value());
  EXPECT_EQ(backend.LastPopup()->menu, &menu);
  EXPECT_EQ(backend.LastPopup()->x, 900);
}

TEST_F(TrayTest, BalloonNeedsTheIconAndIsCutToWhatTheAreaTakes) {
  int clicks = 0;
  tray.OnBalloonHintClick = [&](Component&) { ++clicks; };
  tray.SetIconVisible(false);
  // A balloon is refused while the icon is hidden, and BalloonCount() stays 0.
  EXPECT_FALSE(tray.ShowBalloonHint("Nimbrel", "hidden", BalloonKind::Info, 10));
  EXPECT_EQ(tray.BalloonCount(), 0);
  tray.SetIconVisible(true);
  // Once the icon shows, a 70-character title is cut to 63 characters and a 300-character text to
  // 255, while the 10-second timeout is kept.
  EXPECT_TRUE(tray.ShowBalloonHint(std::string(70, 't'), std::string(300, 'x'), BalloonKind::Info, 10));
  ASSERT_TRUE(tray.CurrentBalloon().has_value());
  EXPECT_EQ(tray.CurrentBalloon()->title.size(), 63u);
  EXPECT_EQ(tray.CurrentBalloon()->text.size(), 255u);
  EXPECT_EQ(tray.CurrentBalloon()->seconds, 10);
  tray.UserBalloonClick();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace nimbrel::fw::testing
