#!/usr/bin/python3
"""Reads the running program's windows through the AT-SPI tree, as a screen
reader such as Orca reads them, and checks what a listener would hear.

Usage: accessibility_tree.py PID main|usage|version
       accessibility_tree.py PID focused

main, usage and version print the window's tree and check it; focused prints
the name of the object that has the keyboard focus. Exit status 1 with a
message on standard error when a check fails or the window never shows.
"""
import os
import sys
import time

import pyatspi

# For the program's windows to appear in the tree: 30 seconds, times the
# slowdown of a sanitized build (ctest's YAMIKAZE_TEST_SLOWDOWN).
WAIT_SECONDS = 30 * int(os.environ.get("YAMIKAZE_TEST_SLOWDOWN", "1"))
PAUSE = 0.05

MAIN_CAPTION = "ヤミカゼ\u3000Ver1.01"
PROMPT = "文字列を入力して下さい"
NOTICE = "※ファイルからの読み込みの場合、多少時間がかかる場合があります。"
OUTPUT_NAME = "変換結果"
OUTPUT_DESCRIPTION = "変換した文字列です。ここで書き直してから保存できます。"
ARROW_NAME = "変換結果は下の欄に出ます"
BUTTONS = ["変換！", "消去", "保存"]
USAGE_CAPTION = "使い方"
USAGE_FIRST_LINE = "■暴走族風文字列作成支援ソフト「ヤミカゼ Ver1.01」の使い方"
VERSION_CAPTION = "バージョン情報"
VERSION_LABELS = ["ヤミカゼ", "Ver1.01", "C++ と Qt で作成\u3000作者：ヤミカゼ開発チーム"]

# The states worth showing in the printed tree.
SHOWN_STATES = [pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED, pyatspi.STATE_EDITABLE,
                pyatspi.STATE_READ_ONLY]


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def descendants(acc):
    for child in children(acc):
        if child is not None:
            yield child
            yield from descendants(child)


def has_state(acc, state):
    return acc.getState().contains(state)


def related(acc, relation_type):
    """The names of the objects that the relation of the given type points to."""
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == relation_type:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def describe(acc):
    line = f"{acc.getRoleName()} {acc.name!r}"
    if acc.description:
        line += f" description={acc.description!r}"
    for relation in acc.getRelationSet():
        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        line += f" {relation.getRelationType().value_nick}={targets!r}"
    states = [pyatspi.stateToString(s) for s in SHOWN_STATES if has_state(acc, s)]
    if states:
        line += " [" + " ".join(states) + "]"
    return line


def print_tree(acc, depth=0):
    print("  " * depth + describe(acc))
    for child in children(acc):
        if child is not None:
            print_tree(child, depth + 1)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_window(pid, name):
    app = find_application(pid)
    check(app is not None, f"no application of process {pid} in the accessibility tree")
    for window in children(app):
        if window is not None and window.name == name and has_state(window, pyatspi.STATE_SHOWING):
            check(window.getRole() == pyatspi.ROLE_FRAME, f"the window {name!r} is read as a {window.getRoleName()}")
            return window
    raise CheckFailed(f"no window named {name!r} of process {pid} in the accessibility tree")


def check_window(pid, name, check_tree):
    """Reads the window of the given name afresh until its tree passes the
    check, up to WAIT_SECONDS: a window that has just opened may still be
    adding its controls to the tree. Prints the tree as last read."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        window = None
        try:
            window = find_window(pid, name)
            check_tree(window)
            print_tree(window)
            return
        except Exception as failure:  # a check, or the tree changing while it is read
            if time.monotonic() >= deadline:
                if window is not None:
                    print_tree(window)
                raise CheckFailed(str(failure)) from failure
        time.sleep(PAUSE)


def focusable(window):
    return [acc for acc in descendants(window) if has_state(acc, pyatspi.STATE_FOCUSABLE)]


def check_focusable_names(window, expected):
    names = [acc.name for acc in focusable(window)]
    check(names == expected, f"{window.name}: focusable controls {names!r}, expected {expected!r}")
    check("" not in names and len(set(names)) == len(names),
          f"{window.name}: a focusable control without a name of its own in {names!r}")


def one(window, role, name):
    found = [acc for acc in descendants(window) if acc.getRole() == role and acc.name == name]
    check(len(found) == 1,
          f"{window.name}: {len(found)} objects of role {role} "
          f"named {name!r}, expected one")
    return found[0]


def check_main(window):
    textinput = one(window, pyatspi.ROLE_TEXT, PROMPT)
    label1 = one(window, pyatspi.ROLE_LABEL, PROMPT)
    check(related(textinput, pyatspi.RELATION_LABELLED_BY) == [PROMPT],
          "the input box is not labelled by the prompt")
    check(related(label1, pyatspi.RELATION_LABEL_FOR) == [PROMPT],
          "the prompt is not the label for the input box")
    outputtxt = one(window, pyatspi.ROLE_TEXT, OUTPUT_NAME)
    check(outputtxt.description == OUTPUT_DESCRIPTION,
          f"the output box's description is {outputtxt.description!r}")
    check(related(outputtxt, pyatspi.RELATION_LABELLED_BY) == [],
          "the output box is labelled by another control")
    for box in (textinput, outputtxt):
        check(has_state(box, pyatspi.STATE_EDITABLE), f"the box {box.name!r} is not editable")
    one(window, pyatspi.ROLE_LABEL, ARROW_NAME)
    one(window, pyatspi.ROLE_LABEL, NOTICE)
    check(not [acc for acc in descendants(window) if acc.name == "↓"],
          "the arrow is read as a bare ↓")
    for caption in BUTTONS:
        one(window, pyatspi.ROLE_PUSH_BUTTON, caption)
    check_focusable_names(window, [PROMPT, OUTPUT_NAME] + BUTTONS)


def check_usage(window):
    text1 = one(window, pyatspi.ROLE_TEXT, USAGE_CAPTION)
    check(has_state(text1, pyatspi.STATE_FOCUSED), "the usage text does not have the focus")
    check(has_state(text1, pyatspi.STATE_READ_ONLY) and not has_state(text1, pyatspi.STATE_EDITABLE),
          "the usage text is not read-only")
    text = text1.queryText()
    first_line = text.getText(0, text.characterCount).split("\n")[0]
    check(first_line == USAGE_FIRST_LINE, f"the usage text begins {first_line!r}")
    check_focusable_names(window, [USAGE_CAPTION])


def check_version(window):
    labels = [(acc.getRole(), acc.name) for acc in children(window)]
    expected = [(pyatspi.ROLE_LABEL, name) for name in VERSION_LABELS]
    check(labels == expected, f"the version window reads {labels!r}, expected {expected!r}")
    check_focusable_names(window, [])


# The control that has the focus. Qt also marks the inner view of a text box
# focused, an unnamed part that takes no focus of its own: it is passed over.
def print_focused(pid):
    app = find_application(pid)
    check(app is not None, f"no application of process {pid} in the accessibility tree")
    names = [acc.name for acc in descendants(app)
             if has_state(acc, pyatspi.STATE_FOCUSED) and has_state(acc, pyatspi.STATE_FOCUSABLE)]
    print("\n".join(names))


WINDOWS = {"main": (MAIN_CAPTION, check_main), "usage": (USAGE_CAPTION, check_usage),
           "version": (VERSION_CAPTION, check_version)}


def main(argv):
    if len(argv) != 3 or argv[2] not in list(WINDOWS) + ["focused"]:
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(argv[1])
    try:
        if argv[2] == "focused":
            print_focused(pid)
        else:
            check_window(pid, *WINDOWS[argv[2]])
    except CheckFailed as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
