"""The process manager under Wine: a running Notepad is listed, picked with a real click on
its row, and ended with "Terminate"."""
import re

from wine_env import Launched, eventually

TITLE = "Nimbrel"
MANAGER = "Process manager"
LIST = "SysListView32#0"
PROCESSES = "@MainForm.Label14"  # the main window's "Processes" link


def rows(driver):
    """Rows as (index, selected, [columns])."""
    lines = driver.call("list-items", MANAGER, LIST)
    return [(int(r[1]), r[2] == "1", r[3:]) for r in lines if r and r[0] == "row"]


def row_of(driver, pid):
    return next((r for r in rows(driver) if len(r[2]) > 2 and r[2][2] == str(pid)), None)


def window_state(driver):
    return {line[0]: line[1] for line in driver.call("window-info", MANAGER) if len(line) > 1}


def status_count(driver):
    """The row count the status bar's first panel shows, or None."""
    for child in driver.texts(MANAGER):
        match = re.fullmatch(r"Processes: (\d+)", child["text"]) if child["cls"] == "msctls_statusbar32" else None
        if match:
            return int(match.group(1))
    return None


UNITS = {"Bytes": 1, "KB": 1 << 10, "MB": 1 << 20, "GB": 1 << 30, "TB": 1 << 40}


def memory_bytes(text):
    """The bytes a "Memory" cell stands for; -1 for a working set that could not be read."""
    if not text:
        return -1
    number, unit = text.split(" ")
    return float(number.replace(",", ".")) * UNITS[unit]


def click_column(driver, column):
    left, top, right, bottom = (int(v) for v in driver.value("list-column-rect", MANAGER, LIST, column))
    driver.call("mouse-click", MANAGER, (left + right) // 2, (top + bottom) // 2)


def test_lists_notepad_and_terminate_ends_it(start_nimbrel, driver, wine):
    notepad = Launched(wine, driver, r"C:\windows\notepad.exe")
    try:
        start_nimbrel()
        driver.wait_window(TITLE)
        driver.click_at(TITLE, PROCESSES)
        driver.wait_window(MANAGER, 10000)

        row = eventually(lambda: row_of(driver, notepad.pid), lambda r: r is not None, timeout=20)
        assert row is not None, rows(driver)
        index, _, columns = row
        assert columns[1].lower() == "notepad.exe", columns
        assert re.fullmatch(r"\d+ (Bytes|KB|MB)", columns[3]), columns  # its working set
        count = eventually(lambda: status_count(driver), lambda n: n is not None, timeout=10)
        assert count == len(rows(driver)), driver.texts(MANAGER)

        # A real click on the row's label, then the button.
        left, top, right, bottom = (int(v) for v in driver.value("list-item-rect", MANAGER, LIST, index))
        driver.call("mouse-click", MANAGER, (left + right) // 2, (top + bottom) // 2)
        picked = eventually(lambda: row_of(driver, notepad.pid), lambda r: r is not None and r[1], timeout=5)
        assert picked is not None and picked[1], rows(driver)
        wine.screenshot("process-manager-notepad-selected")
        driver.call("click", MANAGER, "Terminate")

        assert notepad.wait(10) is not None, "Notepad still runs"
        assert row_of(driver, notepad.pid) is None
        remaining = rows(driver)
        assert remaining and any(r[1] for r in remaining), "the row now in its place is selected"
        assert status_count(driver) == count - 1
        wine.screenshot("process-manager-after-terminate")

        # The menu key's chord opens the row's menu as a right click does; Escape closes it.
        def menus():
            return [w for w in driver.call("windows") if w[3] == "#32768" and w[4] == "1"]

        selected = next(r for r in rows(driver) if r[1])
        left, top, right, bottom = (int(v) for v in driver.value("list-item-rect", MANAGER, LIST, selected[0]))
        driver.call("mouse-click", MANAGER, (left + right) // 2, (top + bottom) // 2)  # the keyboard in the list
        driver.call("send-keys", MANAGER, "shift+f10")
        assert eventually(menus, lambda m: m, timeout=5), "Shift+F10 opened no menu"
        wine.screenshot("process-manager-keyboard-menu")
        driver.call("send-keys", "-", "esc")
        assert eventually(menus, lambda m: not m, timeout=5) == []

        # "Memory" sorts by the bytes each cell stands for, both ways ("20 KB" before "100 KB").
        for clicks, descending in ((1, False), (1, True)):
            for _ in range(clicks):
                click_column(driver, 3)
            figures = eventually(lambda: [memory_bytes(r[2][3]) for r in rows(driver)],
                                 lambda f: f == sorted(f, reverse=descending), timeout=5)
            assert figures == sorted(figures, reverse=descending), [r[2][3] for r in rows(driver)]
            assert len(set(figures)) > 1, "too few different figures to show an order"
        wine.screenshot("process-manager-sorted-by-memory")

        # Asked for again while minimized, the open window comes back.
        driver.call("minimize", MANAGER)
        assert eventually(lambda: window_state(driver), lambda s: s["minimized"] == "1", timeout=5)["minimized"] == "1"
        driver.click_at(TITLE, PROCESSES)
        state = eventually(lambda: window_state(driver), lambda s: s["minimized"] == "0", timeout=5)
        assert state["minimized"] == "0" and state["visible"] == "1", state
        driver.call("post-close", MANAGER)
    finally:
        notepad.stop()
