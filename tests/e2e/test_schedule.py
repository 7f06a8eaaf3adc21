"""Automatic optimization in nimbrel.exe under Wine: a run that starts by itself."""
import time

from conftest import SETTINGS_KEY
from test_optimization import App, wait_report

SCHEDULE_KEY = SETTINGS_KEY + r"\Schedule"


def test_interval_of_one_minute_starts_a_run_and_shows_its_report(start_nimbrel, driver):
    for key, name, value in ((SCHEDULE_KEY, "On Time interval", 1), (SCHEDULE_KEY, "Time interval", 0),
                             (SETTINGS_KEY, "Show report", 1), (SETTINGS_KEY, "Optimization type", 0)):
        driver.call("reg-write", "HKCU", key, name, "REG_DWORD", value)
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    started = time.monotonic()
    app = App(driver, launched)
    assert app.report_values()["mAft"] == "-"

    visible, _, values = wait_report(app, timeout=120)
    waited = time.monotonic() - started
    assert visible and values["mAft"] != "-", f"no run on its own: {values}"
    # One minute from the start, plus the slide-in, the run and the second the progress
    # window stays; less than a minute would mean the period was not the chooser's.
    assert 55 <= waited <= 90, f"the report came {waited:.0f} s after the start"
    app.call("post-close", "@MainForm")
    assert launched.wait(30) == 0
