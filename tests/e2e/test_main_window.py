"""The main window of nimbrel.exe under Wine: frame, live memory page, page menu, tray icon."""
import hashlib

from wine_env import ROOT, client_shot, colours

TITLE = "Nimbrel"

# Page entries of the left column: (the entry, page, a text shown only there).
PAGES = [
    ("@MainForm.hMenu1", "memory-info", "Optimize now!"),
    ("@MainForm.hMenu2", "optimize-now", "Very fast optimization"),
    ("@MainForm.hMenu3", "schedule", "Automated memory optimization"),
    ("@MainForm.hMenu4", "options", "Start when Windows starts"),
    ("@MainForm.hMenu5", "about", "Visit homepage"),
]


def format_byte_size(value):
    """Whole units, as the program writes byte counts: divide by 1024 while above 1024."""
    units = ["Bytes", "KB", "MB", "GB", "TB"]
    unit = 0
    value = float(value)
    while value > 1024 and unit < len(units) - 1:
        value /= 1024
        unit += 1
    return f"{round(value)} {units[unit]}"  # Python rounds halves to even, as the program does


def machine_total_phys():
    for line in open("/proc/meminfo"):
        if line.startswith("MemTotal:"):
            return int(line.split()[1]) * 1024
    raise AssertionError("no MemTotal in /proc/meminfo")


def visible_texts(driver):
    return [t["text"] for t in driver.texts(TITLE) if t["visible"] == "1"]


def wait_for_text(driver, text, timeout=10):
    """Waits until a control showing `text` is visible; returns the visible texts then."""
    driver.wait_visible_text(TITLE, text, timeout=timeout)
    return visible_texts(driver)


def test_main_window_shows_live_figures_switches_pages_and_closes(start_nimbrel, driver, wine, app_folder):
    app = start_nimbrel()
    driver.wait_window(TITLE)
    assert driver.client_size(TITLE) == (360, 460)

    lng = app_folder.unix / "Language" / "English.lng"
    assert hashlib.sha256(lng.read_bytes()).digest() == hashlib.sha256(
        (ROOT / "src" / "resources" / "english.lng").read_bytes()).digest()

    # The memory page shows the machine's total physical memory (Wine reports /proc/meminfo's).
    total = format_byte_size(machine_total_phys())
    shown = driver.wait_text(TITLE, "@MainForm.RAMTotal", total)
    assert shown == total, f"RAMTotal should read {total}; visible texts: {visible_texts(driver)}"
    assert driver.tray_exists(app.pid)

    for entry, name, only_here in PAGES:
        # The pointer arrives before it clicks, as a user's does (hover bar first).
        driver.click_at(TITLE, entry)
        texts = wait_for_text(driver, only_here, timeout=5)
        assert only_here in texts, f"page {name}: {texts}"
        for _, other, other_text in PAGES:
            if other != name and other_text != only_here:
                assert other_text not in texts, f"page {name} also shows {other}'s {other_text!r}"
        shot = client_shot(wine, driver, TITLE, f"main-{name}")
        assert colours(shot) > 8, f"blank page {name}: {shot}"

    driver.call("post-close", TITLE)
    assert app.wait(30) == 0


MAIN = "@MainForm"
OPTIONS_PAGE = "@MainForm.hMenu4"


def open_options_page(driver):
    driver.click_at(MAIN, OPTIONS_PAGE)
    wait_for_text(driver, "Start when Windows starts", timeout=5)


def test_backspace_on_the_last_digit_of_the_refresh_interval_leaves_0(start_nimbrel, driver):
    """Real keystrokes: Windows queues Backspace's character before the key-down is handled;
    the handled key must not delete the "0" it just wrote."""
    app = start_nimbrel()
    driver.wait_window(TITLE)
    open_options_page(driver)
    driver.call("click", MAIN, "@MainForm.Edit1")  # focus, caret where the click lands
    steps = [
        (["end", "back"], "0"),             # "0" alone: stays "0"
        (["text:5"], "05"),
        (["home", "delete"], "5"),          # two characters: an ordinary delete
        (["end", "back"], "0"),             # "5" alone: becomes "0", not empty
        (["text:7", "home", "delete", "end", "back"], "0"),
        # A step whose result was already shown proves itself only through the next: input is
        # handled in order, so "01" shows the "0" the keys before left.
        (["text:1"], "01"),
    ]
    for keys, expected in steps:
        driver.call("send-keys", MAIN, *keys)
        assert driver.wait_text(MAIN, "@MainForm.Edit1", expected, timeout=5) == expected, f"after {keys}"
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0


FILE_ATTRIBUTE_NORMAL = 0x80
FILE_ATTRIBUTE_COMPRESSED = 0x800
FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000


def test_language_files_with_the_bits_of_ordinary_files_are_listed(start_nimbrel, driver, app_folder):
    """Windows reports "normal", "compressed" or "not content indexed" on ordinary files; a
    language file with them is listed like any other. Wine keeps such bits only on some file
    systems: each file's bits are read back as a directory search reports them, and every file
    must be listed whatever they are."""
    folder = app_folder.unix / "Language"
    folder.mkdir()
    (folder / "English.lng").write_bytes((ROOT / "src" / "resources" / "english.lng").read_bytes())
    reported = {}
    for name, bits in (("Normal", FILE_ATTRIBUTE_NORMAL), ("Packed", FILE_ATTRIBUTE_COMPRESSED),
                       ("Unindexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)):
        (folder / f"{name}.lng").write_bytes(f"[General]\r\nLanguage={name}\r\nCode=1033\r\n".encode())
        answer = driver.call("file-attributes", app_folder.win(f"Language/{name}.lng"), f"{bits:x}", check=False)
        assert answer and answer[0][0] == "attributes", answer
        reported[name] = int(answer[0][2], 16)

    app = start_nimbrel()
    driver.wait_window(TITLE)
    open_options_page(driver)
    items = [line[3] for line in driver.call("combo-items", MAIN, "@MainForm.outComboBox3") if line[0] == "item"]
    for name in ["English", *reported]:
        assert name in items, f"{name}.lng (a search reports {reported.get(name, 0):#x}) is not listed: {items}"
    driver.call("post-close", TITLE)
    assert app.wait(30) == 0
