"""The shipped translations under Wine, at 96 and at 144 DPI: one running program is switched
through every language with its chooser, as a user switches, and after each switch every text
of the five windows fits its control, measured by the program itself with the control's own
font, as test_display_scale measures English. The progress window is measured during a run
(its "in progress" text) and after it (its "completed" text), the report after the run.
A screenshot of the main window's Options page per language and DPI is kept in the artefacts
as translation-<dpi>-<file>.png.

NIMBREL_LANGUAGES picks the files (a comma-separated list of names in src/resources/languages
or paths to .lng files): a translator checks one file with it (README, "Translations").

The prefix is this module's own, on an X server of its own, as the display-scale tests'."""
import os
import shutil
from pathlib import Path

import pytest

from conftest import nimbrel_exe
from test_display_scale import ScaledPrefix, misfit_lines, rest, start_fresh
from wine_env import ROOT, build_dir, client_shot, colours

DPIS = (96, 144)
SHIPPED = ROOT / "src" / "resources" / "languages"
ENGLISH = ROOT / "src" / "resources" / "english.lng"

MAIN = "@MainForm"
PROCESSES = "@Form1"
STARTUP = "@Form2"
PROGRESS = "@PWind"
REPORT = "@OWind"
CHOOSER = "@MainForm.outComboBox3"


def read_language(path):
    """{(section, key): value} of a language file, read as the program reads it: by its mark,
    else in the ANSI code page (Windows-1252 in the test prefix); names without letter case."""
    data = path.read_bytes()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    elif data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        text = data.decode("utf-16")
    else:
        text = data.decode("cp1252", errors="replace")
    values, section = {}, ""
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].lower()
        elif "=" in line and section:
            key, value = line.split("=", 1)
            value = value.strip()
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            values.setdefault((section, key.strip().lower()), value)
    return values


class Language:
    def __init__(self, path):
        self.path = path
        self.file = path.stem
        values = read_language(path)
        self.name = values.get(("general", "language")) or self.file  # what the chooser shows
        self.optimize_now = values[("mainform", "mainform.bitbtn2.caption")]


def languages():
    """English first (the program's own), then the files asked for, else every shipped one."""
    wanted = [w.strip() for w in os.environ.get("NIMBREL_LANGUAGES", "").split(",") if w.strip()]
    paths = []
    for w in wanted:
        p = Path(w)
        paths.append(p if p.suffix.lower() == ".lng" and p.exists() else SHIPPED / f"{w}.lng")
    if not wanted:
        paths = sorted(SHIPPED.glob("*.lng"))
    missing = [str(p) for p in paths if not p.is_file()]
    assert not missing, f"no such language file: {missing}"
    english = Language(ENGLISH)
    english.file = "English"
    return [english] + [Language(p) for p in paths]


def measure(driver, dpi, *windows):
    lines = driver.call("text-fit", *windows)
    measured = sum(1 for f in lines if f[0] == "fit")
    assert measured > 0, f"{windows}: no control answered the text-extent query"
    return misfit_lines(lines, dpi)


@pytest.fixture(scope="module")
def scaled_prefix():
    if not (build_dir() / "tests" / "e2e" / "nimbrel_driver.exe").exists():
        pytest.fail("the driver is not built")
    prefix = ScaledPrefix()
    yield prefix
    prefix.close()


@pytest.mark.parametrize("dpi", DPIS)
def test_every_language_fits_every_window(scaled_prefix, dpi):
    exe = nimbrel_exe()
    if not exe.exists():
        pytest.skip(f"nimbrel.exe is not built yet ({exe})")
    wanted = languages()
    prefix = scaled_prefix
    prefix.start(dpi)
    windows_folder = f"C:\\nimbrel-languages-{dpi}"
    folder = prefix.wine.unix_path(windows_folder)
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "Language").mkdir(parents=True)
    for language in wanted[1:]:
        shutil.copy2(language.path, folder / "Language" / language.path.name)
    app, driver = start_fresh(prefix, windows_folder, exe)
    failures = []
    try:
        driver.wait_window(MAIN)
        # A Full run paced by "Check CPU usage" lasts long enough to measure its window.
        driver.call("set-check", MAIN, "@MainForm.option4_2", 1)
        driver.call("click", MAIN, "@MainForm.hMenu4")  # the Options page, where the chooser is
        listed = [f[3] for f in driver.call("combo-items", MAIN, CHOOSER) if f[0] == "item"]
        for language in wanted:
            assert language.name in listed, f"{language.file}: not listed by its own name {language.name!r}: {listed}"

        for language in wanted:
            where = f"{dpi} DPI {language.file}"
            # As a user picks it (by its place: the command line carries no letters beyond ASCII
            # in every Unix locale); the chooser's handler has applied it when the call returns.
            driver.call("select-combo", MAIN, CHOOSER, f"#{listed.index(language.name)}")
            assert driver.text(MAIN, "@MainForm.BitBtn2") == language.optimize_now, f"{where}: not applied"
            shot = client_shot(prefix.wine, driver, MAIN, f"translation-{dpi}-{language.file}")
            assert colours(shot) > 8, f"{where}: blank main window {shot}"

            driver.call("click", MAIN, "@MainForm.Label14")  # "Processes"
            driver.wait_window(PROCESSES)
            driver.call("click", MAIN, "@MainForm.Label15")  # "Startup"
            driver.wait_window(STARTUP)
            driver.call("click", MAIN, "@MainForm.FStart")
            assert driver.wait_field("visible", 1, "window-info", PROGRESS, timeout=20), f"{where}: no progress"
            failures += [f"{where}: {m}" for m in measure(driver, dpi, MAIN, PROCESSES, STARTUP, PROGRESS)]
            # The run starts once its window has slid into place; aborted then, it reports.
            rest(driver, PROGRESS)
            driver.call("click", PROGRESS, "@PWind.FAbort")
            assert driver.wait_field("visible", 1, "window-info", REPORT, timeout=60), f"{where}: no report"
            # The progress window, hidden now, says the run has ended.
            failures += [f"{where}: {m}" for m in measure(driver, dpi, PROGRESS, REPORT)]
            for window in (REPORT, STARTUP, PROCESSES):
                driver.call("post-close", window)
            assert driver.wait_field("visible", 0, "window-info", REPORT, timeout=20), f"{where}: report stays"
    finally:
        driver.call("post-close", MAIN, check=False)
        if app.wait(20) is None:
            app.stop()
    assert not failures, "\n".join(failures)
