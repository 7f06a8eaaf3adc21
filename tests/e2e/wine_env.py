"""The Wine side of the end-to-end tests: an X server, a prefix whose programs all run in one
virtual desktop with a taskbar, and the driver that acts as a user inside it.

scripts/test.sh prepares the X server and a fresh prefix and passes them in the environment
(NIMBREL_E2E_DISPLAY, NIMBREL_E2E_PREFIX); run alone, the tests make their own.
"""
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DESKTOP = "NimbrelTest"
DESKTOP_SIZE = "1024x768"


def build_dir():
    return Path(os.environ.get("NIMBREL_WIN32_BUILD", ROOT / "build" / "win32"))


def artifacts_dir():
    path = Path(os.environ.get("NIMBREL_ARTIFACTS", ROOT / "build" / "artifacts")) / "e2e"
    path.mkdir(parents=True, exist_ok=True)
    return path


def free_display():
    for n in range(90, 200):
        if not Path(f"/tmp/.X11-unix/X{n}").exists() and not Path(f"/tmp/.X{n}-lock").exists():
            return n
    raise RuntimeError("no free X display number")


class XServer:
    """An Xvfb of our own, for a run without scripts/test.sh."""

    def __init__(self, screen="1280x1024x24"):
        self.number = free_display()
        self.proc = subprocess.Popen(
            ["Xvfb", f":{self.number}", "-screen", "0", screen, "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = Path(f"/tmp/.X11-unix/X{self.number}")
        for _ in range(100):
            if socket.exists():
                break
            time.sleep(0.1)
        else:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{self.number}"

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Wine:
    """A prefix and the environment to run programs in it."""

    def __init__(self, prefix, display):
        self.prefix = Path(prefix)
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), DISPLAY=display, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.display = display

    def run(self, *args, timeout=120, check=True):
        # The driver answers in UTF-8 whatever the Unix locale.
        return subprocess.run(["wine", *args], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              encoding="utf-8", errors="replace", timeout=timeout, check=check)

    def create(self):
        """As scripts/wine_lib.sh's make_prefix does."""
        subprocess.run(["bash", "-c", ". scripts/wine_lib.sh && make_prefix"], cwd=ROOT, env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)

    def wait_server(self):
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300, check=False)

    def kill_server(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, check=False)

    def use_virtual_desktop(self):
        """Every program of the prefix, the driver included, joins one desktop with a taskbar."""
        self.run("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", DESKTOP, "/f")
        self.run("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", DESKTOP, "/d", DESKTOP_SIZE, "/f")
        self.desktop = subprocess.Popen(["wine", "explorer", f"/desktop={DESKTOP},{DESKTOP_SIZE}"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def unix_path(self, windows_path):
        """C:\\x\\y -> <prefix>/drive_c/x/y"""
        drive, rest = windows_path.split(":", 1)
        assert drive.upper() == "C"
        return self.prefix / "drive_c" / rest.strip("\\").replace("\\", "/")

    def screenshot(self, name):
        path = artifacts_dir() / f"{name}.png"
        subprocess.run(["import", "-window", "root", "-display", self.display, str(path)], timeout=60, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


def colours(png):
    """How many distinct colours a picture has: a blank or failed screenshot has one or two."""
    out = subprocess.run(["identify", "-format", "%k", str(png)], stdout=subprocess.PIPE, text=True, check=False)
    return int(out.stdout.strip() or 0)


def client_shot(wine, driver, title, name):
    """A screenshot cut to a window's client area, kept in the artefacts as <name>.png: what
    the program itself draws, without the frame, taskbar and desktop that would pass a blank
    window's check by themselves."""
    info = driver.fields("client-size", title)
    width, height = map(int, info["client-size"])
    left, top = map(int, info["client-origin"])
    desktop = wine.screenshot(f"{name}-desktop")
    out = artifacts_dir() / f"{name}.png"
    subprocess.run(["convert", str(desktop), "-crop", f"{width}x{height}+{left}+{top}", "+repage", str(out)],
                   check=True, timeout=60)
    desktop.unlink(missing_ok=True)
    return out


def eventually(get, until, timeout=10.0, interval=0.2):
    """Reads get() until until(value) holds or the time is up, and returns the last value, so
    that the test's assertion shows what was there. Input sent to another process is handled
    when that process gets to it."""
    deadline = time.monotonic() + timeout
    while True:
        value = get()
        if until(value) or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


class DriverError(AssertionError):
    pass


class Driver:
    """nimbrel_driver.exe, one command per call; answers are lists of tab-separated fields.
    The one wrapper of the driver: tests reach controls by "@Form.Name" (the names the
    program's components carry), and wait with the driver's wait-until, which looks again
    inside one Wine process instead of starting one per look."""

    def __init__(self, wine, exe, pid=None):
        self.wine = wine
        self.exe = str(exe)
        self.pid = pid

    def for_pid(self, pid):
        """The same driver with every window search limited to one process."""
        return Driver(self.wine, self.exe, pid)

    def _argv(self, args):
        prefix = ["--pid", str(self.pid)] if self.pid is not None else []
        return prefix + [str(a) for a in args]

    def call(self, *args, check=True, timeout=120):
        result = self.wine.run(self.exe, *self._argv(args), timeout=timeout, check=False)
        lines = [line.split("\t") for line in result.stdout.splitlines() if line]
        if check and result.returncode != 0:
            raise DriverError(f"driver {' '.join(map(str, args))} -> {result.returncode}: "
                              f"{result.stdout.strip()} {result.stderr.strip()}")
        return lines

    def spawn(self, *args):
        """A driver command that keeps running (launch, watch-window): its stdout as a pipe."""
        return subprocess.Popen(["wine", self.exe, *self._argv(args)], env=self.wine.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, encoding="utf-8", errors="replace")

    def value(self, *args, **kw):
        """The fields after the key of the first answer line."""
        lines = self.call(*args, **kw)
        return lines[0][1:] if lines else []

    def fields(self, *args, **kw):
        """The answer as {key: [fields...]}, for commands that answer one key per line."""
        return {line[0]: line[1:] for line in self.call(*args, **kw)}

    def wait_window(self, title, timeout_ms=30000):
        return self.value("wait-window", title, timeout_ms)[0]

    def texts(self, title):
        keys = ("cls", "id", "visible", "enabled", "rect", "state", "text", "name")
        return [dict(zip(keys, fields[1:])) for fields in self.call("texts", title) if fields[0] == "child"]

    def control(self, title, child, check=True):
        """One control (child: "@Form.Name", "#id", "Class#n" or its text) as {field: value}:
        hwnd class id name rect centre visible enabled state text; rect and centre in the
        window's client coordinates, as tuples of ints."""
        info = {k: v[0] if len(v) == 1 else tuple(map(int, v))
                for k, v in self.fields("control", title, child, check=check).items()}
        return info if "hwnd" in info else None

    def text(self, title, child):
        return self.control(title, child)["text"]

    def click_at(self, title, child, settle=0.3):
        """A real mouse click at the centre of a control, the pointer arriving first as a
        user's does (hover effects; Wine drops a click that comes without it)."""
        x, y = self.control(title, child)["centre"]
        self.call("mouse-move", title, x, y)
        time.sleep(settle)
        self.call("mouse-click", title, x, y)

    def wait_until(self, mode, wanted, *command, timeout=10.0):
        """Repeats a driver command inside the driver until one of its answer lines equals
        (mode "equals") or contains ("contains") `wanted`, or ("absent") until the command
        fails or no line contains it. Returns (met, the last answer's lines)."""
        timeout_ms = int(timeout * 1000)
        result = self.wine.run(self.exe, *self._argv(["wait-until", timeout_ms, mode, wanted, *command]),
                               timeout=timeout + 120, check=False)
        lines = [line.split("\t") for line in result.stdout.splitlines() if line]
        if result.returncode == 2:
            raise DriverError(f"driver wait-until {mode} {wanted!r} {command}: usage {result.stderr.strip()}")
        return result.returncode == 0, lines

    def wait_text(self, title, child, expected, timeout=10.0):
        """Waits until a control shows `expected`; returns what it shows last (None: not there)."""
        _, lines = self.wait_until("equals", f"text\t{expected}", "control", title, child, timeout=timeout)
        shown = [f[1] if len(f) > 1 else "" for f in lines if f[0] == "text"]
        return shown[0] if shown else None

    def wait_field(self, field, value, *command, timeout=10.0):
        """Waits until a command answers the line "<field>\t<value>" (window-info's visible,
        control's state, reg-read's value...); True when it did."""
        return self.wait_until("equals", f"{field}\t{value}", *command, timeout=timeout)[0]

    def wait_visible_text(self, title, text, timeout=10.0):
        """Waits until the window's first control with exactly this text is visible."""
        return self.wait_field("visible", 1, "control", title, text, timeout=timeout)

    def client_size(self, title):
        w, h = self.value("client-size", title)
        return int(w), int(h)

    def reg_read(self, root, key, name):
        """The value (an int for REG_DWORD), None when the key or value is not there; a read
        that failed otherwise raises, so that no absence check passes on a failed read."""
        lines = self.call("reg-read", root, key, name, check=False)
        if lines and lines[0][0] == "reg-absent":
            return None
        if not lines or lines[0][0] != "reg-value":
            raise DriverError(f"reg-read {root} {key} {name}: {lines}")
        kind, data = lines[0][1], lines[0][2] if len(lines[0]) > 2 else ""
        return int(data) if kind == "REG_DWORD" else data

    def wait_reg(self, root, key, name, value, timeout=10.0):
        """Waits until a registry value reads `value` (a number for REG_DWORD); returns it last."""
        kind = "REG_DWORD" if isinstance(value, int) else "REG_SZ"
        self.wait_until("equals", f"reg-value\t{kind}\t{value}", "reg-read", root, key, name, timeout=timeout)
        return self.reg_read(root, key, name)

    def atom_exists(self, name):
        return self.value("atom-exists", name, check=False)[0] == "1"

    def tray_exists(self, process):
        return self.call("tray-exists", process, check=False)[0][1] != "none"


class Launched:
    """A program started through the driver's launch command, which reports pid and exit code."""

    def __init__(self, wine, driver, exe, args=(), cwd=None):
        cmd = ["launch"]
        if cwd:
            cmd += ["--cwd", cwd]
        cmd += [exe, *args]
        self.driver = driver
        self.proc = driver.spawn(*cmd)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self._next(60)
        if not first or first[0] != "pid":
            raise DriverError(f"launch {exe} failed: {first}")
        self.pid = int(first[1])
        self.exit_code = None

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n").split("\t"))
        self.lines.put(None)

    def _next(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait(self, timeout=30):
        """The exit code, or None when the program is still running after timeout seconds
        (the launcher reports the end as the system does; exit_code alone knows only what
        an earlier wait() read)."""
        if self.exit_code is None:
            line = self._next(timeout)
            if line and line[0] == "exit-code":
                self.exit_code = int(line[1])
        return self.exit_code

    def stop(self):
        if self.exit_code is None and self.proc.poll() is None:
            self.driver.call("kill", self.pid, check=False)
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Session:
    """What the whole test session shares: X server, prefix, desktop, driver."""

    def __init__(self):
        self.own_x = self.own_prefix = None
        display = os.environ.get("NIMBREL_E2E_DISPLAY")
        if not display:
            self.own_x = XServer()
            display = self.own_x.display
        prefix = os.environ.get("NIMBREL_E2E_PREFIX")
        if not prefix:
            self.own_prefix = tempfile.mkdtemp(prefix="nimbrel-e2e-wine.")
            prefix = self.own_prefix
        self.wine = Wine(prefix, display)
        if self.own_prefix:
            self.wine.create()
        self.wine.use_virtual_desktop()
        driver = build_dir() / "tests" / "e2e" / "nimbrel_driver.exe"
        self.driver = Driver(self.wine, driver) if driver.exists() else None

    def close(self):
        self.wine.kill_server()
        if self.own_prefix:
            shutil.rmtree(self.own_prefix, ignore_errors=True)
        if self.own_x:
            self.own_x.stop()
