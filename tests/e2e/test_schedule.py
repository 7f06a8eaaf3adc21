"""Automatic optimization in nimbrel.exe under Wine: a run that starts by itself."""
import time

from conftest import SETTINGS_KEY
from test_optimization import App, wait_report

SCHEDULE_KEY = SETTINGS_KEY + r"\Schedule"


def test_interval_of_one_minute_starts_a_run_and_shows_its_report(start_nimbrel, driver):
    for key, name, value in ((SCHEDULE_KEY, "On Time interval", 1), (SCHEDULE_KEY, "Time interval", 0),
                             (SETTINGS_KEY, "Show report", 1), (SETTINGS_KEY, "Optimization type", 0)):
        driver.call("reg-write", "HKCU", key, name, "REG_DWORD", value)
    # The period starts somewhere between the launch and the window on screen: the launch
    # bounds it from below, the window from above, however slow the start.
    launched_at = time.monotonic()
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    shown_at = time.monotonic()
    app = App(driver, launched)
    assert app.report_values()["mAft"] == "-"

    visible, _, values = wait_report(app, timeout=180)
    arrived = time.monotonic()
    assert visible and values["mAft"] != "-", f"no run on its own: {values}"
    # A minute, plus the slide-in, the run and the second the progress window stays; less
    # than a minute would mean the period was not the chooser's.
    assert arrived - launched_at >= 59, f"the report came {arrived - launched_at:.0f} s after the launch"
    assert arrived - shown_at <= 120, f"the report came {arrived - shown_at:.0f} s after the window showed"
    app.call("post-close", "@MainForm")
    assert launched.wait(30) == 0
