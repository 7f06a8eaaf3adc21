"""The setup program under Wine: a silent install, an upgrade over a running copy, and a silent
uninstall that leaves nothing behind but the settings."""

import subprocess

import pytest

from conftest import SETTINGS_KEY
from wine_env import ROOT, Launched, eventually

SETUP = ROOT / "build" / "dist" / "nimbrel-setup.exe"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Nimbrel"
RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
TITLE = "Nimbrel"


def run_setup(wine, exe, *args):
    """Runs a setup program to its end. Its output is not piped: helpers that Wine starts for a
    new shortcut (the menu builder) keep a pipe open long after the setup has ended."""
    return subprocess.run(["wine", str(exe), *args], env=wine.env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120, check=False).returncode


def start_menu_shortcuts(wine):
    return sorted(wine.prefix.glob("drive_c/**/Start Menu/Programs/Nimbrel.lnk"))


def running_pid(driver):
    lines = driver.call("windows", TITLE, check=False)
    pids = {int(fields[2]) for fields in lines if fields and fields[0] == "window"}
    return pids.pop() if len(pids) == 1 else None


@pytest.fixture
def setup_exe(wine, driver):
    if not SETUP.exists():
        pytest.skip(f"the setup program is not built yet ({SETUP})")
    yield SETUP
    # Whatever a failed test left: the program closed, the copy uninstalled.
    pid = running_pid(driver)
    if pid:
        driver.call("--pid", pid, "post-close", TITLE, check=False)
        driver.call("wait-exit", pid, 10000, check=False)
    location = driver.reg_read("HKLM", UNINSTALL_KEY, "InstallLocation")
    if location:
        run_setup(wine, location + "\\uninstall.exe", "/S")


def test_install_upgrade_while_running_and_uninstall(wine, driver, setup_exe):
    assert setup_exe.stat().st_size <= 600 * 1024
    driver.call("reg-delete", "HKCU", SETTINGS_KEY)

    # A silent install: files, shortcut and the entry in "Programs and Features".
    assert run_setup(wine, setup_exe, "/S") == 0
    location = driver.reg_read("HKLM", UNINSTALL_KEY, "InstallLocation")
    assert location and location.lower().endswith("\\nimbrel"), location
    assert "program files" in location.lower()
    folder = wine.unix_path(location)
    for name in ("nimbrel.exe", "help.chm", "Language/English.lng", "uninstall.exe"):
        assert (folder / name).is_file(), name
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayName") == "Nimbrel"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayVersion") == "1.30"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "QuietUninstallString").endswith("uninstall.exe\" /S")
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "EstimatedSize") > 0
    assert "nimbrel.exe" in driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayIcon")
    assert len(start_menu_shortcuts(wine)) == 1

    # The installed program starts and shows its English texts.
    app = Launched(wine, driver, location + "\\nimbrel.exe", cwd="C:\\")
    driver.wait_window(TITLE)
    driver.wait_visible_text(TITLE, "Optimize now!")
    texts = [t["text"] for t in driver.texts(TITLE)]
    assert "Optimize now!" in texts and "Physical memory" in texts
    wine.screenshot("installer-installed-program")

    # Installing again while it runs: it is closed the user's way, replaced, started again,
    # and the settings stay.
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Language", "REG_SZ", "English")
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "KeptByUpgrade", "REG_DWORD", 7)
    assert run_setup(wine, setup_exe, "/S") == 0
    assert app.wait(15) == 0, "the running copy was not closed the user's way"
    restarted = eventually(lambda: running_pid(driver), lambda pid: pid is not None, timeout=20)
    assert restarted and restarted != app.pid
    # Started through the shell: not as a child of the setup, and with the shell's elevation, not
    # the setup's (Wine gives every token the same elevation, so there the two agree anyway).
    info = driver.fields("process-info", restarted)
    assert info["parent"][1].lower() not in ("nimbrel-setup.exe", "nimbrel.exe"), info
    shell = driver.fields("process-info", "explorer.exe")
    assert info["elevated"] == shell["elevated"], (info, shell)
    assert driver.reg_read("HKCU", SETTINGS_KEY, "KeptByUpgrade") == 7
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Language") == "English"

    # A silent uninstall, with the program running and an autostart value in place.
    driver.call("reg-write", "HKCU", RUN_KEY, "Nimbrel", "REG_SZ", f'"{location}\\nimbrel.exe" /start')
    assert run_setup(wine, location + "\\uninstall.exe", "/S") == 0
    # The uninstaller goes on from a copy of itself in the temporary folder.
    gone = eventually(lambda: [p for p in folder.rglob("*")] if folder.exists() else [], lambda left: not left,
                      timeout=30)
    assert gone == []
    assert not folder.exists()
    assert eventually(lambda: running_pid(driver), lambda pid: pid is None, timeout=10) is None
    assert start_menu_shortcuts(wine) == []
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayName") is None
    assert driver.reg_read("HKCU", RUN_KEY, "Nimbrel") is None
    assert driver.reg_read("HKCU", SETTINGS_KEY, "KeptByUpgrade") == 7
