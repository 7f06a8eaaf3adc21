"""The startup manager under Wine: the entries of the Run keys and the startup folder listed
with their program and parameters, deleted with a copy kept in Backup, and put back with
regedit from that copy. A copy left by an earlier version (REGEDIT4) is kept in the new file."""
import glob
import re
from pathlib import Path

from wine_env import eventually

TITLE = "Nimbrel"
MANAGER = "Startup manager"
LIST = "SysListView32#0"
RUN = r"Software\Microsoft\Windows\CurrentVersion\Run"

# name -> (command line as stored, listed file name, listed parameters)
USER_VALUES = {
    "NimbrelE2E Tool": ('"C:\\Program Files\\Tool\\tool.exe" /start', "C:\\Program Files\\Tool\\tool.exe", "/start"),
    "NimbrelE2E Agent": ("C:\\Tools\\agent.exe -quiet", "C:\\Tools\\agent.exe", "-quiet"),
    "NimbrelE2E Slash": ("C:\\x.exe/s", "C:\\x.exe", "/s"),
    "NimbrelE2E Pad": ("notepad.exe", None, ""),  # found in the Windows folder
}
MACHINE_VALUE = ("NimbrelE2E Machine", "C:\\Machine\\m.exe", "C:\\Machine\\m.exe", "")
SHORTCUT = "NimbrelE2E Link.lnk"
# A value deleted by an earlier version, whose Startup.reg was REGEDIT4 in the code page.
EARLIER = ("NimbrelE2E Earlier", "C:\\Earlier\\e.exe /x")
EARLIER_FILE = ("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + RUN + "]\r\n"
                '"' + EARLIER[0] + '"="' + EARLIER[1].replace("\\", "\\\\") + '"\r\n')


def user_startup_folder(wine):
    """The current user's startup folder of the prefix, as a Unix path; a new prefix has
    none until something is put there."""
    found = [Path(p) for p in glob.glob(str(wine.prefix / "drive_c/users/*/AppData/Roaming/Microsoft/Windows"))
             if "/users/Public/" not in p]
    assert found, "no user profile in the prefix"
    programs = found[0] / "Start Menu" / "Programs"
    programs.mkdir(parents=True, exist_ok=True)
    # Windows names ignore letter case, the prefix's Unix folders do not ("StartUp").
    existing = [p for p in programs.iterdir() if p.name.lower() == "startup"]
    if existing:
        return existing[0]
    (programs / "Startup").mkdir()
    return programs / "Startup"


def to_windows(wine, unix):
    return "C:\\" + str(unix)[len(str(wine.prefix / "drive_c")) + 1:].replace("/", "\\")


def unescape(text):
    """The driver's answer line escapes tabs, line breaks and backslashes."""
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def rows_of(driver):
    return [{"index": int(r[1]), "selected": r[2] == "1", "name": unescape(r[3]), "file": unescape(r[4]),
             "params": unescape(r[5])}
            for r in driver.call("list-items", MANAGER, LIST) if r[0] == "row"]


def row_named(rows, name):
    return next((r for r in rows if r["name"] == name), None)


def test_startup_manager_lists_deletes_with_a_backup_and_regedit_restores(start_nimbrel, driver, wine, app_folder):
    for name, (command, _, _) in USER_VALUES.items():
        driver.call("reg-write", "HKCU", RUN, name, "REG_SZ", command)
    driver.call("reg-write", "HKLM", RUN, MACHINE_VALUE[0], "REG_SZ", MACHINE_VALUE[1])
    startup = user_startup_folder(wine)
    link_windows = to_windows(wine, startup) + "\\" + SHORTCUT
    driver.call("make-shortcut", link_windows, "C:\\windows\\notepad.exe", "-from-link")
    backup = app_folder.unix / "Backup"
    backup.mkdir(exist_ok=True)
    (backup / "Startup.reg").write_bytes(EARLIER_FILE.encode("cp1252"))
    try:
        start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
        driver.wait_window(MANAGER, 10000)

        def seeded_all(rows):
            names = {r["name"] for r in rows}
            return all(n in names for n in [*USER_VALUES, MACHINE_VALUE[0], SHORTCUT])

        rows = eventually(lambda: rows_of(driver), seeded_all, timeout=20)
        assert seeded_all(rows), rows
        wine.screenshot("startup-manager")
        for name, (_, file, params) in USER_VALUES.items():
            row = row_named(rows, name)
            if file is not None:
                assert row["file"] == file, row
            assert row["params"] == params, row
        assert row_named(rows, "NimbrelE2E Pad")["file"].lower() == "c:\\windows\\notepad.exe"
        assert row_named(rows, MACHINE_VALUE[0])["file"] == MACHINE_VALUE[2]
        link_row = row_named(rows, SHORTCUT)
        assert link_row["file"].lower().endswith("\\notepad.exe") and link_row["params"] == "-from-link", link_row
        # Name order, and the first row selected.
        names = [r["name"] for r in rows]
        ours = [n for n in names if n.startswith("NimbrelE2E")]
        assert ours == sorted(ours, key=str.lower), names
        assert rows[0]["selected"]

        # Delete one value and the shortcut.
        for name in ("NimbrelE2E Slash", SHORTCUT):
            index = row_named(rows_of(driver), name)["index"]
            driver.call("list-click", MANAGER, LIST, index)
            selected = eventually(lambda: rows_of(driver), lambda rs: rs[index]["selected"])
            assert selected[index]["selected"], selected
            driver.call("click", MANAGER, "Delete")
            rows = eventually(lambda: rows_of(driver), lambda rs: row_named(rs, name) is None)
            assert row_named(rows, name) is None, rows
        assert driver.reg_read("HKCU", RUN, "NimbrelE2E Slash") is None
        assert unescape(driver.reg_read("HKCU", RUN, "NimbrelE2E Agent")) == USER_VALUES["NimbrelE2E Agent"][0]
        assert not (wine.unix_path(link_windows)).exists()

        assert (backup / SHORTCUT).exists()
        # As regedit writes: version 5.00, UTF-16 LE after its mark; the earlier copy kept.
        raw = (backup / "Startup.reg").read_bytes()
        assert raw.startswith(b"\xff\xfe"), raw[:40]
        text = raw[2:].decode("utf-16-le")
        assert text.startswith("Windows Registry Editor Version 5.00\r\n\r\n"), text
        assert "REGEDIT4" not in text, text
        assert '"NimbrelE2E Slash"="C:\\\\x.exe/s"' in text, text
        assert text.index('"' + EARLIER[0] + '"=') < text.index('"NimbrelE2E Slash"='), text

        # The copies go back with regedit, and a refresh lists the entry again.
        wine.run("regedit", "/s", app_folder.win("Backup\\Startup.reg"))
        assert unescape(driver.reg_read("HKCU", RUN, "NimbrelE2E Slash")) == "C:\\x.exe/s"
        assert unescape(driver.reg_read("HKCU", RUN, EARLIER[0])) == EARLIER[1]
        driver.call("click", MANAGER, "Refresh")
        rows = eventually(lambda: rows_of(driver), lambda rs: row_named(rs, "NimbrelE2E Slash") is not None)
        assert row_named(rows, "NimbrelE2E Slash")["params"] == "/s", rows
    finally:
        for name in [*USER_VALUES, EARLIER[0]]:
            driver.call("reg-delete", "HKCU", RUN, name, check=False)
        driver.call("reg-delete", "HKLM", RUN, MACHINE_VALUE[0], check=False)
        driver.call("post-close", MANAGER, check=False)
