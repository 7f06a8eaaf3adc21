"""The 64-bit prefix, as 64-bit Windows: the machine's startup entries of both registry views are
listed, one is deleted from its own view and put back there by (64-bit) regedit from the backup,
and a 64-bit program of the system folder is listed with its own file's details."""
import re
import shutil
import subprocess

import pytest

from test_startup_manager import MANAGER, rows_of, row_named
from wine_env import build_dir, eventually

TITLE = "Nimbrel"
RUN = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
WIDE = ("NimbrelE2E Wide", r"C:\Wide\wide.exe")
NARROW = ("NimbrelE2E Narrow", r"C:\Narrow\narrow.exe")
PROCESS_MANAGER = "Process manager"
HELPER64 = build_dir() / "tests" / "e2e" / "nimbrel_helper64.exe"


def regedit64(wine, reg_file):
    """Imports a .reg file as Windows' own registry editor does: the 64-bit one (Wine's plain
    loader would start the 32-bit twin, which imports into the 32-bit view)."""
    subprocess.run(["/usr/lib/wine/wine64", "regedit", "/s", reg_file], env=wine.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, check=True)


def reg(wine, *args):
    return wine.run("reg", *args, check=False)


def in_view(wine, name, bits):
    """The value's data in that view of the Run key, or None."""
    out = reg(wine, "query", RUN, "/v", name, f"/reg:{bits}").stdout
    match = re.search(re.escape(name) + r"\s+REG_SZ\s+(.*)", out)
    return match.group(1).strip() if match else None


def test_both_registry_views_are_listed_and_a_delete_keeps_to_its_view(start_nimbrel, driver, wine, app_folder):
    reg(wine, "add", RUN, "/v", WIDE[0], "/d", WIDE[1], "/reg:64", "/f")
    reg(wine, "add", RUN, "/v", NARROW[0], "/d", NARROW[1], "/reg:32", "/f")
    assert in_view(wine, WIDE[0], 64) == WIDE[1] and in_view(wine, WIDE[0], 32) is None
    try:
        start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
        driver.wait_window(MANAGER, 10000)
        rows = eventually(lambda: rows_of(driver),
                          lambda rs: row_named(rs, WIDE[0]) and row_named(rs, NARROW[0]), timeout=20)
        assert row_named(rows, WIDE[0])["file"] == WIDE[1], rows
        assert row_named(rows, NARROW[0])["file"] == NARROW[1], rows
        wine.screenshot("startup-manager-both-views")

        index = row_named(rows, WIDE[0])["index"]
        driver.call("list-click", MANAGER, "SysListView32#0", index)
        eventually(lambda: rows_of(driver), lambda rs: rs[index]["selected"])
        driver.call("click", MANAGER, "Delete")
        rows = eventually(lambda: rows_of(driver), lambda rs: row_named(rs, WIDE[0]) is None)
        assert row_named(rows, WIDE[0]) is None and row_named(rows, NARROW[0]), rows
        assert in_view(wine, WIDE[0], 64) is None, "deleted from the 64-bit view"
        assert in_view(wine, NARROW[0], 32) == NARROW[1], "the other view's entry stays"

        text = (app_folder.unix / "Backup" / "Startup.reg").read_bytes()[2:].decode("utf-16-le")
        assert "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]" in text, text
        regedit64(wine, app_folder.win("Backup\\Startup.reg"))
        assert in_view(wine, WIDE[0], 64) == WIDE[1], "back in the 64-bit view"
        assert in_view(wine, WIDE[0], 32) is None
    finally:
        reg(wine, "delete", RUN, "/v", WIDE[0], "/reg:64", "/f")
        reg(wine, "delete", RUN, "/v", NARROW[0], "/reg:32", "/f")
        driver.call("post-close", MANAGER, check=False)


def test_a_64_bit_program_of_the_system_folder_is_listed_with_its_own_files_details(start_nimbrel, driver, wine):
    """The helper lies in the 64-bit system folder only: a 32-bit program reading it there without
    the system's alias would be sent to SysWOW64, find nothing, and show the bare file name.
    (Its working set beyond 4 GB is not checked here: Wine 8 has no 64-bit counter query for a
    32-bit program, which Windows has.)"""
    if not HELPER64.exists():
        pytest.fail(f"the 64-bit helper is not built ({HELPER64})")
    system32 = wine.prefix / "drive_c" / "windows" / "system32"
    shutil.copy2(HELPER64, system32 / HELPER64.name)
    # Started by the 64-bit loader: a 32-bit starter would itself be sent to SysWOW64.
    helper = subprocess.Popen(["/usr/lib/wine/wine64", "C:\\windows\\system32\\" + HELPER64.name],
                              env=wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label14")  # "Processes"
        driver.wait_window(PROCESS_MANAGER, 10000)

        def row():
            lines = driver.call("list-items", PROCESS_MANAGER, "SysListView32#0")
            found = [r for r in lines if r and r[0] == "row" and len(r) > 6 and r[4].lower() == HELPER64.name]
            return found[0] if found else None

        found = eventually(row, lambda r: r is not None, timeout=20)
        assert found is not None, driver.call("list-items", PROCESS_MANAGER, "SysListView32#0")
        assert found[3] == "Nimbrel 64-bit helper", found  # its version texts, read from the 64-bit file
        assert found[4].lower() == HELPER64.name, found
        assert re.fullmatch(r"\d+ (Bytes|KB|MB)", found[6]), found  # its working set
        wine.screenshot("process-manager-64-bit-helper")
        driver.call("post-close", PROCESS_MANAGER, check=False)
    finally:
        driver.call("kill", HELPER64.name, check=False)
        helper.wait(30)
        (system32 / HELPER64.name).unlink(missing_ok=True)
