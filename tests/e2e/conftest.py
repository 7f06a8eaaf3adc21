import os
import re
import shutil
from pathlib import Path

import pytest

from wine_env import Launched, Session, build_dir

SETTINGS_KEY = r"Software\Korvath\Nimbrel"


def nimbrel_exe():
    return Path(os.environ.get("NIMBREL_EXE", build_dir() / "src" / "nimbrel.exe"))


def fixture_exe():
    return build_dir() / "tests" / "e2e" / "nimbrel_fixture.exe"


@pytest.fixture(scope="session")
def session():
    s = Session()
    yield s
    s.close()


@pytest.fixture(scope="session")
def wine(session):
    return session.wine


@pytest.fixture(scope="session")
def driver(session):
    if session.driver is None:
        pytest.fail(f"the driver is not built: {build_dir() / 'tests/e2e/nimbrel_driver.exe'}")
    return session.driver


class AppFolder:
    """A fresh folder per test inside the prefix, so files the program writes beside itself
    (Language\\) start from nothing."""

    def __init__(self, wine, name):
        self.windows = "C:\\nimbrel-e2e\\" + name
        self.unix = wine.unix_path(self.windows)
        shutil.rmtree(self.unix, ignore_errors=True)
        self.unix.mkdir(parents=True)

    def win(self, relative):
        return self.windows + "\\" + relative.replace("/", "\\")


@pytest.fixture
def app_folder(wine, request):
    return AppFolder(wine, re.sub(r"[^A-Za-z0-9_.-]", "_", request.node.name))


@pytest.fixture
def launch(wine, driver, app_folder, request):
    """launch(exe, *args, title=...): copies the exe (and help.chm beside it, if any) into the
    test's folder and starts it there. Whatever still runs at the end is shot, then closed
    through its window titled `title` (so it cleans up as after a user's close: a killed
    program leaves its global atoms behind for the rest of the session), else killed."""
    started = []

    def put(source, target):
        # A new file moved into place: writing over the exe of a program still running (which
        # Windows refuses) changes the pages Wine has not yet read from it under its feet.
        partial = target.with_name(target.name + ".partial")
        shutil.copy2(source, partial)
        os.replace(partial, target)

    def start(exe, *args, title=None):
        exe = Path(exe)
        put(exe, app_folder.unix / exe.name)
        help_file = exe.parent / "help.chm"
        if help_file.exists():
            put(help_file, app_folder.unix / "help.chm")
        app = Launched(wine, driver, app_folder.win(exe.name), args, cwd=app_folder.windows)
        started.append((app, title))
        return app

    yield start
    if any(app.exit_code is None for app, _ in started):
        wine.screenshot(f"{request.node.name}-end")
    for app, title in started:
        if title and app.exit_code is None:
            driver.call("--pid", app.pid, "post-close", title, check=False)
            app.wait(15)
        app.stop()


@pytest.fixture
def nimbrel(driver):
    """The real program, started as on a first run: no settings in the registry."""
    exe = nimbrel_exe()
    if not exe.exists():
        pytest.skip(f"nimbrel.exe is not built yet ({exe})")
    driver.call("reg-delete", "HKCU", SETTINGS_KEY)
    return exe


@pytest.fixture
def start_nimbrel(nimbrel, launch):
    """Starts the real program; closed at the end through its main window."""
    return lambda *args: launch(nimbrel, *args, title="Nimbrel")
