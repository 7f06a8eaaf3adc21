"""One program per session and the /optimize switch of nimbrel.exe under Wine."""
import time
from types import SimpleNamespace

from conftest import SETTINGS_KEY
from test_optimization import watches  # noqa: F401 (a fixture)
from wine_env import eventually

HOTKEY_ATOM = "HotKeyManagerHotKey" + str(0x8000 + 0x4000 + ord("O"))  # Ctrl+Alt+O
PROGRESS = "@PWind"
REPORT = "@OWind"


def program_windows(driver, cls):
    return [w for w in driver.call("windows") if w[0] == "window" and w[3] == cls]


def finish(app, timeout):
    """(exit code, the program's own output lines): the program writes its console lines
    into the output it inherited, which is the launcher's, ahead of its exit code."""
    output = []
    deadline = time.monotonic() + timeout
    while app.exit_code is None and time.monotonic() < deadline:
        line = app._next(max(0.1, deadline - time.monotonic()))
        if line is None:
            break
        if line[0] == "exit-code":
            app.exit_code = int(line[1])
        else:
            output.append("\t".join(line))
    return app.exit_code, output


def info(driver, title):
    return {line[0]: line[1:] for line in driver.call("window-info", title)}


def test_second_start_leaves_one_program_and_brings_its_window_forward(start_nimbrel, launch, nimbrel, driver):
    first = start_nimbrel()
    driver.wait_window("Nimbrel")
    assert driver.atom_exists(HOTKEY_ATOM)
    second = launch(nimbrel, "/whatever")
    assert second.wait(30) == 0
    assert first.wait(3) is None, "the running program ended"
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
    code, output = finish(run, 120)
    assert code == 0
    assert len(output) == 1 and output[0].startswith("Freed "), output
    assert not [w for w in program_windows(driver, "NimbrelForm") if w[5] == "Nimbrel" and w[4] == "1"]


def test_optimize_hands_the_run_to_the_running_program(start_nimbrel, launch, nimbrel, driver):
    first = start_nimbrel()
    driver.wait_window("Nimbrel")
    run = launch(nimbrel, "/OPTIMIZE:VeryFast")
    _, _, shown_by = driver.value("wait-window", PROGRESS, 30000)
    assert int(shown_by) == first.pid, "the running program shows the run"
    code, output = finish(run, 120)
    assert code == 0
    assert len(output) == 1 and output[0].startswith("Freed "), output
    assert first.wait(3) is None, "the running program ended"


def test_bad_switch_exits_2_and_runs_nothing(launch, nimbrel, driver):
    run = launch(nimbrel, "/optimize:bogus")
    code, output = finish(run, 30)
    assert code == 2
    assert output and output[0].startswith("Usage: nimbrel.exe"), output
    assert not program_windows(driver, "NimbrelApplication")


# The watchers come first, so they end after the programs: a watcher killed while it asks a
# window for its text can leave that program hung under Wine.
def test_a_start_during_a_script_run_waits_for_it_then_becomes_the_program(watches, launch, nimbrel, driver):
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Show progress", "REG_DWORD", 0)
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Show report", "REG_DWORD", 1)
    script = launch(nimbrel, "/optimize:veryfast")
    report = watches(SimpleNamespace(driver=driver.for_pid(script.pid)), REPORT)
    shown = report.until(lambda f: f[0] == "shown", 60)
    assert shown, f"no report: {report.lines}"
    assert not driver.tray_exists(script.pid)
    assert not driver.atom_exists(HOTKEY_ATOM)

    again = launch(nimbrel, "/optimize")
    code, output = finish(again, 30)
    assert code == 1, "refused: a run is going"
    assert output == [], "a refused request reports no figures"
    plain = launch(nimbrel, title="Nimbrel")
    # Watched from before it could show anything: its main window comes only after the run.
    main = watches(SimpleNamespace(driver=driver.for_pid(plain.pid)), "@MainForm", wait_ready=False)

    hidden = report.until(lambda f: f[0] in ("hidden", "gone"), 60)
    assert hidden, f"the report stays: {report.lines[-5:]}"
    held = int(hidden[1]) - int(shown[1])
    assert 9000 <= held <= 30000, f"the report closed itself after {held} ms, not 10 s (nor a minute)"
    code, output = finish(script, 60)
    assert code == 0
    main_shown = main.until(lambda f: f[0] == "shown", 60)
    assert main_shown, f"the waiting start never became the program: {main.lines}"
    assert int(main_shown[1]) >= int(hidden[1]), "the main window showed while the script's run went on"
    assert plain.wait(3) is None, "the new program ended"
    assert len(program_windows(driver, "NimbrelApplication")) == 1
    assert eventually(lambda: driver.atom_exists(HOTKEY_ATOM), lambda held: held)
