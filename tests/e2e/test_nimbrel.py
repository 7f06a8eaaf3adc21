"""nimbrel.exe under Wine, driven from outside as a user would, from a first start."""
import hashlib

import pytest

from conftest import SETTINGS_KEY
from wine_env import ROOT, colours, eventually

TITLE = "Nimbrel"
HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O


def test_smoke_starts_shows_window_and_closes_with_exit_code_0(start_nimbrel, driver, wine):
    app = start_nimbrel()
    hwnd, _, pid = driver.value("wait-window", TITLE, 30000)
    assert int(pid) == app.pid
    shot = wine.screenshot("smoke-main-window")
    assert colours(shot) > 8
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0


def test_first_start_writes_language_file_and_shows_tray_icon(start_nimbrel, driver, app_folder):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    assert driver.client_size(TITLE) == (360, 460)
    lng = app_folder.unix / "Language" / "English.lng"
    assert lng.exists()
    assert hashlib.sha256(lng.read_bytes()).digest() == hashlib.sha256(
        (ROOT / "src" / "resources" / "english.lng").read_bytes()).digest()
    assert driver.tray_exists(app.pid)
    texts = [t["text"] for t in driver.texts(TITLE) if t["visible"] == "1"]
    for caption in ("Memory info", "Optimize now", "Schedule", "Options", "About", "Optimize now!"):
        assert caption in texts
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0


@pytest.mark.skip(reason="hotkey registration at start-up is not built yet")
def test_first_start_registers_the_default_hotkey(start_nimbrel, driver):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    assert driver.atom_exists(HOTKEY_ATOM)
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
    assert not driver.atom_exists(HOTKEY_ATOM)


@pytest.mark.skip(reason="the settings store is not built yet")
def test_closing_saves_the_settings(start_nimbrel, driver):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Language") == "English"
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Hotkey") == "Ctrl+Alt+O"
    assert driver.reg_read("HKCU", SETTINGS_KEY + r"\Schedule", "Time interval") == 0


def test_processes_entry_opens_the_process_manager_listing_itself(start_nimbrel, driver, wine):
    start_nimbrel()
    driver.wait_window(TITLE)
    driver.call("mouse-click", TITLE, 49, 373)
    driver.wait_window("Process manager", 10000)

    def lists_itself(rows):
        return any("nimbrel.exe" in field.lower() for row in rows for field in row[3:])

    rows = eventually(lambda: driver.call("list-items", "Process manager", "SysListView32#0"), lists_itself)
    assert lists_itself(rows), rows
    wine.screenshot("process-manager")
    driver.call("post-close", "Process manager")
