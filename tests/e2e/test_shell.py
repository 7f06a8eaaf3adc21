"""The shell of nimbrel.exe under Wine: settings kept in the registry across starts, the
global hotkey, minimizing into the notification area, and the tuning values."""
from conftest import SETTINGS_KEY
from test_optimization import App, wait_report
from wine_env import eventually

MAIN = "@MainForm"
OPTIONS_PAGE = "@MainForm.hMenu4"
HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O


def store(driver, name, value, key=SETTINGS_KEY):
    kind = "REG_SZ" if isinstance(value, str) else "REG_DWORD"
    driver.call("reg-write", "HKCU", key, name, kind, value)


def close(app, launched):
    app.call("post-close", MAIN)
    assert launched.wait(30) == 0


def test_settings_survive_a_restart(start_nimbrel, driver):
    store(driver, "Optimization type", 1)
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    rows = app.texts(MAIN)
    assert rows["MainForm.RadioButton1"]["state"] == "check=1", rows["MainForm.RadioButton1"]
    assert rows["MainForm.RadioButton3"]["state"] == "check=0"
    assert rows["MainForm.CheckBox4"]["state"] == "check=0", "Show report is off on a first start"

    # The user ticks "Show optimization report"; it is stored at the close and loaded again.
    app.page(OPTIONS_PAGE)
    app.check("CheckBox4", True)
    close(app, launched)
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Show report") == 1
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Optimization type") == 1

    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    rows = app.texts(MAIN)
    assert rows["MainForm.CheckBox4"]["state"] == "check=1"
    assert rows["MainForm.RadioButton1"]["state"] == "check=1"
    close(app, launched)


def test_ctrl_alt_o_pressed_anywhere_starts_an_optimization(start_nimbrel, driver):
    # The smallest run (Custom, 10 MB), and its report to see that it ran.
    store(driver, "Optimization type", 0)
    store(driver, "Show report", 1)
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    assert driver.atom_exists(HOTKEY_ATOM)
    assert app.report_values()["mAft"] == "-"

    driver.call("send-keys", "-", "ctrl+alt+o")
    visible, _, values = wait_report(app, timeout=60)
    assert visible and values["mAft"] != "-", f"no run after Ctrl+Alt+O: {values}"
    close(app, launched)
    assert not driver.atom_exists(HOTKEY_ATOM), "the atom outlives the program"


def test_minimizing_hides_the_window_into_the_tray(start_nimbrel, driver, wine):
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    assert driver.tray_exists(launched.pid)
    driver.click_at("Nimbrel", "@MainForm.Label14")  # the process manager goes with it
    driver.wait_window("Process manager", 10000)
    app.call("minimize", MAIN)

    def shown_windows():
        return [w for w in app.call("windows") if w[4] == "1"]

    assert eventually(shown_windows, lambda shown: not shown) == [], "a window (or taskbar button) stays"
    assert app.rect(MAIN)[1] is False
    assert driver.tray_exists(launched.pid), "the icon is the way back"
    wine.screenshot("minimized-to-tray")

    driver.call("tray-notify", launched.pid, "double")  # "Show program" brings both back
    titles = eventually(lambda: sorted(w[5] for w in shown_windows()), lambda t: len(t) == 2)
    assert titles == ["Nimbrel", "Process manager"], titles
    close(app, launched)


def test_tuning_values_are_written_under_the_current_user(start_nimbrel, driver, wine):
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    close(App(driver, launched), launched)

    def query(key):
        out = wine.run("reg", "query", key, check=False).stdout
        return {line.split()[0]: line.split()[-1] for line in out.splitlines() if "REG_" in line}

    desktop = query(r"HKCU\Control Panel\Desktop")
    assert desktop.get("AutoEndTasks") == "0x1", desktop
    assert desktop.get("WaitToKillAppTimeout") == "0x7d0", desktop
    assert desktop.get("HungAppTimeout") == "0x3e8", desktop
    policies = query(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Policies\Explorer")
    assert policies.get("NoInstrumentation") == "0x1", policies



def test_tray_menu_and_icon_bring_the_window_back_and_exit_saves(start_nimbrel, driver):
    """The shell's notifications (a right click, a double click, a balloon click) reach the
    icon as its callback message; the menu is then worked with the keyboard."""
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)

    def shown(visible):
        """Waits until the main window is (or is not) shown; True when it came to that."""
        return app.driver.wait_field("visible", int(visible), "window-info", MAIN)

    def visible_texts():
        return [row["text"] for row in app.texts(MAIN).values() if row["visible"] == "1"]

    app.call("minimize", MAIN)
    assert shown(False), "minimize left the window shown"
    driver.call("tray-notify", launched.pid, "balloon")  # no more balloons, for good

    # "Settings", the last item but one: back on the option page.
    driver.call("tray-notify", launched.pid, "right")
    driver.call("send-keys", "-", "up", "up", "enter")
    assert shown(True), "Settings did not show the window"
    assert app.driver.wait_visible_text(MAIN, "Start when Windows starts"), visible_texts()

    # A double click runs the default item, "Show program": the memory page.
    app.call("minimize", MAIN)
    assert shown(False), "minimize left the window shown"
    driver.call("tray-notify", launched.pid, "double")
    assert shown(True), "a double click did not show the window"
    assert app.driver.wait_visible_text(MAIN, "Optimize now!"), visible_texts()

    # "Exit", the last item: the settings are saved and the program ends.
    driver.call("tray-notify", launched.pid, "right")
    driver.call("send-keys", "-", "up", "enter")
    assert launched.wait(30) == 0
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Show tray warning") == 0
