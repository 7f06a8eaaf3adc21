"""nimbrel.exe under Wine, driven from outside as a user would, from a first start."""
import hashlib
import shutil

import pytest

from conftest import SETTINGS_KEY
from wine_env import ROOT, client_shot, colours, eventually

TITLE = "Nimbrel"
HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O


def test_smoke_starts_shows_window_and_closes_with_exit_code_0(start_nimbrel, driver, wine):
    app = start_nimbrel()
    hwnd, _, pid = driver.value("wait-window", TITLE, 30000)
    assert int(pid) == app.pid
    assert colours(client_shot(wine, driver, TITLE, "smoke-main-window")) > 8, "blank main window"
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


def test_first_start_registers_the_default_hotkey(start_nimbrel, driver):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    assert driver.atom_exists(HOTKEY_ATOM)
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
    assert not driver.atom_exists(HOTKEY_ATOM)


# What a first start stores at its close: every value with its default.
FIRST_START_SETTINGS = {
    "Language": "English", "Startup": 0, "Tray icon": 1, "Start minimized": 0, "Minimize to tray": 1,
    "Show progress": 1, "Show report": 0, "Use hotkey": 1, "Hotkey": "Ctrl+Alt+O", "Refresh": 0,
    "Optimization type": 3, "Custom memory": 10485760, "Clean clipboard": 1, "Show tray warning": 1,
}
FIRST_START_SCHEDULE = {
    "On Memory": 0, "Minimum memory": 0, "On Time interval": 0, "Time interval": 0, "On Windows Start": 0,
    "Windows interval": 0, "Check CPU": 0, "Smart CPU": 1, "Custom CPU": 80,
}


def test_closing_saves_the_settings(start_nimbrel, driver):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
    for key, values in ((SETTINGS_KEY, FIRST_START_SETTINGS), (SETTINGS_KEY + r"\Schedule", FIRST_START_SCHEDULE)):
        stored = {name: driver.reg_read("HKCU", key, name) for name in values}
        assert stored == values, key
    assert driver.reg_read("HKCU", r"Software\Microsoft\Windows\CurrentVersion\Run", "Nimbrel") is None


def test_processes_entry_opens_the_process_manager_listing_itself(start_nimbrel, driver, wine):
    start_nimbrel()
    driver.wait_window(TITLE)
    driver.click_at(TITLE, "@MainForm.Label14")  # "Processes"
    driver.wait_window("Process manager", 10000)

    def lists_itself(rows):
        return any("nimbrel.exe" in field.lower() for row in rows for field in row[3:])

    rows = eventually(lambda: driver.call("list-items", "Process manager", "SysListView32#0"), lists_itself)
    assert lists_itself(rows), rows
    wine.screenshot("process-manager")
    driver.call("post-close", "Process manager")


def test_the_executable_carries_its_icon_and_version(nimbrel, driver, app_folder):
    """What Explorer shows of nimbrel.exe: the program icon in several sizes and the version
    block (product "Nimbrel", version 1.30, written once in the build)."""
    shutil.copy2(nimbrel, app_folder.unix / "nimbrel.exe")
    lines = driver.call("exe-resources", app_folder.win("nimbrel.exe"), "MAINICON")
    sizes = {line[2] for line in lines if line[0] == "icon"}
    assert {"16x16", "32x32", "48x48"} <= sizes, lines
    version = {line[1]: line[2] for line in lines if line[0] == "version"}
    assert version.get("ProductName") == "Nimbrel", version
    assert version.get("ProductVersion") == "1.30", version
    assert version.get("FileVersion") == "1.30", version
    assert version.get("Fixed") == "1.30.0.0", version
