"""Menu pictures under Wine: a startup entry's pop-up menu shows the picture its design gives
each item, beside the item's text, at the display's scale; separators have none.

The menu is a window of the system's class "#32768". Its items are read from what it shows:
Wine keeps a menu's items inside the process that made it (another process's GetMenuItemInfo
finds nothing), so the screenshot is the one place a second process sees them."""
import shutil
import subprocess

import pytest

from conftest import SETTINGS_KEY, nimbrel_exe
# A prefix of its own at another DPI, on its own X server, so no other test's DPI changes.
from test_display_scale import ScaledPrefix, scaled
from wine_env import Launched, eventually

TITLE = "Nimbrel"
MANAGER = "Startup manager"
LIST = "SysListView32#0"
RUN = r"Software\Microsoft\Windows\CurrentVersion\Run"
ENTRY = ("NimbrelE2E MenuImages", "C:\\windows\\notepad.exe")
# Items with a picture between the menu's separators: "Open file location" and "File
# properties"; "Search for file on the internet"; "Delete startup entry"; "Refresh".
PICTURES_PER_GROUP = [2, 1, 1, 1]


def pixels(png, rect):
    """The rectangle of a screenshot as rows of (r, g, b)."""
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    raw = subprocess.run(["convert", str(png), "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                          "rgb:-"], stdout=subprocess.PIPE, check=True, timeout=60).stdout
    assert len(raw) == width * height * 3, (len(raw), rect)
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def colourful(p):
    return max(p) - min(p) >= 64


def runs(flags):
    """(first, last) of each run of true values."""
    out, start = [], None
    for i, f in enumerate(list(flags) + [False]):
        if f and start is None:
            start = i
        elif not f and start is not None:
            out.append((start, i - 1))
            start = None
    return out


def read_menu(rows):
    """The menu as drawn: its groups between separator lines, each the list of its pictures'
    boxes (left, top, right, bottom) in menu order.
    A separator is a row crossed by a line that is no picture; a picture, colour beside grey
    text on a grey or white ground."""
    height, width = len(rows), len(rows[0])
    # The menu's ground is its commonest colour over every row: a single row may be a separator.
    every = [p for row in rows for p in row]
    ground = max(set(every), key=every.count)
    inner = range(width // 10, width - width // 10)
    line = [sum(rows[y][x] != ground for x in inner) > 0.6 * len(inner) and
            not any(colourful(rows[y][x]) for x in inner) for y in range(height)]
    groups, top = [], 0
    for first, last in runs(line) + [(height, height)]:
        band = rows[top:first]
        colour_rows = runs(any(colourful(p) for p in row) for row in band)
        boxes = []
        for y0, y1 in colour_rows:
            xs = [x for row in band[y0:y1 + 1] for x, p in enumerate(row) if colourful(p)]
            boxes.append((min(xs), top + y0, max(xs) + 1, top + y1 + 1))
        groups.append(merge(boxes))
        top = last + 1
    # A frame line at either end is no separator between items.
    while groups and not groups[0]:
        groups.pop(0)
    while groups and not groups[-1]:
        groups.pop()
    return groups


def merge(boxes):
    """A picture with a row of no colour inside (the lines of a page) is one picture: boxes
    that overlap sideways and lie less than a few pixels apart are one."""
    out = []
    for b in boxes:
        if out and b[1] - out[-1][3] <= 3 and b[0] < out[-1][2] and out[-1][0] < b[2]:
            p = out[-1]
            out[-1] = (min(p[0], b[0]), p[1], max(p[2], b[2]), b[3])
        else:
            out.append(b)
    return out


def open_menu_and_read(wine, driver, shot):
    """Opens the seeded entry's menu with a right click, keeps a screenshot of it, closes it
    with Escape and returns its groups of picture boxes and the menu's width."""
    def row():
        rows = [r for r in driver.call("list-items", MANAGER, LIST) if r[0] == "row"]
        return next((int(r[1]) for r in rows if r[3] == ENTRY[0]), None)

    index = eventually(row, lambda i: i is not None, timeout=20)
    assert index is not None, driver.call("list-items", MANAGER, LIST)

    def menus():
        return [w for w in driver.call("windows") if w[3] == "#32768" and w[4] == "1"]

    driver.call("list-click", MANAGER, LIST, index, "right")
    shown = eventually(menus, lambda m: m, timeout=5)
    assert shown, "a right click opened no menu"
    rect = tuple(int(v) for v in driver.fields("window-info", "hwnd:" + shown[0][1])["rect"])
    png = wine.screenshot(shot)
    driver.call("send-keys", "-", "esc")
    assert eventually(menus, lambda m: not m, timeout=5) == []
    # The frame aside: two pixels each side.
    left, top, right, bottom = rect
    return read_menu(pixels(png, (left + 2, top + 2, right - 2, bottom - 2))), right - left - 4


def check_pictures(groups, width, dpi):
    assert [len(g) for g in groups] == PICTURES_PER_GROUP, groups
    size = scaled(16, dpi)
    boxes = [b for g in groups for b in g]
    extents = [max(b[2] - b[0], b[3] - b[1]) for b in boxes]
    # Drawn at the display's scale: none beyond the design's 16 pixels there, and the largest
    # (a cross from corner to corner) near that, so not drawn at 16 pixels on a larger scale.
    assert max(extents) <= size and 4 * max(extents) > 3 * size, (boxes, size)
    for box in boxes:
        assert box[2] < width // 3, f"picture {box} is not beside its text"
    lefts = {b[0] for g in groups for b in g}
    assert max(lefts) - min(lefts) <= size // 4, f"pictures are not in one column: {groups}"


def seed_and_open_manager(driver):
    driver.call("reg-write", "HKCU", RUN, ENTRY[0], "REG_SZ", ENTRY[1])
    driver.wait_window(TITLE)
    driver.click_at(TITLE, "@MainForm.Label15")  # "Startup"
    driver.wait_window(MANAGER, 10000)


def test_startup_entry_menu_shows_its_pictures(start_nimbrel, driver, wine):
    try:
        app = start_nimbrel()
        own = driver.for_pid(app.pid)
        seed_and_open_manager(own)
        groups, width = open_menu_and_read(wine, own, "startup-manager-menu-images")
        check_pictures(groups, width, 96)
    finally:
        driver.call("reg-delete", "HKCU", RUN, ENTRY[0], check=False)
        driver.call("post-close", MANAGER, check=False)


@pytest.fixture(scope="module")
def prefix_at_144():
    prefix = ScaledPrefix()
    prefix.start(144)
    yield prefix
    prefix.close()


def test_startup_entry_menu_pictures_at_144_dpi(prefix_at_144):
    exe = nimbrel_exe()
    if not exe.exists():
        pytest.skip(f"nimbrel.exe is not built yet ({exe})")
    prefix = prefix_at_144
    folder = "C:\\nimbrel-menu-144"
    unix = prefix.wine.unix_path(folder)
    unix.mkdir(parents=True, exist_ok=True)
    shutil.copy2(exe, unix / exe.name)
    base = prefix.driver
    base.call("reg-delete", "HKCU", SETTINGS_KEY, check=False)
    app = Launched(prefix.wine, base, folder + "\\nimbrel.exe", cwd=folder)
    own = base.for_pid(app.pid)
    try:
        seed_and_open_manager(own)
        groups, width = open_menu_and_read(prefix.wine, own, "startup-manager-menu-images-144")
        check_pictures(groups, width, 144)
    finally:
        base.call("reg-delete", "HKCU", RUN, ENTRY[0], check=False)
        own.call("post-close", MANAGER, check=False)
        own.call("post-close", TITLE, check=False)
        app.wait(15)
        app.stop()
