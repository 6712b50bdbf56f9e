"""The running program as a screen reader meets it through AT-SPI.

Run by accessibility.sh with the program already up: argv[1] is the scale
the program was started at, argv[2] the program's folder (its playlist
names two songs there). Every check either passes or ends the run with a
message and exit status 1.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

SCALE = int(sys.argv[1])
APP_DIR = sys.argv[2]
MAIN_TITLE = "Vusk-MIDI連続繰り返し再生"
ABOUT_TITLE = "Vuskバージョン情報と説明"
EVENTS = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(predicate, what, seconds=20):
    """Polls `predicate` (events are delivered meanwhile) until it holds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            value = predicate()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def find(root, role, name=None):
    """The first object under `root` with `role` (and `name`), depth first."""
    if root is None:
        return None
    try:
        if root.getRole() == role and (name is None or root.name == name):
            return root
        for child in root:
            found = find(child, role, name)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def find_all(root, role):
    out = []
    try:
        if root.getRole() == role:
            out.append(root)
        for child in root:
            out.extend(find_all(child, role))
    except Exception:
        pass
    return out


def app():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "vusk":
            return candidate
    return None


def dialog(title):
    return find(app(), pyatspi.ROLE_DIALOG, title) if app() else None


def has(obj, state):
    return obj.getState().contains(state)


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, -1)


def click(obj):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if names != ["click"]:
        fail("%s offers %s, not one click" % (obj.name, names))
    if not action.doAction(0):
        fail("the click on %s was refused" % obj.name)


def on_event(event):
    try:
        EVENTS.append((event.type, event.source.getRole(), event.source.name))
    except Exception:
        pass


def client_origin(title):
    """The window's client area on the screen, in the program's pixels."""
    wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                         capture_output=True, text=True).stdout.split()[0]
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]) // SCALE, int(values["Absolute upper-left Y"]) // SCALE,
            int(values["Width"]) // SCALE, int(values["Height"]) // SCALE)


def check_bounds(main):
    """Each button is where its dialog units put it in the drawn window."""
    x, y, width, height = client_origin(MAIN_TITLE)
    # The dialog is the top-level window, frame and all; what it shows is
    # the filler inside it, which covers the client area.
    content = find(main, pyatspi.ROLE_FILLER)
    area = content.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if (area.x, area.y, area.width, area.height) != (x, y, width, height):
        fail("the dialog's content %s is not its window's client area %s" % (area, (x, y, width, height)))
    bx = (width * 4 + 147) // 294
    by = (height * 8 + 120) // 241

    def mul_div(a, b, c):
        return (a * b + c // 2) // c

    for name, rect in {"終了": (170, 211, 50, 18), "連続繰り返し再生開始": (17, 214, 79, 16),
                       "ファイル選択": (14, 7, 50, 14)}.items():
        button = find(main, pyatspi.ROLE_PUSH_BUTTON, name)
        got = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top = mul_div(rect[0], bx, 4), mul_div(rect[1], by, 8)
        right, bottom = mul_div(rect[0] + rect[2], bx, 4), mul_div(rect[1] + rect[3], by, 8)
        want = (x + left, y + top, right - left, bottom - top)
        if (got.x, got.y, got.width, got.height) != want:
            fail("%s is at %s, drawn at %s" % (name, (got.x, got.y, got.width, got.height), want))
        # What the screen reader finds at the middle of it is the button.
        at = content.queryComponent().getAccessibleAtPoint(got.x + got.width // 2, got.y + got.height // 2,
                                                           pyatspi.DESKTOP_COORDS)
        if at is None or at.name != name:
            fail("the object at the middle of %s is %s" % (name, at.name if at else None))


def main():
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:property-change:accessible-name",
                                           "object:state-changed:focused", "object:state-changed:enabled")
    main_dialog = wait_for(lambda: dialog(MAIN_TITLE), "no dialog named %s under the application" % MAIN_TITLE)
    if not has(main_dialog, pyatspi.STATE_MODAL) or not has(main_dialog, pyatspi.STATE_ACTIVE):
        fail("the main dialog is not modal and active")
    # Each top-level window is itself what it shows: no frame around a dialog.
    top_roles = [child.getRole() for child in app()]
    if main_dialog.parent.getRole() != pyatspi.ROLE_APPLICATION or pyatspi.ROLE_FRAME in top_roles:
        fail("the application's top-level windows are %s, not the dialogs themselves" % top_roles)

    # The playlist's lines, as the list box shows them.
    playlist = find(main_dialog, pyatspi.ROLE_LIST)
    items = [item.name for item in playlist]
    want = [APP_DIR + "/one.mid", APP_DIR + "/two.mid"]
    if items != want:
        fail("the list reads %s, not %s" % (items, want))
    if [item.getRole() for item in playlist] != [pyatspi.ROLE_LIST_ITEM] * 2:
        fail("the list's lines are not list items")

    check_bounds(main_dialog)

    # Play through its action: Stop becomes usable, the now-playing line reads the first song.
    play = find(main_dialog, pyatspi.ROLE_PUSH_BUTTON, "連続繰り返し再生開始")
    stop = find(main_dialog, pyatspi.ROLE_PUSH_BUTTON, "停止")
    if has(stop, pyatspi.STATE_ENABLED):
        fail("停止 is enabled before playback")
    labels = find_all(main_dialog, pyatspi.ROLE_LABEL)
    now_playing = labels[-1]
    del EVENTS[:]
    click(play)
    wait_for(lambda: has(stop, pyatspi.STATE_ENABLED), "停止 did not become enabled after the click on Play")
    wait_for(lambda: text_of(now_playing) == "1/2  " + want[0],
             "the now-playing line reads %r" % text_of(now_playing))
    if has(play, pyatspi.STATE_ENABLED):
        fail("the Play button is still enabled while playing")
    wait_for(lambda: has(stop, pyatspi.STATE_FOCUSED), "the focus did not move on to 停止")
    wait_for(lambda: any(e[0].startswith("object:text-changed") and e[1] == pyatspi.ROLE_LABEL for e in EVENTS),
             "no text-changed event came from the now-playing line")
    wait_for(lambda: any(e[0] == "object:state-changed:focused" and e[2] == "停止" for e in EVENTS),
             "no focus event came from 停止")

    # Stop through its action.
    click(stop)
    wait_for(lambda: has(play, pyatspi.STATE_ENABLED) and not has(stop, pyatspi.STATE_ENABLED),
             "停止's click did not stop playback")

    # The About box through 説明's action: a modal dialog with its texts.
    click(find(main_dialog, pyatspi.ROLE_PUSH_BUTTON, "説明"))
    about = wait_for(lambda: dialog(ABOUT_TITLE), "説明's click did not open the About box")
    texts = [text_of(label) for label in find_all(about, pyatspi.ROLE_LABEL)]
    for expected in ("Vusk Version 1.0", "複数のMIDIファイルを連続繰り返し再生できます。"):
        if expected not in texts:
            fail("the About box does not read %r (it reads %s)" % (expected, texts))
    if not has(about, pyatspi.STATE_MODAL) or about.parent.getRole() != pyatspi.ROLE_APPLICATION:
        fail("the About box is not a modal dialog at the top level")
    ok = find(about, pyatspi.ROLE_PUSH_BUTTON, "OK")
    if not has(ok, pyatspi.STATE_FOCUSED) or not has(ok, pyatspi.STATE_IS_DEFAULT):
        fail("the About box's OK is not the focused default button")
    if has(play, pyatspi.STATE_SENSITIVE):
        fail("the main dialog's buttons stay sensitive under the About box")
    click(ok)
    wait_for(lambda: dialog(ABOUT_TITLE) is None, "OK did not close the About box")

    # The file dialog's name field through its text interface.
    click(find(main_dialog, pyatspi.ROLE_PUSH_BUTTON, "ファイル選択"))
    files = wait_for(lambda: dialog("ファイルを開く"), "ファイル選択's click did not open the file dialog")
    if not has(files, pyatspi.STATE_MODAL) or files.parent.getRole() != pyatspi.ROLE_APPLICATION:
        fail("the file dialog is not a modal dialog at the top level")
    name = find(files, pyatspi.ROLE_TEXT, "ファイル名(N):")
    if name is None or not has(name, pyatspi.STATE_EDITABLE):
        fail("the file dialog has no editable text field named ファイル名(N):")
    wait_for(lambda: text_of(name) == "*.mid", "the name field does not read *.mid")
    editable = name.queryEditableText()
    editable.setTextContents("曲")
    editable.insertText(1, ".mid", 4)
    wait_for(lambda: text_of(name) == "曲.mid", "the name field reads %r after typing" % text_of(name))
    if name.queryText().caretOffset != 5:
        fail("the caret is at %d, not after the typed text" % name.queryText().caretOffset)
    folder = find_all(files, pyatspi.ROLE_LIST)
    if not any(item.name in ("one.mid", "two.mid") for lst in folder for item in lst):
        fail("the file dialog's folder list does not show the songs")
    click(find(files, pyatspi.ROLE_PUSH_BUTTON, "開く(O)"))
    wait_for(lambda: dialog("ファイルを開く") is None, "開く did not close the file dialog")
    chosen = labels[0]
    wait_for(lambda: text_of(chosen) == APP_DIR + "/曲.mid", "the chosen-file field reads %r" % text_of(chosen))

    # A message box is an alert with its text: F1 reports that help cannot start.
    subprocess.run(["xdotool", "key", "F1"], check=True)
    alert = wait_for(lambda: find(app(), pyatspi.ROLE_ALERT), "F1 brought up no alert")
    if alert.parent.getRole() != pyatspi.ROLE_APPLICATION or not has(alert, pyatspi.STATE_MODAL):
        fail("the message box is not a modal alert at the top level")
    report = "ﾍﾙﾌﾟの起動に失敗しました。"
    if alert.description != report or report not in [text_of(x) for x in find_all(alert, pyatspi.ROLE_LABEL)]:
        fail("the alert does not read %r" % report)
    click(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    wait_for(lambda: find(app(), pyatspi.ROLE_ALERT) is None, "OK did not close the alert")

    # Exit through its action.
    click(find(main_dialog, pyatspi.ROLE_PUSH_BUTTON, "終了"))
    print("ok")


main()
