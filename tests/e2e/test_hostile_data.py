"""Stored data that other programs and people write, at its worst, under Wine: a huge language
file full of format characters, a very long Run value, a hotkey text of garbage, and a Run
value that is not text. The program starts, shows, goes on and ends as a user ends it."""
from conftest import SETTINGS_KEY
from wine_env import ROOT, eventually

TITLE = "Nimbrel"
MANAGER = "Startup manager"
LIST = "SysListView32#0"
RUN = r"Software\Microsoft\Windows\CurrentVersion\Run"
FORMAT = "%s%n"


def hostile_language():
    """The English file turned hostile: "%s%n" leads every message, one caption is 100 KB of
    format characters, and padding sections make the whole file 1 MB."""
    lines = []
    for line in (ROOT / "src" / "resources" / "english.lng").read_text(encoding="latin-1").splitlines():
        key, sep, value = line.partition("=")
        if key == "Language":
            value = "Hostile"
        elif key.startswith("MSG"):
            value = FORMAT + value
        elif key == "MainForm.oOption1.Caption":
            value = FORMAT * (100 * 1024 // len(FORMAT))
        lines.append(key + sep + value)
    text = "\r\n".join(lines) + "\r\n"
    n = 0
    while len(text) < 1024 * 1024:
        text += f"[Padding{n}]\r\n" + "".join(f"Key{i}={FORMAT * 60}\r\n" for i in range(40))
        n += 1
    return text.encode("latin-1")


def rows_of(driver):
    return [r[3] for r in driver.call("list-items", MANAGER, LIST) if r[0] == "row"]


def test_hostile_language_long_run_value_and_garbage_hotkey_start_show_and_exit_0(
        start_nimbrel, driver, app_folder):
    language = app_folder.unix / "Language"
    language.mkdir()
    (language / "Hostile.lng").write_bytes(hostile_language())
    assert (language / "Hostile.lng").stat().st_size >= 1024 * 1024
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Language", "REG_SZ", "Hostile")
    garbage = "Ctrl+Alt+" + FORMAT + "+\u00e9\u00ff++^" + "Q" * 500 + "+++Shift+"
    driver.call("reg-write", "HKCU", SETTINGS_KEY, "Hotkey", "REG_SZ", garbage)
    long_name = "NimbrelE2E Long"
    head, tail = '"C:\\Long\\', '.exe" /start'
    long_command = head + "x" * (10000 - len(head) - len(tail)) + tail
    driver.call("reg-write", "HKCU", RUN, long_name, "REG_SZ", long_command)
    try:
        app = start_nimbrel()
        driver.wait_window(TITLE)
        # The 100 KB caption is shown cut, its format characters as they are.
        shown = driver.text(TITLE, "@MainForm.oOption1")
        assert shown.startswith(FORMAT * 4), shown[:40]
        assert driver.wait_visible_text(TITLE, "Optimize now!")

        driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
        driver.wait_window(MANAGER, 10000)
        rows = eventually(lambda: rows_of(driver), lambda names: long_name in names, timeout=20)
        assert long_name in rows, rows
        status = driver.wait_until("contains", "Entries:", "control", MANAGER, "msctls_statusbar32#0")
        assert status[0], status
        assert any(FORMAT + "Entries:" in "\t".join(line) for line in status[1]), status
        driver.call("post-close", MANAGER)

        driver.call("post-close", TITLE)
        assert app.wait(30) == 0
    finally:
        driver.call("reg-delete", "HKCU", RUN, long_name, check=False)


def test_values_that_are_not_text_are_named_in_one_box_and_hide_no_other_entry(start_nimbrel, driver, wine):
    # Written in the order the registry lists them (Wine lists by name): the values that are no
    # command lines stand between the others, and before the machine's key is read.
    first, binary, number, last = "NimbrelE2E A", "NimbrelE2E B Binary", "NimbrelE2E B Number", "NimbrelE2E C"
    machine = "NimbrelE2E Machine"
    driver.call("reg-write", "HKCU", RUN, first, "REG_SZ", "C:\\a.exe")
    wine.run("reg", "add", "HKCU\\" + RUN, "/v", binary, "/t", "REG_BINARY", "/d", "0102ff", "/f")
    driver.call("reg-write", "HKCU", RUN, number, "REG_DWORD", 7)
    driver.call("reg-write", "HKCU", RUN, last, "REG_SZ", "C:\\c.exe")
    driver.call("reg-write", "HKLM", RUN, machine, "REG_SZ", "C:\\m.exe")
    try:
        app = start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"

        def boxes():
            return [line[1] for line in driver.call("--pid", app.pid, "windows")
                    if line[0] == "window" and line[3] == "#32770" and line[4] == "1"]

        shown = eventually(boxes, lambda b: len(b) > 0, timeout=20)
        assert len(shown) == 1, shown
        box = "hwnd:" + shown[0]
        texts = "\n".join(t["text"] for t in driver.texts(box))
        assert f"Invalid data type for '{binary}'" in texts and f"Invalid data type for '{number}'" in texts, texts
        wine.screenshot("startup-manager-error-box")
        # Every other entry is listed, the machine's after the user's too.
        rows = rows_of(driver)
        assert all(name in rows for name in (first, last, machine)), rows
        assert binary not in rows and number not in rows, rows

        driver.call("click", box, "OK")
        assert eventually(boxes, lambda b: not b) == [], "the box stayed"
        # Once per refresh: a refresh names them again, and lists the same. A real click: the
        # button's handler ends in the box, so a sent click would wait for the box to close.
        driver.click_at(MANAGER, "Refresh")
        shown = eventually(boxes, lambda b: len(b) > 0, timeout=20)
        assert len(shown) == 1, shown
        driver.call("click", "hwnd:" + shown[0], "OK")
        assert eventually(boxes, lambda b: not b) == [], "the box stayed"
        assert all(name in rows_of(driver) for name in (first, last, machine))
        driver.call("post-close", MANAGER)
        driver.call("post-close", TITLE)
        assert app.wait(30) == 0
    finally:
        for name in (first, binary, number, last):
            driver.call("reg-delete", "HKCU", RUN, name, check=False)
        driver.call("reg-delete", "HKLM", RUN, machine, check=False)
