"""One program per session and the /optimize switch of nimbrel.exe under Wine."""
from conftest import SETTINGS_KEY
from wine_env import eventually

HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O
PROGRESS = "@PWind"


def program_windows(driver, cls):
    return [w for w in driver.call("windows") if w[0] == "window" and w[3] == cls]


def info(driver, title):
    return {line[0]: line[1:] for line in driver.call("window-info", title)}


def test_second_start_leaves_one_program_and_brings_its_window_forward(start_nimbrel, launch, nimbrel, driver):
    first = start_nimbrel()
    driver.wait_window("Nimbrel")
    assert driver.atom_exists(HOTKEY_ATOM)
    second = launch(nimbrel, "/whatever")
    assert second.wait(30) == 0
    assert first.exit_code is None
    assert len(program_windows(driver, "NimbrelApplication")) == 1
    mains = [w for w in program_windows(driver, "NimbrelForm") if w[5] == "Nimbrel"]
    assert len(mains) == 1 and mains[0][4] == "1"
    assert eventually(lambda: info(driver, "Nimbrel")["foreground"][0], lambda f: f == "1") == "1"
    assert driver.atom_exists(HOTKEY_ATOM)

    autostart = launch(nimbrel, "/start")
    assert autostart.wait(30) == 0
    assert len(program_windows(driver, "NimbrelApplication")) == 1


def test_optimize_with_no_program_running_shows_no_main_window(launch, nimbrel, driver):
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Show progress", "REG_DWORD", 0)
    run = launch(nimbrel, "/optimize:veryfast")
    code = run.wait(120)
    assert code == 0
    assert not [w for w in program_windows(driver, "NimbrelForm") if w[5] == "Nimbrel" and w[4] == "1"]


def test_optimize_hands_the_run_to_the_running_program(start_nimbrel, launch, nimbrel, driver):
    first = start_nimbrel()
    driver.wait_window("Nimbrel")
    run = launch(nimbrel, "/OPTIMIZE:VeryFast")
    driver.wait_window(PROGRESS, 30000)
    assert run.wait(120) == 0
    assert first.exit_code is None


def test_bad_switch_exits_2_and_runs_nothing(launch, nimbrel, driver):
    run = launch(nimbrel, "/optimize:bogus")
    assert run.wait(30) == 2
    assert not program_windows(driver, "NimbrelApplication")
