"""The harness checks itself against a small stand-in window: if these fail, a failure of the
program's own end-to-end tests says nothing about the program."""
import hashlib

import pytest

from conftest import fixture_exe
from wine_env import DriverError, client_shot, colours

TITLE = "Nimbrel"
FIXTURE_KEY = r"Software\NimbrelFixture"


@pytest.fixture
def stand_in(launch, driver):
    if not fixture_exe().exists():
        pytest.fail(f"the stand-in window is not built: {fixture_exe()}")
    driver.call("reg-delete", "HKCU", FIXTURE_KEY)
    app = launch(fixture_exe(), title=TITLE)
    driver.wait_window(TITLE)
    return app


def status(driver):
    return driver.texts(TITLE)[0]["text"]


def test_controls_are_listed_with_class_id_state_and_place(driver, stand_in):
    rows = {r["id"]: r for r in driver.texts(TITLE)}
    assert (rows["100"]["cls"], rows["100"]["text"]) == ("Static", "Ready")
    assert (rows["101"]["cls"], rows["101"]["text"]) == ("Button", "Press")
    assert rows["102"]["state"] == "check=0"
    assert rows["103"]["state"] == "sel=-1"
    assert rows["105"]["state"] == "rows=2"
    assert rows["101"]["rect"] == "10,40,110,66"
    assert all(r["visible"] == "1" and r["enabled"] == "1" for r in rows.values())
    assert driver.client_size(TITLE) == (360, 460)


def test_user_actions_reach_the_handlers(driver, stand_in):
    # Each action names its control in another of the three ways the driver accepts.
    driver.call("click", TITLE, "Press")
    driver.call("click", TITLE, "#101")
    assert status(driver) == "Pressed 2"

    assert driver.value("set-check", TITLE, "Button#1", 1) == ["1"]
    assert status(driver) == "Option on"
    driver.call("set-check", TITLE, "Option", 1)  # already ticked: no second click
    assert status(driver) == "Option on"

    driver.call("select-combo", TITLE, "#103", "Three")
    assert status(driver) == "Chose Three"
    items = driver.call("combo-items", TITLE, "ComboBox#0")
    assert [(i[2], i[3]) for i in items] == [("0", "One"), ("0", "Two"), ("1", "Three")]

    # Real input arrives when the window gets to it: waited for, not read at once.
    driver.call("click", TITLE, "Edit#0")
    driver.call("send-keys", TITLE, "text:typed here")
    assert driver.wait_text(TITLE, "Edit#0", "typed here") == "typed here"

    driver.call("mouse-click", TITLE, 200, 400)
    assert driver.wait_text(TITLE, "#100", "Mouse 200,400") == "Mouse 200,400"

    driver.call("send-keys", "-", "ctrl+alt+o")
    assert driver.wait_text(TITLE, "#100", "Hotkey") == "Hotkey"


def test_list_view_rows_are_read_from_the_other_process(driver, stand_in):
    rows = driver.call("list-items", TITLE, "SysListView32#0")
    assert [r[3:] for r in rows] == [["alpha.exe", "12 MB"], ["beta.exe", "3 MB"]]


def test_missing_things_are_errors_not_answers(driver, stand_in):
    with pytest.raises(AssertionError, match="no child"):
        driver.call("click", TITLE, "No such button")
    with pytest.raises(AssertionError, match="timeout"):
        driver.call("wait-window", "No such window", 200)
    with pytest.raises(AssertionError, match="no answer"):  # a click not handled in time is not a click
        driver.call("click", TITLE, "Busy")
    assert driver.wait_text(TITLE, "#100", "Busy done", timeout=30) == "Busy done"
    assert driver.reg_read("HKCU", FIXTURE_KEY, "Missing") is None
    with pytest.raises(DriverError, match="reg-read"):  # a read that fails is no absence
        driver.reg_read("HKCU", "\\" + FIXTURE_KEY, "Started")
    assert not driver.atom_exists("NimbrelNoSuchAtom")


def test_close_ends_with_exit_code_and_state_is_visible_from_outside(driver, wine, stand_in):
    assert driver.reg_read("HKCU", FIXTURE_KEY, "Started") == 1
    assert driver.atom_exists("NimbrelFixtureAtom")
    assert driver.tray_exists(stand_in.pid)
    assert colours(client_shot(wine, driver, TITLE, "harness-stand-in")) > 8, "blank stand-in window"

    driver.call("post-close", TITLE)
    assert stand_in.wait(30) == 0
    assert driver.reg_read("HKCU", FIXTURE_KEY, "Closed") == 1
    assert not driver.atom_exists("NimbrelFixtureAtom")
    assert driver.call("windows", TITLE) == []


def test_file_hash_matches_the_unix_side(driver, app_folder):
    data = bytes(range(256)) * 1000
    (app_folder.unix / "data.bin").write_bytes(data)
    digest, size = driver.value("file-sha256", app_folder.win("data.bin"))
    assert (digest, int(size)) == (hashlib.sha256(data).hexdigest(), len(data))
    assert driver.call("file-exists", app_folder.win("missing.bin"), check=False)[0][1] == "0"
