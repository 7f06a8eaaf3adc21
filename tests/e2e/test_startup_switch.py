"""Windows' own switch of startup entries under Wine: an entry switched off with the bytes Task
Manager writes is shown disabled, one with 02 enabled, and "Disable" and "Enable" write what
Windows writes while the Run value itself stays."""
import struct

from test_startup_manager import MANAGER, RUN, rows_of, row_named, unescape
from wine_env import eventually

TITLE = "Nimbrel"
LIST = "SysListView32#0"
APPROVED = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
OFF_BY_TASK_MANAGER = "03000000" + "c0a1b2c3d4e5f601"  # off, and when (a FILETIME)
ON = "02" + "00" * 11


def approval(wine, name):
    """The switch value's bytes as hex, or None."""
    out = wine.run("reg", "query", APPROVED, "/v", name, check=False).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts[:1] == [name.split()[0]] and "REG_BINARY" in parts:
            return parts[-1].lower()
    return None


def status_of(driver, name):
    lines = driver.call("list-items", MANAGER, LIST)
    for r in lines:
        if r and r[0] == "row" and r[3] == name:
            return r[6] if len(r) > 6 else None
    return None


def test_windows_switch_is_shown_and_switched_as_windows_does(start_nimbrel, driver, wine):
    off, on = "NimbrelE2E_Off", "NimbrelE2E_On"
    driver.call("reg-write", "HKCU", RUN, off, "REG_SZ", "C:\\off.exe")
    driver.call("reg-write", "HKCU", RUN, on, "REG_SZ", "C:\\on.exe")
    wine.run("reg", "add", APPROVED, "/v", off, "/t", "REG_BINARY", "/d", OFF_BY_TASK_MANAGER, "/f")
    wine.run("reg", "add", APPROVED, "/v", on, "/t", "REG_BINARY", "/d", ON, "/f")
    try:
        start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
        driver.wait_window(MANAGER, 10000)
        eventually(lambda: rows_of(driver), lambda rs: row_named(rs, off) and row_named(rs, on), timeout=20)
        assert status_of(driver, off) == "Disabled", driver.call("list-items", MANAGER, LIST)
        assert status_of(driver, on) == "Enabled"
        wine.screenshot("startup-manager-switch")

        # "Enable" on the switched-off entry, "Disable" on the other.
        for name, caption, now in ((off, "Enable", "Enabled"), (on, "Disable", "Disabled")):
            index = row_named(rows_of(driver), name)["index"]
            driver.call("list-click", MANAGER, LIST, index)
            assert driver.wait_field("text", caption, "control", MANAGER, "@Form2.outBitBtn4"), name
            driver.click_at(MANAGER, "@Form2.outBitBtn4")
            assert eventually(lambda: status_of(driver, name), lambda s: s == now, timeout=10) == now, name
        assert approval(wine, off) == ON
        written = bytes.fromhex(approval(wine, on))
        assert len(written) == 12 and written[:4] == b"\x03\x00\x00\x00", written.hex()
        assert struct.unpack("<Q", written[4:])[0] > 0, "the time it was switched off"
        # The Run values themselves are untouched.
        assert unescape(driver.reg_read("HKCU", RUN, off)) == "C:\\off.exe"
        assert unescape(driver.reg_read("HKCU", RUN, on)) == "C:\\on.exe"
        driver.call("post-close", MANAGER, check=False)
    finally:
        for name in (off, on):
            driver.call("reg-delete", "HKCU", RUN, name, check=False)
            wine.run("reg", "delete", APPROVED, "/v", name, "/f", check=False)
