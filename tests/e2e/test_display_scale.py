"""nimbrel.exe on scaled displays: the prefix's system DPI set to 120, 144 and 192 (Wine
reads HKCU\\Control Panel\\Desktop LogPixels when its server starts). At each, one start of
the program shows all five windows; each window's client area is its design size times
DPI/96, and every text fits its control, measured by the program itself with the
control's own font (the driver's text-fit asks each control through a registered
message; a font handle means nothing outside its process). Screenshots of each window at
each DPI are kept in the artefacts folder as display-scale-<dpi>-<window>.png.

The scaled prefix is this module's own, on an X server of its own large enough for the
192-DPI windows, so the DPI never changes under the rest of the suite."""
import os
import shutil
import subprocess
import tempfile

import pytest

from conftest import SETTINGS_KEY, nimbrel_exe
from wine_env import Driver, Launched, Wine, XServer, build_dir, client_shot, colours

DPIS = (120, 144, 192)
DESKTOP = "NimbrelScaled"
DESKTOP_SIZE = "1600x1200"  # the 192-DPI process manager is 1200 x 738 plus its frame

MAIN = "Nimbrel"
PROGRESS = "@PWind"
REPORT = "@OWind"
PROCESSES = "Process manager"
STARTUP = "Startup manager"
# Client areas in design pixels (96 DPI).
DESIGN = {MAIN: (360, 460), PROGRESS: (290, 70), REPORT: (260, 220), PROCESSES: (600, 369), STARTUP: (600, 369)}

# Button types of the BUTTON class (style & 0xF).
CHECK_TYPES = {0x2, 0x3, 0x4, 0x5, 0x6, 0x9}
GROUP_BOX = 0x7
OWNER_DRAWN = 0xB


def scaled(v, dpi):
    """A design length on the display: edges round halves up."""
    return (2 * v * dpi + 96) // 192


def room_for_text(cls, style, width, dpi):
    """The width a control leaves its text, from what the system draws beside it: a check
    box's box and gap, a button's edges, a group box's indent, a drop-down's button."""
    if cls == "Button":
        kind = style & 0xF
        if kind in CHECK_TYPES:
            return width - scaled(13 + 4, dpi)
        if kind == GROUP_BOX:
            return width - 2 * scaled(8, dpi)
        if kind == OWNER_DRAWN:  # a glyph of 16 and a gap of 4 beside the caption
            return width - scaled(16 + 4, dpi) - 2 * scaled(2, dpi)
        return width - 2 * scaled(3, dpi)
    if cls == "ComboBox":
        return width - scaled(17 + 4, dpi)
    return width


def misfit_lines(lines, dpi):
    """Every control whose text does not fit it, from a text-fit answer over one window or more."""
    bad, window = [], "?"
    for f in lines:
        if f[0] == "window":
            window = f[1]
        elif f[0] == "fit":
            name, cls, style, width, height, tw, th = f[1], f[2], int(f[3], 16), *map(int, f[4:8])
            text = f[8] if len(f) > 8 else ""
            if not text.strip() or cls in ("msctls_statusbar32", "SysListView32"):
                continue
            room = room_for_text(cls, style, width, dpi)
            if tw > room or th > height:
                bad.append(f"{window} {name} {text!r}: text {tw}x{th}, room {room}x{height}")
        elif f[0] == "column":
            name, index, width, tw = f[1], int(f[2]), int(f[3]), int(f[4])
            if tw + 2 * scaled(6, dpi) > width:
                bad.append(f"{window} {name} column {index}: caption {tw} wide in a column of {width}")
    return bad


def misfits(driver, title, dpi):
    """Every control of the window whose text does not fit it, as readable lines."""
    lines = driver.call("text-fit", title)
    assert lines, f"{title}: no control answered the text-extent query"
    return misfit_lines(lines, dpi)


def start_fresh(prefix, windows_folder, exe):
    """Starts a copy of exe in windows_folder of the prefix with settings as on a first start,
    but for the report, which is shown so that it can be measured. Returns the program and a
    driver for it."""
    folder = prefix.wine.unix_path(windows_folder)
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy2(exe, folder / exe.name)
    base = prefix.driver
    base.call("reg-delete", "HKCU", SETTINGS_KEY)
    base.call("reg-write", "HKCU", SETTINGS_KEY, "Show report", "REG_DWORD", 1)
    app = Launched(prefix.wine, base, windows_folder + "\\nimbrel.exe", cwd=windows_folder)
    return app, base.for_pid(app.pid)


class ScaledPrefix:
    def __init__(self):
        # NIMBREL_E2E_SCALED_DISPLAY: an X server already running to use instead of one of its
        # own (a large screen: the 192-DPI windows need about 1300 x 800).
        display = os.environ.get("NIMBREL_E2E_SCALED_DISPLAY")
        self.x = None if display else XServer(screen="2048x1536x24")
        self.dir = tempfile.mkdtemp(prefix="nimbrel-e2e-dpi.")
        self.wine = Wine(self.dir, display or self.x.display)
        self.wine.create()
        # Every program of the prefix, the driver's too, joins the one virtual desktop.
        self.wine.run("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", DESKTOP, "/f")
        self.wine.run("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", DESKTOP, "/d", DESKTOP_SIZE, "/f")
        self.desktop = None
        exe = build_dir() / "tests" / "e2e" / "nimbrel_driver.exe"
        self.driver = Driver(self.wine, exe)

    def start(self, dpi):
        """The prefix at `dpi`: its server restarted so that it reads the new value."""
        self.stop_desktop()
        self.wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                      str(dpi), "/f")
        self.wine.run("wineboot", "-s")  # services down before the server goes
        self.wine.kill_server()
        self.wine.wait_server()
        self.desktop = subprocess.Popen(["wine", "explorer", f"/desktop={DESKTOP},{DESKTOP_SIZE}"],
                                        env=self.wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wine.run("reg", "query", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", timeout=60)

    def stop_desktop(self):
        if self.desktop:
            self.wine.run("wineboot", "-s", check=False)
            self.wine.kill_server()
            self.wine.wait_server()
            self.desktop.wait(timeout=30)
            self.desktop = None

    def close(self):
        self.stop_desktop()
        self.wine.kill_server()
        shutil.rmtree(self.dir, ignore_errors=True)
        if self.x:
            self.x.stop()


@pytest.fixture(scope="module")
def scaled_prefix():
    if not (build_dir() / "tests" / "e2e" / "nimbrel_driver.exe").exists():
        pytest.fail("the driver is not built")
    prefix = ScaledPrefix()
    yield prefix
    prefix.close()


def shoot(prefix, driver, title, name):
    """The window's client area, kept; checked not to be blank."""
    out = client_shot(prefix.wine, driver, title, f"display-scale-{name}")
    assert colours(out) > 8, f"blank window {out}"


def rest(driver, title, timeout=30):
    """Waits until a sliding window has come to rest where it slides to: at the screen's right
    edge, just above the taskbar."""
    info = driver.fields("screen")
    width, bottom = int(info["screen"][0]), int(info["work-area"][3])
    if info.get("tray-window", ["0"])[0] == "1":
        bottom = min(bottom, int(info["tray-window"][2]))
    left, top, right, low = map(int, driver.fields("window-info", title)["rect"])
    place = f"{width - (right - left)}\t{bottom - (low - top)}\t{width}\t{bottom}"
    assert driver.wait_field("rect", place, "window-info", title, timeout=timeout), \
        f"{title} did not come to rest at {place}: {driver.fields('window-info', title)['rect']}"


def check_window(prefix, driver, title, dpi, failures):
    want = tuple(scaled(v, dpi) for v in DESIGN[title])
    size = driver.client_size(title)
    if size != want:
        failures.append(f"{dpi} DPI {title}: client area {size}, wanted {want}")
    failures.extend(f"{dpi} DPI {title}: {line}" for line in misfits(driver, title, dpi))
    shoot(prefix, driver, title, f"{dpi}-{title.strip('@').replace(' ', '-').lower()}")


@pytest.mark.parametrize("dpi", DPIS)
def test_every_window_takes_its_scaled_size_and_every_text_fits(scaled_prefix, dpi):
    exe = nimbrel_exe()
    if not exe.exists():
        pytest.skip(f"nimbrel.exe is not built yet ({exe})")
    prefix = scaled_prefix
    prefix.start(dpi)
    windows_folder = f"C:\\nimbrel-dpi-{dpi}"  # a folder per start: no exe written over a running one
    app, driver = start_fresh(prefix, windows_folder, exe)
    failures = []
    try:
        driver.wait_window(MAIN)
        check_window(prefix, driver, MAIN, dpi, failures)

        driver.call("click", MAIN, "@MainForm.Label14")  # "Processes"
        driver.wait_window(PROCESSES)
        check_window(prefix, driver, PROCESSES, dpi, failures)
        driver.call("post-close", PROCESSES)

        driver.call("click", MAIN, "@MainForm.Label15")  # "Startup"
        driver.wait_window(STARTUP)
        check_window(prefix, driver, STARTUP, dpi, failures)
        driver.call("post-close", STARTUP)

        # A Full run paced by "Check CPU usage" lasts long enough to look at its window;
        # aborting it brings the report.
        driver.call("set-check", MAIN, "@MainForm.option4_2", 1)
        driver.call("click", MAIN, "@MainForm.FStart")
        driver.wait_window(PROGRESS)
        assert driver.wait_field("visible", 1, "window-info", PROGRESS, timeout=20)
        rest(driver, PROGRESS)
        check_window(prefix, driver, PROGRESS, dpi, failures)
        driver.call("click", PROGRESS, "@PWind.FAbort")
        driver.wait_window(REPORT, timeout_ms=60000)
        rest(driver, REPORT)
        check_window(prefix, driver, REPORT, dpi, failures)
    finally:
        driver.call("post-close", MAIN, check=False)
        if app.wait(20) is None:
            app.stop()
    assert not failures, "\n".join(failures)
