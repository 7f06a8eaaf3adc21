"""The setup program under Wine: a silent install, an upgrade over a running copy, and a silent
uninstall that leaves nothing behind but the settings; the language files it carries, and the
language it preselects: the one of the user's Windows on a first install, the user's own
choice on a later one.

The language of the user's Windows is what GetUserDefaultUILanguage answers the setup; Wine
answers it from the Unix locale the process starts in (LC_ALL), whether or not that locale is
installed on the machine, so each run of the setup names its own."""

import subprocess

import pytest

from conftest import SETTINGS_KEY
from wine_env import ROOT, Launched, eventually

SETUP = ROOT / "build" / "dist" / "nimbrel-setup.exe"
# The setup's size budget: a download users fetch again for every update (about 395 KB with
# the program built for size and the eleven translations).
SETUP_LIMIT = 600 * 1024
LANGUAGE_FILES = {"English.lng": ROOT / "src" / "resources" / "english.lng",
                  **{p.name: p for p in (ROOT / "src" / "resources" / "languages").glob("*.lng")}}
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Nimbrel"
RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
TITLE = "Nimbrel"


def run_setup(wine, exe, *args, locale="en_US.UTF-8"):
    """Runs a setup program to its end, on a Windows whose language is the Unix locale's.
    Its output is not piped: helpers that Wine starts for a new shortcut (the menu builder)
    keep a pipe open long after the setup has ended."""
    env = dict(wine.env, LC_ALL=locale)
    return subprocess.run(["wine", str(exe), *args], env=env, stdout=subprocess.DEVNULL,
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
    size = setup_exe.stat().st_size
    assert size <= SETUP_LIMIT, f"the setup program is {size} bytes, over its budget of {SETUP_LIMIT}"
    driver.call("reg-delete", "HKCU", SETTINGS_KEY)

    # A silent install on a German Windows: files, shortcut and the entry in "Programs and
    # Features", every language file, and German chosen.
    assert run_setup(wine, setup_exe, "/S", locale="de_DE.UTF-8") == 0
    location = driver.reg_read("HKLM", UNINSTALL_KEY, "InstallLocation")
    assert location and location.lower().endswith("\\nimbrel"), location
    assert "program files" in location.lower()
    folder = wine.unix_path(location)
    for name in ("nimbrel.exe", "help.chm", "uninstall.exe"):
        assert (folder / name).is_file(), name
    assert len(LANGUAGE_FILES) >= 12
    for name, source in LANGUAGE_FILES.items():
        assert (folder / "Language" / name).read_bytes() == source.read_bytes(), name
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Language") == "German"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayName") == "Nimbrel"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayVersion") == "1.30"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "QuietUninstallString").endswith("uninstall.exe\" /S")
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "EstimatedSize") > 0
    assert "nimbrel.exe" in driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayIcon")
    assert len(start_menu_shortcuts(wine)) == 1

    # The installed program starts and shows its German texts.
    app = Launched(wine, driver, location + "\\nimbrel.exe", cwd="C:\\")
    driver.wait_window(TITLE)
    driver.wait_visible_text(TITLE, "Jetzt optimieren!")
    texts = [t["text"] for t in driver.texts(TITLE)]
    assert "Jetzt optimieren!" in texts and "Physikalischer Speicher" in texts
    wine.screenshot("installer-installed-program")

    # The user chooses English with the chooser. Installing again while it runs, now on a
    # French Windows: it is closed the user's way (which saves that choice), replaced, started
    # again, and the settings stay, the language the user chose among them.
    driver.call("click", TITLE, "@MainForm.hMenu4")
    listed = [f[3] for f in driver.call("combo-items", TITLE, "@MainForm.outComboBox3") if f[0] == "item"]
    assert "Deutsch" in listed and "Français" in listed, listed
    driver.call("select-combo", TITLE, "@MainForm.outComboBox3", f"#{listed.index('English')}")
    assert driver.text(TITLE, "@MainForm.BitBtn2") == "Optimize now!"
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "KeptByUpgrade", "REG_DWORD", 7)
    assert run_setup(wine, setup_exe, "/S", locale="fr_FR.UTF-8") == 0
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


# The language of the user's Windows, and the file the setup picks for it: the one of that
# language and country, else the same language of another country, else none (English).
PRESELECTED = [("ja_JP.UTF-8", "Japanese"), ("es_MX.UTF-8", "Spanish"), ("zh_SG.UTF-8", "ChineseSimplified"),
               ("zh_TW.UTF-8", None), ("ko_KR.UTF-8", None)]


def test_first_install_preselects_the_language_of_windows(wine, driver, setup_exe):
    for locale, expected in PRESELECTED:
        driver.call("reg-delete", "HKCU", SETTINGS_KEY)
        assert run_setup(wine, setup_exe, "/S", locale=locale) == 0
        assert driver.reg_read("HKCU", SETTINGS_KEY, "Language") == expected, locale
        location = driver.reg_read("HKLM", UNINSTALL_KEY, "InstallLocation")
        assert run_setup(wine, location + "\\uninstall.exe", "/S") == 0
        assert eventually(lambda: driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayName"), lambda v: v is None,
                          timeout=30) is None, locale
    driver.call("reg-delete", "HKCU", SETTINGS_KEY)
