"""Memory optimization in nimbrel.exe under Wine: a run from "Optimize now!" and from each
level's own button, the progress window sliding in above the taskbar and closing a second
after the run, the report with its six figures, abort, and no memory held after a run.

Each test starts the program with the report switched on and Custom (at the slider's
minimum, 10 MB) as the stored level; the progress window is on by default.
Ticking "Check CPU usage" on the schedule page (with "Smart optimization", ticked by design)
paces a run at 11 ms per block, so a Full run of 1024 blocks lasts over 11 s: long enough
to see the progress window at work and to abort it."""
import queue
import re
import subprocess
import threading
import time

import pytest

from conftest import SETTINGS_KEY
from wine_env import client_shot, colours, eventually

MAIN = "@MainForm"
PROGRESS = "@PWind"
REPORT = "@OWind"
REPORT_TITLE = "Optimization report"
IN_PROGRESS = "Memory optimization in progress ..."
COMPLETED = "Memory optimization completed!"
PROGRESS_SIZE = (290, 70)
REPORT_SIZE = (260, 220)
FULL_BLOCKS = 1024  # Full asks for the whole memory; the engine claims at most 1024 MB
MB = 1024 * 1024

# Page entries of the main window's left column.
MEMORY_PAGE = "@MainForm.hMenu1"
OPTIMIZE_PAGE = "@MainForm.hMenu2"
SCHEDULE_PAGE = "@MainForm.hMenu3"

BYTES = re.compile(r"^-?\d+ (Bytes|KB|MB|GB|TB)$")
TIME = re.compile(r"^(\d{1,2}):(\d{2}):(\d{2})(?:\s*([AP]M))?$")


def seconds_of_day(text):
    """The locale's long time (24-hour, or 12-hour with AM/PM) as seconds after midnight."""
    m = TIME.match(text)
    assert m, f"not a time of day: {text!r}"
    h, mi, s, half = int(m[1]), int(m[2]), int(m[3]), m[4]
    if half:
        h = h % 12 + (12 if half == "PM" else 0)
    return h * 3600 + mi * 60 + s


class App:
    """The driver bound to one running program (every window search limited to its pid)."""

    def __init__(self, driver, launched):
        self.driver = driver.for_pid(launched.pid)
        self.pid = launched.pid
        self.launched = launched

    def call(self, *args, **kw):
        return self.driver.call(*args, **kw)

    def fields(self, *args):
        return self.driver.fields(*args)

    def texts(self, title):
        return {row["name"]: row for row in self.driver.texts(title)}

    def rect(self, title):
        info = self.fields("window-info", title)
        return tuple(map(int, info["rect"])), info["visible"] == ["1"]

    def memory(self):
        return {k: int(v[0]) for k, v in self.fields("proc-memory", self.pid).items()}

    def page(self, entry):
        self.driver.click_at(MAIN, entry)

    def click(self, title, name):
        """Clicks a button; returns the tick count (the watchers' clock) of the click."""
        return int(self.call("click", title, "@" + name)[0][2])

    def check(self, name, on):
        self.call("set-check", MAIN, "@MainForm." + name, int(on))

    def pace_runs(self):
        """Ticks "Check CPU usage": with "Smart optimization" a run sleeps 11 ms per block."""
        self.page(SCHEDULE_PAGE)
        self.check("option4_2", True)
        rows = self.texts(MAIN)
        assert rows["MainForm.option4_2"]["state"] == "check=1", rows["MainForm.option4_2"]
        assert rows["MainForm.option4_2_1"]["state"] == "check=1", rows["MainForm.option4_2_1"]

    def start_controls_enabled(self):
        rows = self.texts(MAIN)
        return {n: rows["MainForm." + n]["enabled"] == "1" for n in ("BitBtn2", "_VStart", "_FStart", "_MStart",
                                                                      "FStart", "CStart")}

    def start_controls_unlock(self, timeout=10.0):
        """Waits until every start control is enabled again; False when one stays locked."""
        return all(eventually(self.start_controls_enabled, lambda e: all(e.values()), timeout=timeout).values())

    def report_values(self):
        rows = self.texts(REPORT)
        return {n: rows["OWind." + n]["text"] for n in ("mBef", "mAft", "mFre", "tBef", "tAft", "tOpt")}

    def shot(self, wine, title, name):
        """A screenshot of one window's client area; checked not to be blank."""
        out = client_shot(wine, self.driver, title, f"optimization-{name}")
        assert colours(out) > 8, f"blank window {out}"
        return out


class Watch:
    """The driver's watch-window in the background: one window's life from shown to hidden,
    line by line, with tick counts (rect moves, child texts, progress positions)."""

    def __init__(self, app, title, timeout_ms=120000, wait_ready=True):
        """wait_ready=False: for a window that does not exist yet; its lines start with
        "ready" once it does."""
        self.proc = app.driver.spawn("watch-window", title, timeout_ms)
        self.queue = queue.Queue()
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        if wait_ready:
            ready = self.until(lambda f: True, 60)
            assert ready and ready[0] == "ready", f"watch-window {title}: {ready}"

    def _read(self):
        for line in self.proc.stdout:
            self.queue.put(line.rstrip("\r\n").split("\t"))
        self.queue.put(None)

    def until(self, pred, timeout):
        """Reads on until a line satisfies pred and returns it; None when time or lines ran out."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.queue.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                return None
            if line is None:
                self.queue.put(None)  # stays at the end for later reads
                return None
            self.lines.append(line)
            if pred(line):
                return line

    def rects(self):
        return [tuple(map(int, f[2:6])) for f in self.lines if f[0] in ("shown", "rect")]

    def positions(self):
        return [int(f[3]) for f in self.lines if f[0] == "pos"]

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()


@pytest.fixture
def watches():
    started = []

    def start(app, title, **kw):
        w = Watch(app, title, **kw)
        started.append(w)
        return w

    yield start
    for w in started:
        w.close()


@pytest.fixture
def app(start_nimbrel, driver):
    for name, value in (("Show report", 1), ("Optimization type", 0)):
        driver.call("reg-write", "HKCU", SETTINGS_KEY, name, "REG_DWORD", value)
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    return App(driver, launched)


@pytest.fixture
def screen(driver):
    """Desktop size and where the taskbar is drawn; the windows must rest just above it."""
    def read():
        return {line[0]: line[1:] for line in driver.call("screen")}

    # A fresh desktop draws its taskbar a moment after it starts.
    info = eventually(read, lambda i: i.get("tray-window", ["0"])[0] == "1", timeout=30)
    width, height = map(int, info["screen"])
    work = tuple(map(int, info["work-area"]))
    assert "tray-window" in info, f"no taskbar in the virtual desktop: {info}"
    visible, *tray = map(int, info["tray-window"])
    assert visible and tray[1] > height // 2, f"taskbar not along the bottom: {info}"
    return {"width": width, "height": height, "work": work, "taskbar": tuple(tray),
            "rest_bottom": min(work[3], tray[1])}


def resting_rect(screen, size):
    w, h = size
    return (screen["width"] - w, screen["rest_bottom"] - h, screen["width"], screen["rest_bottom"])


def wait_report(app, previous_start=None, timeout=60):
    """The report on screen at rest with the figures of a run that ended (after-figure set),
    and of a new run when the start time of the last one is given."""
    app.driver.wait_field("visible", 1, "window-info", REPORT, timeout=timeout)  # one driver process

    def state():
        rect, visible = app.rect(REPORT)
        return visible, rect, app.report_values()

    def done(s):
        visible, _, values = s
        return visible and values["mAft"] != "-" and values["tBef"] != previous_start
    return eventually(state, done, timeout=timeout, interval=0.3)


def check_report(values, screen_rect, expected_rect):
    assert screen_rect == expected_rect, f"report at {screen_rect}, expected at rest at {expected_rect}"
    for name in ("mBef", "mAft", "mFre"):
        assert BYTES.match(values[name]), f"{name} = {values[name]!r}: {values}"
    assert not values["mBef"].startswith("-") and not values["mAft"].startswith("-"), values
    start, stop, duration = (seconds_of_day(values[n]) for n in ("tBef", "tAft", "tOpt"))
    assert (stop - start) % 86400 == duration, f"duration is not stop - start: {values}"
    return duration


def test_optimize_now_shows_progress_above_the_taskbar_then_the_report(app, wine, screen, watches):
    # "Optimize now!" runs the stored level: make it Full, and pace it so it lasts a while.
    app.page(OPTIMIZE_PAGE)
    app.call("click", MAIN, "@MainForm.RadioButton4")
    assert app.driver.wait_field("state", "check=1", "control", MAIN, "@MainForm.RadioButton4"), \
        app.texts(MAIN)["MainForm.RadioButton4"]
    app.pace_runs()
    app.page(MEMORY_PAGE)

    progress = watches(app, PROGRESS)
    clicked = app.click(MAIN, "MainForm.BitBtn2")
    shown = progress.until(lambda f: f[0] == "shown", 30)
    assert shown, f"no progress window: {progress.lines}"
    rest = resting_rect(screen, PROGRESS_SIZE)
    start_left, start_top = int(shown[2]), int(shown[3])
    assert (start_left, start_top) == (screen["width"], rest[1]), f"slide starts at {shown[2:]}, rest is {rest}"

    in_place = progress.until(lambda f: f[0] == "rect" and int(f[2]) == rest[0], 30)
    assert in_place, f"the progress window never reached its place {rest}: {progress.rects()}"
    assert tuple(map(int, in_place[2:6])) == rest
    assert all(top == rest[1] for _, top, _, _ in progress.rects()), "the slide is horizontal"
    assert rest[3] <= screen["taskbar"][1], f"progress window {rest} covers the taskbar {screen['taskbar']}"

    # At work: the bar moves, the start controls are locked, and the window is on screen.
    assert progress.until(lambda f: f[0] == "pos" and int(f[3]) >= 5, 60), progress.lines[-5:]
    enabled = app.start_controls_enabled()
    assert not any(enabled.values()), f"start controls during a run: {enabled}"
    assert app.texts(PROGRESS)["PWind.State"]["text"] == IN_PROGRESS
    # Its title is its own name, which no language file changes; what the user reads is Label1.
    assert [w[5] for w in app.call("windows", PROGRESS) if w[4] == "1"] == ["PWind"], "progress window's title"
    assert app.texts(PROGRESS)["PWind.Label1"]["text"] == "Nimbrel"
    app.shot(wine, PROGRESS, "progress-window")

    done = progress.until(lambda f: f[0] == "text" and f[2] == "PWind.State" and f[3] == COMPLETED, 120)
    assert done, f"no completion: {progress.lines[-5:]}"
    hidden = progress.until(lambda f: f[0] == "hidden", 30)
    assert hidden, "the progress window stays"
    held = int(hidden[1]) - int(done[1])
    assert 800 <= held <= 6000, f"closed {held} ms after the run, expected about a second"
    positions = progress.positions()
    assert positions[-1] == 100 and positions == sorted(positions), positions

    visible, rect, values = wait_report(app)
    assert visible and values["mAft"] != "-", f"no report after the run: {values}"
    rect = eventually(lambda: app.rect(REPORT)[0], lambda r: r == resting_rect(screen, REPORT_SIZE))
    duration = check_report(app.report_values(), rect, resting_rect(screen, REPORT_SIZE))
    run_seconds = (int(done[1]) - int(in_place[1])) / 1000
    assert run_seconds >= FULL_BLOCKS * 11 / 1000 * 0.95, f"a paced Full run took only {run_seconds:.1f} s"
    # From the request to the completion; start and stop drop their milliseconds, and the
    # stop time gains a second.
    request_seconds = (int(done[1]) - clicked) / 1000
    assert request_seconds - 1 <= duration <= request_seconds + 2.5, \
        f"duration {duration} s for a request that took {request_seconds:.1f} s"
    assert app.texts(REPORT)["OWind.Label1"]["text"] == "Nimbrel"
    assert [w[5] for w in app.call("windows", REPORT) if w[4] == "1"] == [REPORT_TITLE], "report's title"
    app.shot(wine, REPORT, "report-window")
    assert app.start_controls_unlock(), "start controls stay locked"


# Each level's own button, whatever the stored level: (button, blocks the level claims).
# Custom first: its 10 blocks must not show as a 1 GB peak, which the next run does.
LEVEL_BUTTONS = [
    ("CStart", 10),
    ("_VStart", FULL_BLOCKS),
    ("_FStart", FULL_BLOCKS),
    ("_MStart", FULL_BLOCKS),
    ("FStart", FULL_BLOCKS),
]


def test_each_level_button_starts_a_run_with_its_report(app, start_nimbrel, driver, screen, watches):
    app.page(OPTIMIZE_PAGE)
    previous_start = None
    peak_held = False  # a peak can show only the first run of its size: each such run gets a fresh program
    for button, blocks in LEVEL_BUTTONS:
        if blocks == FULL_BLOCKS and peak_held:
            app.call("post-close", MAIN)
            assert app.launched.wait(30) == 0
            app = App(driver, start_nimbrel())
            driver.wait_window("Nimbrel")
            app.page(OPTIMIZE_PAGE)
            previous_start = None
        peak_before = app.memory()["peak-working-set"]
        progress = watches(app, PROGRESS)
        app.click(MAIN, "MainForm." + button)
        assert progress.until(lambda f: f[0] == "shown", 30), f"{button}: no progress window"
        assert progress.until(lambda f: f[0] == "hidden", 120), f"{button}: progress window stays"
        assert any(f[0] == "text" and f[3] == COMPLETED for f in progress.lines), f"{button}: {progress.lines[-5:]}"
        visible, rect, values = wait_report(app, previous_start)
        assert visible and values["mAft"] != "-", f"{button}: no new report: {values}"
        rect = eventually(lambda: app.rect(REPORT)[0], lambda r: r == resting_rect(screen, REPORT_SIZE))
        check_report(values, rect, resting_rect(screen, REPORT_SIZE))
        previous_start = values["tBef"]
        # The run's peak shows how much it claimed (zero-filled pages are all resident).
        rise = (app.memory()["peak-working-set"] - peak_before) / MB
        if blocks == FULL_BLOCKS:
            assert rise >= 0.9 * blocks, f"{button}: peak rose by {rise:.0f} MB only"
            peak_held = True
        elif blocks < 100:
            assert rise < 100, f"{button}: peak rose by {rise:.0f} MB for {blocks} blocks"
        assert app.start_controls_unlock(), f"{button}: controls stay locked"


def test_abort_closes_the_progress_window_at_once_and_the_report_follows(app, screen, watches):
    app.pace_runs()
    app.page(OPTIMIZE_PAGE)
    before = app.memory()
    progress = watches(app, PROGRESS)
    app.click(MAIN, "MainForm.FStart")
    rest = resting_rect(screen, PROGRESS_SIZE)
    assert progress.until(lambda f: f[0] == "rect" and int(f[2]) == rest[0], 30), progress.rects()
    assert progress.until(lambda f: f[0] == "pos" and int(f[3]) >= 3, 60), progress.lines[-5:]

    # FAbort is the flat picture button at 271,2 (17 x 17); found by its component name.
    abort = app.texts(PROGRESS)["PWind.FAbort"]
    assert abort["rect"] == "271,2,288,19" and abort["enabled"] == "1", abort
    clicked = app.click(PROGRESS, "PWind.FAbort")
    hidden = progress.until(lambda f: f[0] == "hidden", 10)
    assert hidden, f"the progress window stays after abort: {progress.lines[-5:]}"
    # At once: before the second a finished run's window stays, let alone the run's end.
    assert int(hidden[1]) - clicked < 900, f"closed {int(hidden[1]) - clicked} ms after the click, not at once"
    positions = progress.positions()
    assert max(positions) < 50, f"the abort came during the claim phase, bar: {positions[-5:]}"
    assert not any(f[0] == "text" and f[3] == COMPLETED for f in progress.lines)

    # The worker gives back what it claimed; then the completion step shows the report.
    visible, rect, values = wait_report(app, timeout=30)
    assert visible and values["mAft"] != "-", f"no report after the abort: {values}"
    rect = eventually(lambda: app.rect(REPORT)[0], lambda r: r == resting_rect(screen, REPORT_SIZE))
    duration = check_report(values, rect, resting_rect(screen, REPORT_SIZE))
    assert duration < FULL_BLOCKS * 11 / 1000 - 2, f"an aborted run reports {duration} s"
    assert app.start_controls_unlock(), "start controls stay locked"
    # The first showing of both windows is counted here too (about 2 MB under Wine).
    after = app.memory()
    held = (after["pagefile-usage"] - before["pagefile-usage"]) / MB
    assert held < 8, f"{held:.1f} MB more committed after the aborted run"


def test_no_memory_is_held_after_a_full_run(app, watches):
    # A first short run (the stored level, Custom 10 MB) shows both windows once, so
    # their first painting is not counted against the Full run.
    progress = watches(app, PROGRESS)
    app.click(MAIN, "MainForm.BitBtn2")
    assert progress.until(lambda f: f[0] == "hidden", 60), progress.lines[-5:]
    visible, _, values = wait_report(app)
    assert visible, values
    app.call("click", REPORT, "@OWind.Button1")
    assert app.driver.wait_field("visible", 0, "window-info", REPORT), "the report's Close button"

    app.page(OPTIMIZE_PAGE)
    before = app.memory()
    progress = watches(app, PROGRESS)
    app.click(MAIN, "MainForm.FStart")
    assert progress.until(lambda f: f[0] == "hidden", 120), progress.lines[-5:]
    visible, _, values = wait_report(app, values["tBef"])
    assert visible, values
    after = app.memory()

    claimed = (after["peak-working-set"] - before["working-set"]) / MB
    assert claimed >= 0.9 * FULL_BLOCKS, f"the Full run raised the peak by {claimed:.0f} MB only"
    held = (after["pagefile-usage"] - before["pagefile-usage"]) / MB
    assert abs(held) < 4, f"commit charge {before['pagefile-usage']} before, {after['pagefile-usage']} after"


def test_a_request_during_the_second_after_a_run_takes_the_window_over(app, watches):
    """The progress window stays a second after a run; a new request then finds it on screen
    and must not wait for a slide that never comes: its run starts and ends as usual."""
    app.page(OPTIMIZE_PAGE)
    for _ in range(3):  # the second request has to land within that second
        progress = watches(app, PROGRESS)
        previous = app.report_values()["tBef"]
        app.click(MAIN, "MainForm.CStart")  # 10 blocks: over at once
        done = progress.until(lambda f: f[0] == "text" and f[2] == "PWind.State" and f[3] == COMPLETED, 60)
        assert done, f"no completion: {progress.lines[-5:]}"
        app.click(MAIN, "MainForm._VStart")
        hidden = progress.until(lambda f: f[0] == "hidden", 60)
        assert hidden, f"the progress window stays: {progress.lines[-5:]}"
        # Every status line after the first run's completion belongs to the second request. (A
        # line's tick is taken when the watcher's pass begins, so it may precede the click.)
        after_done = progress.lines[progress.lines.index(done) + 1:]
        texts = [f[3] for f in after_done if f[0] == "text" and f[2] == "PWind.State"]
        if IN_PROGRESS not in texts and int(hidden[1]) - int(done[1]) < 1500:
            # Too late under load: the window had gone, and the click began an ordinary run.
            assert eventually(lambda: not app.rect(PROGRESS)[1] and all(app.start_controls_enabled().values()),
                              lambda idle: idle, timeout=60), "the late run does not end"
            continue
        assert texts == [IN_PROGRESS, COMPLETED], f"status line after the second request: {texts}"
        second_done = [f for f in after_done if f[0] == "text" and f[2] == "PWind.State" and f[3] == COMPLETED][0]
        assert int(hidden[1]) - int(second_done[1]) >= 800, "closed a second after the second run, not the first"
        visible, _, values = wait_report(app, previous)
        assert visible and values["mAft"] != "-", f"no report after the second run: {values}"
        assert app.start_controls_unlock(), "start controls stay locked"
        return
    pytest.fail("the second request never landed within the second after a run")


def test_closing_the_main_window_during_a_run_ends_the_program_cleanly(start_nimbrel, driver, watches):
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    app.pace_runs()
    app.page(OPTIMIZE_PAGE)
    progress = watches(app, PROGRESS)
    app.click(MAIN, "MainForm.FStart")
    assert progress.until(lambda f: f[0] == "pos" and int(f[3]) >= 3, 60), progress.lines[-5:]
    app.call("post-close", MAIN)
    assert launched.wait(30) == 0


def test_closing_during_an_unpaced_full_run_stops_the_worker_first(start_nimbrel, driver):
    """Unpaced, the worker hands bar positions over as fast as it can, and Windows hands them
    to the UI thread before a posted close, so on its own a close lands only after the run.
    The driver holds the worker in its claims instead (suspended in a hand-over) and closes
    then: the program must leave its loop while the run is under way, wait for the worker
    rather than end under it, stop it at its next step (a block given back, none claimed),
    and end with exit code 0 once it is let go."""
    launched = start_nimbrel()
    driver.wait_window("Nimbrel")
    app = App(driver, launched)
    app.page(OPTIMIZE_PAGE)
    for _ in range(3):  # the driver may come too late to a run's claims under load
        lines = app.call("close-held-run", MAIN, "@MainForm.FStart", PROGRESS, "@PWind.IProgress", check=False)
        answers = {line[0]: line[1:] for line in lines}
        if "missed" not in answers:
            break
        assert app.start_controls_unlock(timeout=60), "a missed run never ends"
    else:
        pytest.fail(f"no run could be held in its claims: {lines}")
    assert "error" not in answers, lines
    assert answers["exit-code"] == ["0"], lines
    assert int(answers["went-on"][0]) < 0, f"the stopped worker gave no block back: {lines}"
    assert launched.wait(30) == 0


def test_abort_in_the_second_after_a_run_leaves_the_next_run_its_window(app, watches):
    """The abort button in the second after a run closes the window at once; the close delay
    it cut short must not fire into the next run and take that run's window away."""
    app.pace_runs()  # 11 ms a block: Custom (10 MB) is over at once, a level of 1024 blocks lasts 11 s
    app.page(OPTIMIZE_PAGE)
    for _ in range(3):  # the abort has to land within that second
        progress = watches(app, PROGRESS)
        app.click(MAIN, "MainForm.CStart")
        done = progress.until(lambda f: f[0] == "text" and f[2] == "PWind.State" and f[3] == COMPLETED, 60)
        assert done, f"no completion: {progress.lines[-5:]}"
        aborted = app.click(PROGRESS, "PWind.FAbort")
        hidden = progress.until(lambda f: f[0] == "hidden", 10)
        assert hidden, "the abort button does not close the window"
        late = aborted - int(done[1]) >= 900 or int(hidden[1]) - int(done[1]) >= 1000
        app.click(MAIN, "MainForm._VStart")
        progress = watches(app, PROGRESS)
        assert progress.until(lambda f: f[0] == "shown", 30), "no window for the next run"
        end = progress.until(lambda f: f[0] == "hidden" or (f[0] == "text" and f[3] == COMPLETED), 120)
        assert end and end[0] == "text", f"the next run's window went before its run ended: {progress.lines[-5:]}"
        positions = progress.positions()
        assert positions and positions[-1] == 100, positions[-3:]
        hidden = progress.until(lambda f: f[0] == "hidden", 30)
        assert hidden and int(hidden[1]) - int(end[1]) >= 800, "closed a second after its own run"
        assert app.start_controls_unlock(), "start controls stay locked"
        if not late:
            return
    pytest.fail("the abort never landed within the second after a run")
