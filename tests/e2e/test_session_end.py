"""Windows ends the session (sign-out, restart, shutdown) while the program runs: it is ended
without a close, and what the user chose before is there at the next start."""
from conftest import SETTINGS_KEY

TITLE = "Nimbrel"
RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
AUTOSTART = "@MainForm.option1"  # "Start when Windows starts"
HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O


def test_a_choice_made_before_the_session_ends_is_there_at_the_next_start(start_nimbrel, driver, wine):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    driver.click_at(TITLE, "@MainForm.hMenu4")  # the options page
    driver.wait_visible_text(TITLE, "Start when Windows starts")
    assert driver.control(TITLE, AUTOSTART)["state"] == "check=0"
    driver.click_at(TITLE, AUTOSTART)
    assert driver.wait_field("state", "check=1", "control", TITLE, AUTOSTART)
    assert driver.reg_read("HKCU", RUN_KEY, "Nimbrel") is None, "nothing is saved before the program ends"

    # Both messages to every top-level window of the program, then the process ended at once.
    answer = driver.fields("end-session", app.pid)
    assert int(answer["windows"][0]) >= 2 and answer["windows"][2] == answer["windows"][0], answer
    assert app.wait(10) is not None
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Startup") == 1
    assert driver.reg_read("HKCU", RUN_KEY, "Nimbrel").endswith('nimbrel.exe" /start')
    assert not driver.atom_exists(HOTKEY_ATOM), "the hotkey's atom would outlive the process"

    start_nimbrel()
    driver.wait_window(TITLE)
    driver.click_at(TITLE, "@MainForm.hMenu4")
    driver.wait_visible_text(TITLE, "Start when Windows starts")
    assert driver.control(TITLE, AUTOSTART)["state"] == "check=1"
    wine.screenshot("session-end-choice-kept")
    driver.call("reg-delete", "HKCU", RUN_KEY, "Nimbrel")
