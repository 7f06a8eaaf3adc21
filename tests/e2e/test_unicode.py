"""Names outside the ANSI code page under Wine (the prefix's is 1252, these are Cyrillic): the
program runs from such a folder and finds what lies beside it, lists and deletes startup entries
and processes named so, and writes its console line in the console's code page."""
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import SETTINGS_KEY
from test_startup_manager import rows_of, to_windows, unescape, user_startup_folder
from wine_env import ROOT, Launched, eventually

TITLE = "Nimbrel"
MANAGER = "Startup manager"
PROCESS_MANAGER = "Process manager"
LIST = "SysListView32#0"
RUN = r"Software\Microsoft\Windows\CurrentVersion\Run"

NAME = "Дмитрий"
# A language file in UTF-8 with its byte-order mark: its captions come through the program's
# UTF-8 to the Unicode windows; the console line has letters of the OEM code page beyond ASCII.
CAPTION = "Память: Mémoire ½"
RESULT = "Libéré %1 en %2 s; disponible %3 avant, %4 après ½"


def cyrillic_folder(wine, name):
    """A fresh folder C:\\nimbrel-e2e\\<name> (Windows path, Unix path)."""
    windows = "C:\\nimbrel-e2e\\" + name
    unix = wine.unix_path(windows)
    shutil.rmtree(unix, ignore_errors=True)
    unix.mkdir(parents=True)
    return windows, unix


def language_file():
    """English named Русский, with one caption and the console line changed, in UTF-8 with a
    byte-order mark."""
    lines = []
    for line in (ROOT / "src" / "resources" / "english.lng").read_text(encoding="latin-1").splitlines():
        key, sep, value = line.partition("=")
        if key == "Language":
            value = "Русский"
        elif key == "MainForm.oOption1.Caption":
            value = CAPTION
        lines.append(key + sep + value)
    lines.append("MSG27=" + RESULT)  # [Messages] is the last section; the key is one a translation adds
    return b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode("utf-8")


@pytest.fixture
def program(wine, driver, nimbrel):
    """nimbrel.exe (and help.chm) copied into a folder named in Cyrillic, with a language
    named in Cyrillic chosen in the settings; started by program.start(), closed at the end."""

    class Program:
        windows, unix = cyrillic_folder(wine, f"Программа {NAME}")
        exe = windows + "\\nimbrel.exe"
        app = None

        def start(self, *args):
            self.app = Launched(wine, driver, self.exe, args, cwd=self.windows)
            return self.app

    p = Program()
    shutil.copy2(nimbrel, p.unix / "nimbrel.exe")
    help_file = Path(nimbrel).parent / "help.chm"
    if help_file.exists():
        shutil.copy2(help_file, p.unix / "help.chm")
    (p.unix / "Language").mkdir()
    (p.unix / "Language" / "Русский.lng").write_bytes(language_file())
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Language", "REG_SZ", "Русский")
    yield p
    if p.app is not None and p.app.exit_code is None:
        wine.screenshot("unicode-end")
        driver.call("--pid", p.app.pid, "post-close", TITLE, check=False)
        p.app.wait(15)
        p.app.stop()
    # The language chosen here is no other test's.
    driver.call("reg-delete", "HKCU", SETTINGS_KEY, check=False)


def test_runs_from_a_cyrillic_folder_with_its_language_and_help(program, driver, wine):
    app = program.start()
    driver.wait_window(TITLE)
    # The language folder beside the program was found, and the language named in Cyrillic chosen.
    assert driver.wait_text(TITLE, "@MainForm.oOption1", CAPTION) == CAPTION
    # The language chooser lists the files of that folder by their names.
    items = [line[3] for line in driver.call("combo-items", TITLE, "@MainForm.outComboBox3") if line[0] == "item"]
    assert "Русский" in items, items
    wine.screenshot("unicode-main-window")

    # The help file beside the program opens (its window is titled by the file).
    if (program.unix / "help.chm").exists():
        driver.call("mouse-move", TITLE, 46, 438)
        driver.call("mouse-click", TITLE, 46, 438)
        shown = driver.call("wait-window", "Nimbrel Help", 15000, check=False)
        assert shown and shown[0][0] != "error", shown
        driver.call("post-close", "Nimbrel Help", check=False)

    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
    # The language keeps its name as text.
    assert driver.reg_read("HKCU", SETTINGS_KEY, "Language") == "Русский"


def seed_startup_entries(wine, driver):
    """A Run value and a startup shortcut named in Cyrillic, pointing into Cyrillic folders;
    returns (value name, its command, link name, link's Windows path, target)."""
    tools_windows, tools_unix = cyrillic_folder(wine, f"Инструменты {NAME}")
    target = tools_windows + "\\Блокнот.exe"
    shutil.copy2(wine.unix_path("C:\\windows\\notepad.exe"), tools_unix / "Блокнот.exe")
    value = f"Запуск {NAME}"
    command = f'"{tools_windows}\\Агент.exe" /тихо'
    driver.call("reg-write", "HKCU", RUN, value, "REG_SZ", command)
    link = f"Ярлык {NAME}.lnk"
    link_windows = to_windows(wine, user_startup_folder(wine)) + "\\" + link
    driver.call("make-shortcut", link_windows, target, "-из-ярлыка")
    return value, command, link, link_windows, target, tools_windows


def delete_row(driver, name):
    index = next(r for r in rows_of(driver) if r["name"] == name)["index"]
    driver.call("list-click", MANAGER, LIST, index)
    selected = eventually(lambda: rows_of(driver), lambda rs: rs[index]["selected"])
    assert selected[index]["selected"], selected
    driver.call("click", MANAGER, "Delete")
    rows = eventually(lambda: rows_of(driver), lambda rs: all(r["name"] != name for r in rs))
    assert all(r["name"] != name for r in rows), rows


def open_startup_manager(program, driver):
    program.start()
    driver.wait_window(TITLE)
    driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
    driver.wait_window(MANAGER, 10000)


def test_cyrillic_run_value_and_shortcut_are_listed_as_they_are_and_deleted_into_the_backup(
        program, driver, wine):
    value, command, link, link_windows, target, tools = seed_startup_entries(wine, driver)
    try:
        open_startup_manager(program, driver)

        def seeded(rows):
            return {value, link} <= {r["name"] for r in rows}

        rows = eventually(lambda: rows_of(driver), seeded, timeout=20)
        assert seeded(rows), rows
        wine.screenshot("unicode-startup-manager")
        by_name = {r["name"]: r for r in rows}
        assert by_name[value]["file"] == tools + "\\Агент.exe", by_name[value]
        assert by_name[value]["params"] == "/тихо", by_name[value]
        assert by_name[link]["file"].lower() == target.lower(), by_name[link]
        assert by_name[link]["params"] == "-из-ярлыка", by_name[link]

        delete_row(driver, value)
        delete_row(driver, link)
        assert driver.reg_read("HKCU", RUN, value) is None
        assert not wine.unix_path(link_windows).exists()
        # The backup goes beside the program, in its Cyrillic folder.
        backup = program.unix / "Backup"
        assert (backup / link).exists(), list(backup.iterdir()) if backup.exists() else "no Backup folder"
        assert (backup / "Startup.reg").exists()
    finally:
        driver.call("reg-delete", "HKCU", RUN, value, check=False)
        driver.call("post-close", MANAGER, check=False)
        if wine.unix_path(link_windows).exists():
            wine.unix_path(link_windows).unlink()


def test_the_backup_of_a_cyrillic_run_value_goes_back_exactly_with_regedit(program, driver, wine):
    value, command, _, link_windows, _, _ = seed_startup_entries(wine, driver)
    try:
        open_startup_manager(program, driver)
        eventually(lambda: rows_of(driver), lambda rs: any(r["name"] == value for r in rs), timeout=20)
        delete_row(driver, value)
        assert driver.reg_read("HKCU", RUN, value) is None
        reg_file = program.unix / "Backup" / "Startup.reg"
        assert reg_file.read_bytes().startswith(b"\xff\xfe"), "UTF-16 with its byte-order mark"
        assert reg_file.read_bytes().decode("utf-16").startswith("Windows Registry Editor Version 5.00\r\n")
        wine.run("regedit", "/s", program.windows + "\\Backup\\Startup.reg")
        assert unescape(driver.reg_read("HKCU", RUN, value)) == command
        driver.call("click", MANAGER, "Refresh")
        rows = eventually(lambda: rows_of(driver), lambda rs: any(r["name"] == value for r in rs))
        assert any(r["name"] == value for r in rows), rows
    finally:
        driver.call("reg-delete", "HKCU", RUN, value, check=False)
        driver.call("post-close", MANAGER, check=False)
        if wine.unix_path(link_windows).exists():
            wine.unix_path(link_windows).unlink()


def test_a_process_started_from_a_cyrillic_folder_is_listed_by_its_name_and_file(program, driver, wine):
    folder_windows, folder_unix = cyrillic_folder(wine, f"Процессы {NAME}")
    shutil.copy2(wine.unix_path("C:\\windows\\notepad.exe"), folder_unix / "Блокнот.exe")
    started = Launched(wine, driver, folder_windows + "\\Блокнот.exe", cwd=folder_windows)
    try:
        program.start()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label14")  # "Processes"
        driver.wait_window(PROCESS_MANAGER, 10000)

        def row():
            lines = driver.call("list-items", PROCESS_MANAGER, LIST)
            found = [r[3:] for r in lines if r and r[0] == "row" and len(r) > 5 and r[5] == str(started.pid)]
            return found[0] if found else None

        columns = eventually(row, lambda r: r is not None, timeout=20)
        assert columns is not None, driver.call("list-items", PROCESS_MANAGER, LIST)
        wine.screenshot("unicode-process-manager")
        assert columns[1] == "Блокнот.exe", columns
        assert "?" not in columns[0] and columns[0], columns
        driver.call("post-close", PROCESS_MANAGER, check=False)
    finally:
        started.stop()


def console_code_page(wine, driver):
    """What a console program started as the test starts cmd writes in: the console's output
    code page, or without a console (Wine's cmd under a pipe says 0) the system's OEM page."""
    out = wine.run("cmd", "/c", "chcp", check=False).stdout
    match = re.search(r"(\d+)", out)
    if match and int(match.group(1)) != 0:
        return int(match.group(1))
    return int(driver.reg_read("HKLM", r"System\CurrentControlSet\Control\Nls\CodePage", "OEMCP"))


def test_the_optimize_line_redirected_to_a_file_is_in_the_consoles_code_page(program, driver, wine):
    # cmd starts a program with a window and goes on; the line comes when the run has ended.
    wine.run("cmd", "/c", "cd", "/d", program.windows, "&&", "nimbrel.exe", "/optimize:veryfast", ">",
             "результат.txt", timeout=180, check=False)
    out = program.unix / "результат.txt"
    data = eventually(lambda: out.read_bytes() if out.exists() else b"", lambda d: d.endswith(b"\r\n"),
                      timeout=60)
    page = console_code_page(wine, driver)
    text = data.decode(f"cp{page}")
    pattern = re.escape(RESULT).replace("%1", ".+").replace("%2", r"[\d.]+").replace("%3", ".+").replace(
        "%4", ".+")
    assert re.fullmatch(pattern + r"\r\n", text), (page, data)


# The "A" functions the C and C++ runtimes of mingw-w64 import themselves (start-up, threads,
# error texts); none takes a text of the program's.
RUNTIME_ANSI_IMPORTS = {"CreateEventA", "CreateSemaphoreA", "FormatMessageA", "GetModuleHandleA",
                        "GetStartupInfoA", "LoadLibraryA", "OutputDebugStringA"}


def test_the_program_imports_no_ansi_function_of_its_own(nimbrel):
    objdump = shutil.which("i686-w64-mingw32-objdump")
    if objdump is None:
        pytest.skip("no i686-w64-mingw32-objdump")
    table = subprocess.run([objdump, "-p", str(nimbrel)], stdout=subprocess.PIPE, text=True, check=True).stdout
    names = set(re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", table, re.MULTILINE))
    assert "CreateWindowExW" in names and "RegQueryValueExW" in names, "the table was read"
    ansi = {n for n in names if n.endswith("A")} - RUNTIME_ANSI_IMPORTS
    assert not ansi, sorted(ansi)
