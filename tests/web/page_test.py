"""The web page in a real, headless Chromium: real key events and input
method compositions (DevTools protocol), the page's own buttons, file input
and drops, downloads, and the page's code page 932 codec held against the
desktop program's.

    page_test.py PAGE_DIR DESKTOP_CODE_PAGE_932 SMALL_MEMORY_ENGINE AXE [unittest options]

PAGE_DIR is the built page folder; DESKTOP_CODE_PAGE_932 the program that,
given --lines, prints what the desktop program's code page 932 codec does;
SMALL_MEMORY_ENGINE the page's engine.js grown to 32 MB at most; AXE
axe-core's axe.min.js, which checks the page's accessibility."""

import os
import pathlib
import re
import shutil
import sys
import tempfile
import time
import unittest
import urllib.parse
import subprocess

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

PAGE_DIR = None
DESKTOP_CODE_PAGE_932 = None
SMALL_MEMORY_ENGINE = None
AXE = None


def read_conversion_examples():
    """The whole conversions every front end shares (tests/data), as (name,
    input, expected) with the page's LF line ends: a text box holds no CR."""
    path = pathlib.Path(__file__).resolve().parent.parent / "data" / "conversion_examples.txt"
    escapes = {"r": "\r", "n": "\n"}
    examples = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = [re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), field)
                  for field in line.split("\t")]
        name, text, expected = fields
        examples.append((name, text.replace("\r\n", "\n"), expected.replace("\r\n", "\n")))
    return examples


# Whole conversions through the page: input, expected output.
CONVERSIONS = read_conversion_examples()


def unescaped(field):
    """A field of tests/data with \\r, \\n, \\\\ and \\uXXXX resolved."""
    return re.sub(r"\\(u[0-9A-Fa-f]{4}|.)",
                  lambda m: chr(int(m[1][1:], 16)) if len(m[1]) == 5 else {"r": "\r", "n": "\n"}.get(m[1], m[1]),
                  field)


def read_file_readings():
    """The fixture files of tests/data/file_readings.txt: name, bytes,
    encoding, the other encoding when guessed (or None), text, replaced,
    first bad."""
    path = pathlib.Path(__file__).resolve().parent.parent / "data" / "file_readings.txt"
    readings = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        name, hex_bytes, encoding, other, text = line.split("\t")
        text, _, counts = text.partition(" | ")
        replaced, first_bad = (int(n) for n in counts.split()) if counts else (0, 0)
        readings.append((name, bytes.fromhex(hex_bytes), encoding, None if other == "-" else other,
                         unescaped(text), replaced, first_bad))
    return readings


FILE_READINGS = read_file_readings()


def box_text(text):
    """A file's text as the input box holds it: every line followed by LF."""
    if text == "":
        return ""
    lines = re.split(r"\r\n|\r|\n", text)
    if lines[-1] == "":
        lines.pop()
    return "".join(line + "\n" for line in lines)

# What 開く reads: file name, bytes, the input box's text afterwards.
OPENED_FILES = [
    ("code page 932, CR LF", "sjis.txt", "夜露死苦\r\nﾖﾛｼｸ\r\n".encode("cp932"), "夜露死苦\nﾖﾛｼｸ\n"),
    ("code page 932, no final line end", "sjis-open.txt", "よろしく".encode("cp932"), "よろしく\n"),
    ("UTF-8 without BOM", "utf8.txt", "よろしく\r\nミルキー".encode("utf-8"), "よろしく\nミルキー\n"),
    ("UTF-8 with BOM", "bom.txt", b"\xef\xbb\xbf" + "よろしく\r\n".encode("utf-8"), "よろしく\n"),
    ("LF line ends", "lf.txt", "一\n二\n\n三\n".encode("utf-8"), "一\n二\n\n三\n"),
    ("CR line ends", "cr.txt", "一\r二\r".encode("cp932"), "一\n二\n"),
    ("ASCII only reads as code page 932", "ascii.txt", b"abc\r\n", "abc\n"),
    ("empty file", "empty.txt", b"", ""),
]


def read_usage_text():
    """The page's usage text as web/usage.txt.in holds it, with the version."""
    path = pathlib.Path(__file__).resolve().parent.parent.parent / "web" / "usage.txt.in"
    return path.read_text(encoding="utf-8").replace("@PROJECT_VERSION@", "1.01")


USAGE_TEXT = read_usage_text()

UTF8_QUESTION = (
    "ゔ や絵文字など、Shift_JIS にない文字があります。\n"
    "UTF-8 で保存しますか？\n"
    "「いいえ」なら保存しません。"
)
NOT_TEXT = "テキストファイルではないため、開けません。"
GUESS_NOTICE = "このファイルは {0} とも {1} とも読めます。\n{0} として読み込みました。"
REPLACED_NOTICE = (
    "読み取れないバイトが {0} か所あります。\n"
    "「\ufffd」に置き換えて読み込みました。\n"
    "最初の箇所は、先頭から {1} バイト目です。"
)
READ_ERROR = "ファイルの読み出しエラーです"
OUT_OF_MEMORY = "メモリーが足りないため、この操作を完了できませんでした。"

# Windows virtual key codes and DOM key names of the keys the tests press.
KEYS = {"Enter": (13, "Enter", "\r"), "Tab": (9, "Tab", ""), "Escape": (27, "Escape", "")}
CTRL, SHIFT = 2, 8

# A stand-in for the browser's save picker that keeps what is written.
FAKE_SAVE_PICKER = """
window.pickedFiles = [];
window.pickerCalls = 0;
window.pickerAnswer = 'save';
window.showSaveFilePicker = async (options) => {
  window.pickerCalls++;
  window.pickerOptions = options;
  if (window.pickerAnswer === 'cancel') throw new DOMException('cancelled', 'AbortError');
  const parts = [];
  return {
    createWritable: async () => ({
      write: async (data) => {
        if (window.pickerAnswer === 'fail') throw new DOMException('disk full', 'QuotaExceededError');
        parts.push(new Uint8Array(data instanceof Blob ? await data.arrayBuffer() : data));
      },
      close: async () => window.pickedFiles.push(parts.flatMap((part) => Array.from(part))),
      abort: async () => {},
    }),
  };
};
"""

NO_SAVE_PICKER = "delete Window.prototype.showSaveFilePicker; delete window.showSaveFilePicker;"


class PageDriver(unittest.TestCase):
    maxDiff = None
    """The page in one Chromium for the class, and the means to drive it."""

    @classmethod
    def setUpClass(cls):
        cls.served = tempfile.mkdtemp(prefix="yamikaze-served-")
        shutil.copytree(PAGE_DIR, os.path.join(cls.served, "page"))
        cls.server = browser.PageServer(cls.served)
        cls.downloads = tempfile.mkdtemp(prefix="yamikaze-downloads-")
        cls.files = pathlib.Path(tempfile.mkdtemp(prefix="yamikaze-files-"))
        cls.driver = browser.start_chromium(cls.downloads)
        cls.page_url = cls.server.base + "page/index.html"
        cls.new_document_scripts = []

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        for folder in (cls.served, cls.downloads, cls.files):
            shutil.rmtree(folder, ignore_errors=True)

    def setUp(self):
        self.started = time.monotonic()
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))

    def tearDown(self):
        for identifier in self.new_document_scripts:
            self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=identifier)
        self.new_document_scripts.clear()
        self.assertOnlyOwnRequests()
        print(f" [{time.monotonic() - self.started:.1f} s]", end=" ", file=sys.stderr)

    # --- driving the page ---------------------------------------------------

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def load(self, *scripts, url=None, engine=True):
        """Loads the page with `scripts` run before its own, and waits for its
        engine unless `engine` is false."""
        for source in scripts:
            added = self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)
            self.new_document_scripts.append(added["identifier"])
        self.driver.get(url or self.page_url)
        if engine:
            browser.wait_for_engine(self.driver)

    def value(self, box):
        return self.js("return document.getElementById(arguments[0]).value;", box)

    def focused(self):
        return self.js("return document.activeElement.id;")

    def focus(self, element_id):
        self.js("document.getElementById(arguments[0]).focus();", element_id)

    def paste(self, box, text):
        """Puts text in at the caret of `box` as a paste or an input method does."""
        self.focus(box)
        self.cdp("Input.insertText", text=text)

    def press(self, key, modifiers=0):
        code, name, text = KEYS[key]
        down = {"type": "keyDown" if text and not modifiers & CTRL else "rawKeyDown", "key": name, "code": name,
                "windowsVirtualKeyCode": code, "modifiers": modifiers}
        if text and not modifiers & CTRL:
            down.update(text=text, unmodifiedText=text)
        self.cdp("Input.dispatchKeyEvent", **down)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key=name, code=name, windowsVirtualKeyCode=code,
                 modifiers=modifiers)

    def press_paste(self):
        """Ctrl+V."""
        key = {"key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86, "modifiers": CTRL}
        self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", commands=["paste"], **key)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", **key)

    def press_undo(self):
        """Ctrl+Z."""
        key = {"key": "z", "code": "KeyZ", "windowsVirtualKeyCode": 90, "modifiers": CTRL}
        self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", commands=["undo"], **key)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", **key)

    def reopen_buttons(self):
        """The ids of the message box's reopen buttons that show, in order."""
        return self.js("return Array.from(document.querySelectorAll('#messageBox .reopen'))"
                       ".filter(b => !b.hidden).map(b => b.id);")

    def ax_name(self, element_id):
        """The name the browser gives the element for screen readers."""
        document = self.cdp("DOM.getDocument")["root"]["nodeId"]
        node = self.cdp("DOM.querySelector", nodeId=document, selector="#" + element_id)["nodeId"]
        found = self.cdp("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"]
        return found[0].get("name", {}).get("value", "")

    def click(self, element_id):
        self.driver.find_element("id", element_id).click()

    def settle(self):
        """Waits until the page has run what the last input started."""
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => setTimeout(() => done(true), 0));")

    def message(self):
        """The message box's text when it is open, else None."""
        return self.js("const box = document.getElementById('messageBox');"
                       "return box.open ? document.getElementById('messageText').textContent : null;")

    def wait_for(self, condition, what, seconds=None):
        """Polls for the condition, by default for 30 s times the slowdown ctest gives."""
        if seconds is None:
            seconds = 30 * int(os.environ.get("YAMIKAZE_TEST_SLOWDOWN", "1"))
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            result = condition()
            if result:
                return result
            time.sleep(0.05)
        self.fail("timed out waiting for " + what)

    def finished_downloads(self):
        """The names of the downloads, once none is being written. Chromium
        writes a download as NAME.crdownload beside an empty NAME, which it
        replaces when the bytes are all there."""
        names = os.listdir(self.downloads)
        if not names or any(n.endswith(".crdownload") for n in names):
            return None
        return sorted(names)

    def downloaded(self):
        """The bytes of the one finished download."""
        names = self.wait_for(self.finished_downloads, "a download")
        self.assertEqual(len(names), 1, names)
        return pathlib.Path(self.downloads, names[0]).read_bytes()

    def assertNoDownload(self):
        """No download of the page's own: once the page has run what the last
        input started, a download of the test's own goes the same way, and
        the folder holds it alone when it has arrived."""
        self.settle()
        self.js("const link = document.createElement('a');"
                "link.href = URL.createObjectURL(new Blob(['own']));"
                "link.download = 'test-own.bin'; document.body.append(link); link.click(); link.remove();")
        self.assertEqual(self.wait_for(self.finished_downloads, "the test's own download"), ["test-own.bin"])
        os.remove(os.path.join(self.downloads, "test-own.bin"))

    # --- accessibility ----------------------------------------------------------

    def axe_findings(self):
        """What axe-core finds on the page as it stands: its violations, and
        the checks it could not decide and leaves for review, as rule: targets."""
        if not self.js("return typeof axe !== 'undefined';"):
            self.js(pathlib.Path(AXE).read_text(encoding="utf-8"))
            # The arrow ↓ between the boxes is judged as text, not left for
            # review as a symbol that might be an emoji (the check's other
            # options as axe-core has them, at the locked version).
            self.js("const check = axe._audit.checks['color-contrast'];"
                    "axe.configure({ checks: [{ id: 'color-contrast', options: { ...check.options, ignoreUnicode: false } }] });")
        self.driver.set_script_timeout(60)
        return self.driver.execute_async_script("""
          const done = arguments[arguments.length - 1];
          const listed = (results) => Object.fromEntries(results.map((rule) =>
            [rule.id, rule.nodes.map((node) => node.target.join(' '))]));
          axe.run(document, { resultTypes: ['violations', 'incomplete'] })
            .then((found) => done({ violations: listed(found.violations), review: listed(found.incomplete) }));
        """)

    def accessibility_states(self):
        """Brings the page into each state that axe-core checks, by name."""
        self.load()
        yield "empty"
        self.paste("textinput", "よろしく、ミルキー")
        self.click("Command1")
        self.wait_for(lambda: self.value("outputtxt"), "the result")
        yield "converted"
        self.js("document.getElementById('outputtxt').value = String.fromCodePoint(0x1F600);")
        self.click("Command3")
        self.wait_for(self.message, "the message")
        yield "message"
        self.click("answerNo")
        guessed = self.files / "guessed.txt"
        guessed.write_bytes(b"\xc8\xba\r\n")
        self.driver.find_element("id", "open").send_keys(str(guessed))
        self.wait_for(self.message, "the notice")
        yield "notice with reopen buttons"
        self.click("answerOk")
        self.js("document.getElementById('textinput').value = 'ヨロシク\\n'.repeat(200000);")
        self.click("Command1")
        self.wait_for(lambda: self.js("return LargeText.inView(document.getElementById('outputtxt'));"), "the view")
        yield "large result"
        for panel, button in (("使い方", "tukaikata"), ("バージョン情報", "version")):
            self.click(button)
            yield panel
            self.press("Escape")

    def assertNoAccessibilityFaults(self):
        """axe-core finds no violation in any state, in the light and the dark
        colours, and leaves nothing for review but, while a dialog is open,
        the contrast of what the dialog or its backdrop covers."""
        try:
            for scheme in ("light", "dark"):
                self.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
                for state in self.accessibility_states():
                    with self.subTest(f"{state}, {scheme}"):
                        findings = self.axe_findings()
                        self.assertEqual(findings["violations"], {})
                        if self.js("return document.querySelector('dialog[open]') !== null;"):
                            findings["review"].pop("color-contrast", None)
                        self.assertEqual(findings["review"], {})
        finally:
            self.cdp("Emulation.setEmulatedMedia", features=[])

    def assertOnlyOwnRequests(self):
        folder = self.server.base + "page/"
        local_folder = pathlib.Path(PAGE_DIR).resolve().as_uri() + "/"
        for url in browser.requested_urls(self.driver):
            # chrome:// is the browser's own start page, loaded before the page.
            own = url.startswith((folder, local_folder, "data:", "blob:", "chrome://"))
            self.assertTrue(own, "the page requested " + url[:200])
        for path in self.server.requests:
            self.assertTrue(path.startswith("/page/"), "the server was asked for " + path)



class PageTest(PageDriver):
    """The page on a desktop, 1280 by 800, keyboard and mouse."""

    # --- conversion and keys --------------------------------------------------

    def test_keyboard_device_keeps_the_windows_keys(self):
        self.load()
        self.assertFalse(self.js("return isTouchOnly();"))
        self.assertEqual(self.js("return document.getElementById('textinput').enterKeyHint;"), "go")

    def test_conversion_examples_through_the_page(self):
        self.load()
        for name, text, expected in CONVERSIONS:
            with self.subTest(name):
                self.click("Command2")
                if text:
                    self.paste("textinput", text)
                self.click("Command1")
                self.settle()
                self.assertEqual(self.value("outputtxt"), expected)
                self.assertEqual(self.value("textinput"), text)

    def test_lone_surrogate_crosses_into_the_engine_and_back_unchanged(self):
        self.load()
        self.js("document.getElementById('textinput').value = '\\ud800よろしく\\udc00';")
        self.click("Command1")
        self.settle()
        self.assertTrue(self.js("return document.getElementById('outputtxt').value === '\\ud800夜露死苦\\udc00';"))

    def test_enter_converts_and_breaks_no_line(self):
        self.load()
        self.assertEqual(self.focused(), "textinput")
        self.paste("textinput", "よろしく")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく")
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        # Shift+Enter too converts and adds nothing.
        self.press("Enter", SHIFT)
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく")

    def test_enter_in_the_output_box_converts_over_its_edits(self):
        self.load()
        self.paste("textinput", "ミルキー")
        self.press("Enter")
        self.paste("outputtxt", "（編集）")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威")

    def test_ctrl_enter_breaks_the_line_and_converts_nothing(self):
        self.load()
        self.paste("textinput", "よろしく")
        self.press("Enter", CTRL)
        self.paste("textinput", "ミルキー")
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく\nミルキー")
        self.assertEqual(self.value("outputtxt"), "")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦\n魅婁鬼威")

    def test_enter_that_commits_a_composition_converts_nothing(self):
        self.load()
        self.focus("textinput")
        self.cdp("Input.imeSetComposition", text="よろしく", selectionStart=4, selectionEnd=4)
        # The input method takes the Enter: the page sees key code 229 while it commits.
        self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", key="Process", code="Enter",
                 windowsVirtualKeyCode=229)
        self.cdp("Input.insertText", text="よろしく")
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key="Enter", code="Enter", windowsVirtualKeyCode=13)
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく")
        self.assertEqual(self.value("outputtxt"), "")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく")
        self.assertEqual(self.value("outputtxt"), "夜露死苦")

    def test_enter_that_commits_a_composition_as_safari_sends_it_converts_nothing(self):
        """Safari ends the composition before the Enter that committed it, and
        then sends that Enter as key 'Enter' with key code 229, no longer composing."""
        self.load()
        self.focus("textinput")
        self.js("window.seenKeys = [];"
                "document.getElementById('textinput').addEventListener('keydown',"
                " (e) => seenKeys.push([e.key, e.keyCode, e.isComposing]));")
        self.cdp("Input.imeSetComposition", text="よろしく", selectionStart=4, selectionEnd=4)
        self.cdp("Input.insertText", text="よろしく")
        self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", key="Enter", code="Enter",
                 windowsVirtualKeyCode=229)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key="Enter", code="Enter", windowsVirtualKeyCode=13)
        self.settle()
        self.assertEqual(self.js("return seenKeys;"), [["Enter", 229, False]])
        self.assertEqual(self.value("textinput"), "よろしく")
        self.assertEqual(self.value("outputtxt"), "")

    def test_clear_empties_the_input_box_only(self):
        self.load()
        self.paste("textinput", "よろしく")
        self.click("Command1")
        self.click("Command2")
        self.settle()
        self.assertEqual(self.value("textinput"), "")
        self.assertEqual(self.value("outputtxt"), "夜露死苦")

    def test_one_megabyte_paste_converts(self):
        """Prints the time from the paste of 1 MB (524,288 UTF-16 code units)
        to the result in the output box; asserts only the result."""
        self.load()
        line = "昨日、よろしくとミルキーを買いに行ったら、ケンカジョウトウの看板があった。ﾖﾛｼｸ!\n"
        text = (line * (524288 // len(line) + 1))[:524288 - 1] + "\n"
        self.paste("textinput", line)
        self.click("Command1")
        converted_line = self.value("outputtxt")
        self.click("Command2")
        self.settle()

        self.cdp("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(arguments[arguments.length - 1]);", text)
        self.focus("textinput")
        start = time.perf_counter()
        self.press_paste()
        self.settle()
        pasted = time.perf_counter()
        self.press("Enter")
        self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 1000;"),
                      "the converted megabyte")
        self.settle()
        done = time.perf_counter()
        convert_ms = self.js("return performance.getEntriesByName('yamikaze-convert').pop().duration;")

        whole_lines = len(text) // len(line)
        output = self.value("outputtxt")
        self.assertEqual(output[:len(converted_line) * whole_lines], converted_line * whole_lines)
        self.assertEqual(len(self.value("textinput")), len(text))
        print(f"\n1 MB paste ({len(text)} code units): paste {1000 * (pasted - start):.0f} ms, "
              f"Enter to result shown {1000 * (done - pasted):.0f} ms "
              f"(Convert and output box {convert_ms:.0f} ms)",
              file=sys.stderr)

    # --- saving ---------------------------------------------------------------

    def save_output(self, text, *scripts):
        self.load(*scripts)
        self.js("document.getElementById('outputtxt').value = arguments[0];", text)
        self.click("Command3")

    def test_save_writes_code_page_932_with_crlf(self):
        for name, text, expected in [
            ("lines and a final CR LF", "夜露死苦\n魅婁鬼威", "夜露死苦\r\n魅婁鬼威\r\n".encode("cp932")),
            ("an empty output box gives CR LF", "", b"\r\n"),
            ("a final line break gets a second one", "喧嘩上等\n", "喧嘩上等\r\n\r\n".encode("cp932")),
            ("half-width katakana and the NEC row 13", "ｱ①≒", b"\xb1\x87\x40\x81\xe0\r\n"),
            ("IBM extensions get Windows' codes", "ⅰ纊", b"\xfa\x40\xfa\x5c\r\n"),
        ]:
            with self.subTest(name):
                self.setUp()
                self.save_output(text, NO_SAVE_PICKER)
                self.assertEqual(self.downloaded(), expected)
                self.assertIsNone(self.message())

    def test_unsaveable_character_asks_and_saves_utf8_on_yes(self):
        self.save_output("ゔ😀よ\n", NO_SAVE_PICKER)
        self.wait_for(self.message, "the question")
        self.assertEqual(self.message(), UTF8_QUESTION)
        self.assertEqual(self.focused(), "answerYes")
        self.click("answerYes")
        self.assertEqual(self.downloaded(), "ゔ😀よ\r\n\r\n".encode("utf-8"))

    def test_unsaveable_character_saves_nothing_on_no(self):
        self.save_output("ゔ", FAKE_SAVE_PICKER)
        self.wait_for(self.message, "the question")
        self.click("answerNo")
        self.settle()
        self.assertIsNone(self.message())
        self.assertEqual(self.js("return window.pickerCalls;"), 0)
        self.assertNoDownload()

    def test_save_picker_gets_the_bytes_and_a_text_file_type(self):
        self.save_output("夜露死苦", FAKE_SAVE_PICKER)
        self.wait_for(lambda: self.js("return window.pickedFiles.length;"), "the picked file")
        self.assertEqual(bytes(self.js("return window.pickedFiles[0];")), "夜露死苦\r\n".encode("cp932"))
        options = self.js("return window.pickerOptions;")
        self.assertTrue(options["suggestedName"].endswith(".txt"))
        self.assertEqual(options["types"][0]["accept"], {"text/plain": [".txt"]})
        self.assertNoDownload()

    def test_cancelled_save_picker_writes_and_says_nothing(self):
        self.load(FAKE_SAVE_PICKER, "window.pickerAnswer = 'cancel';")
        self.js("document.getElementById('outputtxt').value = '夜露死苦';")
        self.click("Command3")
        self.settle()
        self.assertEqual(self.js("return window.pickerCalls;"), 1)
        self.assertIsNone(self.message())
        self.assertNoDownload()

    def test_failed_write_shows_the_write_error(self):
        self.load(FAKE_SAVE_PICKER, "window.pickerAnswer = 'fail';")
        self.js("document.getElementById('outputtxt').value = '夜露死苦';")
        self.click("Command3")
        self.wait_for(self.message, "the write error")
        self.assertEqual(self.message(), "ファイルの書き込みエラーです。")
        self.assertEqual(self.js("return window.pickedFiles.length;"), 0)
        self.click("answerOk")
        self.assertEqual(self.value("outputtxt"), "夜露死苦")

    # --- code page 932 against the desktop program ----------------------------

    def desktop_encodings(self):
        out = subprocess.run([DESKTOP_CODE_PAGE_932, "--lines"], check=True, capture_output=True, text=True).stdout
        encodings = {}
        for line in out.splitlines():
            kind, key, *rest = line.split(" ")
            if kind == "E":
                encodings[int(key, 16)] = None if rest[0] == "-" else bytes.fromhex(rest[0])
        self.assertEqual(len(encodings), 0x10000)
        return encodings

    def test_encoder_matches_the_desktop_program_for_every_character(self):
        desktop = self.desktop_encodings()
        self.load()
        self.driver.execute_async_script("const done = arguments[arguments.length - 1];"
                                         "CodePage932.prepare().then(() => done(true));")
        codes = self.js("return Array.from({length: 0x10000}, (_, c) => {"
                        "const bytes = CodePage932.encode(String.fromCharCode(c));"
                        "return bytes === null ? '-' : Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');"
                        "}).join(',');").split(",")
        differences = []
        for c, code in enumerate(codes):
            page = None if code == "-" else bytes.fromhex(code)
            if page != desktop[c]:
                differences.append(f"U+{c:04X}: desktop {desktop[c]!r}, page {page!r}")
        self.assertEqual(differences, [])

    def test_saving_every_saveable_character_gives_the_desktop_programs_bytes(self):
        desktop = self.desktop_encodings()
        line_ends = {0x0A, 0x0D}
        saveable = [c for c, b in desktop.items() if b is not None and c not in line_ends]
        text = "".join(chr(c) for c in saveable)
        self.save_output(text, NO_SAVE_PICKER)
        expected = b"".join(desktop[c] for c in saveable) + b"\r\n"
        self.assertEqual(self.downloaded(), expected)

    # --- opening --------------------------------------------------------------

    def write_file(self, name, data):
        path = self.files / name
        path.write_bytes(data)
        return str(path)

    def test_open_reads_as_the_desktop_program(self):
        self.load()
        for name, file_name, data, expected in OPENED_FILES:
            with self.subTest(name):
                self.js("document.getElementById('textinput').value = 'old';")
                self.driver.find_element("id", "open").send_keys(self.write_file(file_name, data))
                self.wait_for(lambda: self.value("textinput") != "old", "the opened text")
                self.assertEqual(self.value("textinput"), expected)
                self.assertIsNone(self.message())

    def test_fixture_files_open_as_the_table_says(self):
        self.load()
        for name, data, encoding, other, text, replaced, first_bad in FILE_READINGS:
            with self.subTest(name):
                self.js("document.getElementById('textinput').value = 'old';")
                self.driver.find_element("id", "open").send_keys(self.write_file(name + ".txt", data))
                notices = []
                if encoding == "not text":
                    expected_box = "old"
                    notices.append(NOT_TEXT)
                else:
                    expected_box = box_text(text)
                    if other:
                        notices.append(GUESS_NOTICE.format(encoding, other))
                    if replaced:
                        notices.append(REPLACED_NOTICE.format(replaced, first_bad + 1))
                if notices:
                    self.wait_for(self.message, "the message about " + name)
                    self.assertEqual(self.message(), "\n".join(notices))
                    self.press("Enter")
                    self.settle()
                else:
                    self.wait_for(lambda: self.value("textinput") != "old", "the opened text")
                    self.settle()
                    self.assertIsNone(self.message())
                self.assertEqual(self.value("textinput"), expected_box)

    def test_a_bad_byte_is_counted_from_1_as_cmp_counts(self):
        """The page, the window and the filter count bytes from 1, as cmp
        does: the mark's three bytes, よ's three, then the seventh."""
        self.load()
        path = self.write_file("seventh.txt", b"\xef\xbb\xbf\xe3\x82\x88\xff")
        self.driver.find_element("id", "open").send_keys(path)
        self.wait_for(self.message, "the message about the bad byte")
        self.assertEqual(self.message(),
                         "読み取れないバイトが 1 か所あります。\n"
                         "「\ufffd」に置き換えて読み込みました。\n"
                         "最初の箇所は、先頭から 7 バイト目です。")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("textinput"), "よ\ufffd\n")

    def test_notice_offers_the_other_readings_and_reopens_as_one_undo(self):
        """A notice offers, beside OK, the other encodings that read the whole
        file; pressing one reads it again into the input box as one edit, and
        Ctrl+Z gives back what the open gave."""
        self.load()
        damaged = "よろしくよろしく".encode() + b"\xff"  # FF: Windows' Shift_JIS reads it, EUC-JP does not
        cases = [
            ("guessed, reopened as EUC-JP", b"\xb1\xdd", ["reopenEucJp"], "reopenEucJp", "榎\n", "ｱﾝ\n"),
            ("guessed, reopened as UTF-8", b"\xc8\xba\r\n", ["reopenUtf8", "reopenEucJp"], "reopenUtf8",
             "\u023a\n", "ﾈｺ\n"),
            ("damaged UTF-8, reopened as Shift_JIS", damaged, ["reopenShiftJis"], "reopenShiftJis",
             "繧医ｍ縺励￥繧医ｍ縺励￥\uf8f3\n", "よろしくよろしく\ufffd\n"),
            ("OK keeps the reading", b"\xb1\xdd", ["reopenEucJp"], "answerOk", "ｱﾝ\n", None),
            ("no other reading: OK alone", b"\x85\x40", [], "answerOk", "\ufffd@\n", None),
        ]
        for name, data, buttons, pressed, shown_text, opened in cases:
            with self.subTest(name):
                self.js("document.getElementById('textinput').value = 'old';")
                self.driver.find_element("id", "open").send_keys(self.write_file("reopen.txt", data))
                self.wait_for(self.message, "the notice")
                self.assertEqual(self.reopen_buttons(), buttons)
                self.assertEqual(self.focused(), "answerOk")
                self.click(pressed)
                self.wait_for(lambda: self.message() is None and self.value("textinput") == shown_text,
                              "the text read")
                self.settle()
                self.assertIsNone(self.message())
                if opened is None:
                    continue
                self.assertEqual(self.focused(), "textinput")
                self.press_undo()
                self.wait_for(lambda: self.value("textinput") == opened, "the open's text back")

    def test_large_file_reopens_in_its_view(self):
        """A large file read again fills the box's view as the open did."""
        self.load()
        self.driver.find_element("id", "open").send_keys(self.write_file("large.txt", b"\xc8\xba\r\n" * (1 << 19)))
        self.wait_for(self.message, "the notice")
        self.assertEqual(self.reopen_buttons(), ["reopenUtf8", "reopenEucJp"])
        self.click("reopenUtf8")
        reopened = "return document.getElementById('textinput').value === '\\u023a\\n'.repeat(1 << 19);"
        self.wait_for(lambda: self.js(reopened), "the text read again")
        self.wait_for(lambda: self.js("return document.getElementById('work').hidden;"), "the work strip to go")
        self.assertTrue(self.js("return LargeText.inView(document.getElementById('textinput'));"))
        self.assertIsNone(self.message())

    def test_opening_the_same_file_again_reads_it_again(self):
        self.load()
        path = self.write_file("again.txt", "よろしく".encode("cp932"))
        for _ in range(2):
            self.js("document.getElementById('textinput').value = '';")
            self.driver.find_element("id", "open").send_keys(path)
            self.wait_for(lambda: self.value("textinput"), "the opened text")
            self.assertEqual(self.value("textinput"), "よろしく\n")

    def test_dropped_file_opens(self):
        self.load()
        path = self.write_file("dropped.txt", "ミルキー\r\n".encode("cp932"))
        box = self.js("const r = document.getElementById('outputtxt').getBoundingClientRect();"
                      "return [r.x + r.width / 2, r.y + r.height / 2];")
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.cdp("Input.dispatchDragEvent", type=kind, x=box[0], y=box[1], data=data)
        self.wait_for(lambda: self.value("textinput"), "the dropped text")
        self.assertEqual(self.value("textinput"), "ミルキー\n")
        self.assertEqual(self.value("outputtxt"), "")

    def test_unreadable_file_shows_the_message_and_keeps_the_box(self):
        self.load()
        for name, path in [("missing file", str(self.files / "missing.txt")), ("a directory", str(self.files))]:
            with self.subTest(name):
                self.js("document.getElementById('textinput').value = 'そのまま';")
                node = self.cdp("Runtime.evaluate", expression="document.getElementById('open')")
                self.cdp("DOM.setFileInputFiles", files=[path], objectId=node["result"]["objectId"])
                self.wait_for(self.message, "the read error")
                self.assertEqual(self.message(), READ_ERROR)
                self.assertEqual(self.focused(), "answerOk")
                self.press("Enter")
                self.settle()
                self.assertIsNone(self.message())
                self.assertEqual(self.value("textinput"), "そのまま")

    # --- usage and version panels ---------------------------------------------

    def test_usage_panel_shows_the_usage_text_once(self):
        self.load()
        self.click("tukaikata")
        self.assertTrue(self.js("return document.getElementById('Form3').open;"))
        self.assertEqual(self.focused(), "Text1")
        self.assertEqual(self.value("Text1"), USAGE_TEXT)
        self.assertEqual(self.js("return document.getElementById('Text1').selectionStart;"), 0)
        self.assertTrue(self.js("return document.getElementById('Text1').readOnly;"))
        self.click("tukaikata")
        self.assertEqual(self.js("return document.querySelectorAll('dialog[open]').length;"), 1)
        # The main window stays usable beside it.
        self.paste("textinput", "よろしく")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        self.click("tukaikata")
        self.driver.find_element("css selector", "#Form3 .close").click()
        self.assertFalse(self.js("return document.getElementById('Form3').open;"))

    def test_usage_panel_opens_again_at_its_first_line(self):
        self.load()
        self.click("tukaikata")
        self.js("const t = document.getElementById('Text1'); t.scrollTop = 1000; t.setSelectionRange(50, 50);")
        self.press("Escape")
        self.assertFalse(self.js("return document.getElementById('Form3').open;"))
        self.click("tukaikata")
        self.assertEqual(self.js("return document.getElementById('Text1').scrollTop;"), 0)
        self.assertEqual(self.js("return document.getElementById('Text1').selectionStart;"), 0)

    def test_version_panel_shows_name_version_and_credit(self):
        self.load()
        self.click("version")
        self.assertTrue(self.js("return document.getElementById('Form2').open;"))
        texts = self.js("return Array.from(document.querySelectorAll('#Form2 .client p'), p => p.textContent);")
        self.assertEqual(texts, ["ヤミカゼ", "Ver1.01", "C++ と WebAssembly で作成　作者：ヤミカゼ開発チーム"])
        self.press("Enter")  # the focused close button
        self.assertFalse(self.js("return document.getElementById('Form2').open;"))

    # --- layout, labels and keyboard ------------------------------------------

    def test_title_and_texts(self):
        self.load()
        self.assertEqual(self.driver.title, "ヤミカゼ　Ver1.01")
        texts = self.js("return ['Label1', 'Label3', 'Label2', 'Command1', 'Command2', 'Command3', 'openCaption',"
                        " 'workCancel'].map(id => document.getElementById(id).textContent);")
        # キャンセル as the window's progress dialog says it.
        self.assertEqual(texts, ["文字列を入力して下さい", "※ファイルからの読み込みの場合、多少時間がかかる場合があります。",
                                 "↓", "変換！", "消去", "保存", "開く", "キャンセル"])

    def test_input_box_alone_takes_the_focus(self):
        """The page focuses the input box itself, so no element asks for it
        with autofocus as well, which the browser would refuse (and log)."""
        self.load()
        self.settle()
        self.assertEqual(self.focused(), "textinput")
        self.assertEqual(self.js("return document.querySelectorAll('[autofocus]').length;"), 0)

    def test_boxes_are_labelled_for_screen_readers(self):
        self.load()
        tree = self.cdp("Accessibility.getFullAXTree")["nodes"]
        named = {(n["role"]["value"], n.get("name", {}).get("value")) for n in tree if "role" in n}
        for role, name in [("textbox", "文字列を入力して下さい"), ("button", "変換！"),
                           ("button", "消去"), ("button", "保存"), ("button", "使い方"),
                           ("button", "バージョン情報")]:
            self.assertIn((role, name), named)
        # The output box has the window's name for it, which a screen reader
        # says as the focus enters it, not the arrow's "↓".
        self.assertEqual(self.ax_name("outputtxt"), "変換結果")
        self.assertEqual(self.ax_name("copy"), "コピー")
        description = self.js("return document.getElementById('textinput').getAttribute('aria-describedby');")
        self.assertEqual(description, "Label3")

    def test_tab_order_follows_the_main_window(self):
        self.load()
        order = ["textinput", "Command1", "Command2", "Command3", "outputtxt"]
        for expected in order[1:]:
            self.press("Tab")
            self.assertEqual(self.focused(), expected)
        for expected in reversed(order[:-1]):
            self.press("Tab", SHIFT)
            self.assertEqual(self.focused(), expected)
        for expected in ["liveConvert", "version", "tukaikata", "open"]:
            self.press("Tab", SHIFT)
            self.assertEqual(self.focused(), expected)

    def rects(self, *ids):
        return self.js("const c = document.querySelector('#Form1 .client').getBoundingClientRect();"
                       "return arguments[0].map(id => { const r = document.getElementById(id).getBoundingClientRect();"
                       "return [r.x - c.x, r.y - c.y, r.width, r.height]; });", list(ids))

    def test_desktop_layout_keeps_the_windows_places_and_sizes(self):
        self.load()
        twips = {"textinput": (240, 720, 9735, 735), "outputtxt": (240, 1920, 9735, 735),
                 "Command1": (3120, 2760, 1092, 612), "Command2": (4560, 2760, 1092, 612),
                 "Command3": (6000, 2760, 1092, 612), "Label2": (4200, 1560, 255, 255),
                 # コピー goes on along the row of buttons, at its pitch.
                 "copy": (7440, 2760, 1092, 612)}
        for element_id, rect in zip(twips, self.rects(*twips)):
            with self.subTest(element_id):
                for got, want in zip(rect, twips[element_id]):
                    self.assertAlmostEqual(got, want / 15, delta=1)
        client = self.js("const r = document.querySelector('#Form1 .client').getBoundingClientRect();"
                         "return [r.width, r.height];")
        self.assertAlmostEqual(client[0], 10365 / 15, delta=1)
        self.assertAlmostEqual(client[1], 3525 / 15, delta=1)

    def test_phone_width_fills_the_width_without_sideways_scrolling(self):
        self.cdp("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2, mobile=True)
        try:
            self.load()
            for panel, dialog in [("", ""), ("tukaikata", "Form3"), ("version", "Form2")]:
                with self.subTest(dialog or "main window"):
                    if panel:
                        self.click(panel)
                    self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"), 360)
                    for element_id in ("textinput", "outputtxt", "Command3", "Text1", "Form2"):
                        right = self.js("return document.getElementById(arguments[0]).getBoundingClientRect().right;",
                                        element_id)
                        self.assertLessEqual(right, 360, element_id)
                    if dialog:
                        self.driver.find_element("css selector", f"#{dialog} .close").click()
            widths = [r[2] for r in self.rects("textinput", "outputtxt")]
            for width in widths:
                self.assertGreater(width, 300)
        finally:
            self.cdp("Emulation.clearDeviceMetricsOverride")

    def test_usage_text_names_only_the_pages_own_controls(self):
        """Every 「…」 of the usage text but the title is a caption the page
        shows, so that it never sends the user to a menu the page lacks."""
        self.load()
        captions = set(self.js("return Array.from(document.querySelectorAll('button, label'),"
                               " e => e.textContent.trim());"))
        named = re.findall(r"「([^」]+)」", USAGE_TEXT.split("\n", 1)[1])
        self.assertTrue(named)
        for name in named:
            self.assertIn(name, captions)
        self.assertNotIn("Qt", USAGE_TEXT)

    def test_page_says_what_it_does(self):
        self.load()
        intro = self.js("return document.getElementById('intro').textContent;")
        self.assertIn("ヨロシク → 夜露死苦", intro)
        self.assertIn("外へは送られません", intro)
        intro_box = self.js("return document.getElementById('intro').getBoundingClientRect().bottom;")
        window_top = self.js("return document.getElementById('Form1').getBoundingClientRect().top;")
        self.assertLessEqual(intro_box, window_top)
        self.assertTrue(self.js("return document.getElementById('textinput').placeholder;"))

    def test_japanese_texts_break_between_phrases(self):
        """The page's texts break at phrase boundaries; the boxes, which may
        hold megabytes, keep the plain line breaking."""
        self.load()
        breaks = self.js("return ['intro', 'Label1', 'Label3', 'messageText', 'Text1', 'textinput', 'outputtxt']"
                         ".map(id => getComputedStyle(document.getElementById(id)).wordBreak);")
        self.assertEqual(breaks, ["auto-phrase"] * 5 + ["normal"] * 2)
        # A message too narrow for its line does not break 「できない」.
        self.js("const box = document.getElementById('messageText'); box.style.width = '11em';"
                "box.textContent = 'この文字列には保存できない文字が含まれています。';"
                "document.getElementById('messageBox').show();")
        tops = self.js("const box = document.getElementById('messageText'); const range = document.createRange();"
                       "const text = box.firstChild; const at = text.data.indexOf('できない');"
                       "range.setStart(text, at); range.setEnd(text, at + 4);"
                       "return Array.from(range.getClientRects(), r => r.top);")
        self.assertEqual(len(set(tops)), 1, tops)
        lines = self.js("const r = document.getElementById('messageText').getBoundingClientRect(); return r.height;")
        self.assertGreater(lines, 40)  # the text did wrap

    # --- panels and focus -----------------------------------------------------

    def test_every_message_line_fits_the_message_box(self):
        """Each line of every message the page shows stays one line in the
        message box at a desktop's width: the page's own texts, its notices
        with the longest encodings' names and counts of ten digits."""
        self.load()
        messages = self.js(
            "return [Texts.readError, Texts.writeError, Texts.utf8Question, Texts.notText,"
            " TextFile.noticeOf({guessed: true, encoding: 'Shift_JIS', alternative: 'EUC-JP', replaced: 0}),"
            " TextFile.noticeOf({guessed: true, encoding: 'EUC-JP', alternative: 'Shift_JIS',"
            "                    replaced: 4294967295, firstBad: 4294967294})];")
        self.assertIn(REPLACED_NOTICE.format(4294967295, 4294967295), messages[-1])
        for message in messages:
            with self.subTest(message.splitlines()[0]):
                self.js("Prompts.tell(arguments[0]);", message)
                self.wait_for(self.message, "the message box")
                self.assertEqual(self.message(), message)
                # A line is broken when two of its pieces lie on no common height.
                broken = self.js(
                    "const text = document.getElementById('messageText').firstChild; const broken = [];"
                    "let start = 0;"
                    "for (const line of text.data.split('\\n')) {"
                    "  const range = document.createRange();"
                    "  range.setStart(text, start); range.setEnd(text, start + line.length);"
                    "  const rects = Array.from(range.getClientRects());"
                    "  if (Math.max(...rects.map(r => r.top)) >= Math.min(...rects.map(r => r.bottom))) broken.push(line);"
                    "  start += line.length + 1;"
                    "}"
                    "return broken;")
                self.assertEqual(broken, [])
                self.click("answerOk")
                self.wait_for(lambda: self.message() is None, "the message box to close")
        # The widest pair of reopen buttons: each caption on one line, the box
        # within the window.
        self.js("Prompts.tellWithChoices(arguments[0], ['Shift_JIS', 'EUC-JP']);", messages[-1])
        self.wait_for(self.message, "the message box")
        self.assertEqual(self.reopen_buttons(), ["reopenShiftJis", "reopenEucJp"])
        fits = self.js(
            "const ok = document.getElementById('answerOk').getBoundingClientRect().height;"
            "const box = document.getElementById('messageBox').getBoundingClientRect();"
            "return Array.from(document.querySelectorAll('#messageBox .reopen')).filter(b => !b.hidden)"
            "  .map(b => b.getBoundingClientRect().height <= ok + 1 && b.scrollWidth <= b.clientWidth)"
            "  .concat([box.left >= 0 && box.right <= innerWidth]);")
        self.assertEqual(fits, [True] * 3)
        self.click("answerOk")

    def test_escape_closes_the_front_panel_wherever_the_focus_is(self):
        self.load()
        self.click("version")
        self.click("tukaikata")
        self.focus("textinput")
        self.press("Escape")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('dialog[open]'), d => d.id);"),
                         ["Form2"])
        self.assertEqual(self.focused(), "textinput")
        self.press("Escape")
        self.assertEqual(self.js("return document.querySelectorAll('dialog[open]').length;"), 0)

    def test_a_panel_never_hides_the_focused_control(self):
        self.load()
        self.click("tukaikata")
        for element_id in ("Command1", "Command2", "Command3", "outputtxt", "textinput"):
            with self.subTest(element_id):
                self.focus(element_id)
                on_top = self.js("const e = document.getElementById(arguments[0]); const r = e.getBoundingClientRect();"
                                 "return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === e;",
                                 element_id)
                self.assertTrue(on_top)
        self.assertTrue(self.js("return document.getElementById('Form3').open;"))
        # Shown again, the panel comes back to the front.
        self.click("tukaikata")
        self.assertEqual(self.js("const r = document.getElementById('Text1').getBoundingClientRect();"
                                 "return document.elementFromPoint(r.x + 20, r.y + 20).id;"), "Text1")

    # --- copy and share -------------------------------------------------------

    def grant_clipboard(self):
        origin = self.server.base.rstrip("/")
        self.cdp("Browser.grantPermissions", origin=origin,
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])

    def clipboard(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[arguments.length - 1]);")

    def test_copy_puts_the_output_on_the_clipboard_and_says_so(self):
        self.grant_clipboard()
        for name, scripts in [("clipboard API", ()),
                              ("without the clipboard API", ("delete Navigator.prototype.clipboard;",))]:
            with self.subTest(name):
                self.load()
                self.driver.execute_async_script(
                    "navigator.clipboard.writeText('old').then(arguments[arguments.length - 1]);")
                self.load(*scripts)
                self.paste("textinput", "よろしく")
                self.press("Enter")
                self.settle()
                self.focus("copy")  # by keyboard: Enter on the focused button
                self.press("Enter")
                self.wait_for(lambda: self.js("return document.getElementById('copyStatus').textContent;"),
                              "the note")
                self.assertEqual(self.js("return document.getElementById('copyStatus').textContent;"), "コピーしました")
                self.assertEqual(self.focused(), "copy")
                for identifier in self.new_document_scripts:
                    self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=identifier)
                self.new_document_scripts.clear()
                self.driver.refresh()
                self.assertEqual(self.clipboard(), "夜露死苦")

    def test_copy_that_fails_says_how_to_copy_by_hand(self):
        self.load("delete Navigator.prototype.clipboard; Document.prototype.execCommand = () => false;")
        self.paste("textinput", "よろしく")
        self.press("Enter")
        self.settle()
        self.focus("copy")
        self.press("Enter")
        self.wait_for(lambda: self.js("return document.getElementById('copyStatus').textContent;"), "the note")
        self.assertEqual(self.js("return document.getElementById('copyStatus').textContent;"),
                         "コピーできませんでした。結果の欄を長押しするか、選択して Ctrl+C でコピーしてください")

    def test_share_button_is_there_exactly_when_the_browser_shares(self):
        self.load()
        has_share = self.js("return typeof navigator.share === 'function';")
        self.assertEqual(self.js("return !document.getElementById('share').hidden;"), has_share)
        self.load("window.sharedData = [];"
                  "Navigator.prototype.share = async function (data) { window.sharedData.push(data); };")
        self.assertFalse(self.js("return document.getElementById('share').hidden;"))
        self.assertEqual(self.ax_name("share"), "共有")
        self.paste("textinput", "ミルキー")
        self.press("Enter")
        self.settle()
        self.focus("share")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.js("return window.sharedData;"), [{"text": "魅婁鬼威"}])
        # A share the user cancels changes nothing and says nothing.
        self.load("Navigator.prototype.share = async () => { throw new DOMException('no', 'AbortError'); };")
        self.paste("textinput", "ミルキー")
        self.click("Command1")
        self.click("share")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威")
        self.assertIsNone(self.message())

    # --- converting while typing ----------------------------------------------

    def live_convert_on(self):
        return self.js("return document.getElementById('liveConvert').checked;")

    def test_convert_while_typing_is_off_at_first_and_remembered(self):
        self.load()
        self.js("localStorage.clear();")
        self.load()
        self.assertFalse(self.live_convert_on())
        self.paste("textinput", "よろしく")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "")
        self.click("liveConvert")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        self.paste("textinput", "ミルキー")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦魅婁鬼威")
        self.load()
        self.assertTrue(self.live_convert_on())
        self.click("liveConvert")
        self.load()
        self.assertFalse(self.live_convert_on())

    def test_convert_while_typing_leaves_a_composition_alone(self):
        self.load()
        if not self.live_convert_on():
            self.click("liveConvert")
        self.click("Command2")
        self.focus("textinput")
        self.cdp("Input.imeSetComposition", text="よろ", selectionStart=2, selectionEnd=2)
        self.cdp("Input.imeSetComposition", text="よろしく", selectionStart=4, selectionEnd=4)
        self.settle()
        self.assertEqual(self.value("outputtxt"), "")
        self.cdp("Input.insertText", text="よろしく")
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく")
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        self.click("liveConvert")

    # --- colours --------------------------------------------------------------

    # Each text's colour against the colour under it, the ratio of WCAG 2.
    CONTRASTS = """
    const parse = (c) => { const m = c.match(/[\\d.]+/g).map(Number); return [m[0], m[1], m[2], m.length > 3 ? m[3] : 1]; };
    const ground = (e) => {
      for (let at = e; at; at = at.parentElement) {
        const c = parse(getComputedStyle(at).backgroundColor);
        if (c[3] > 0) return c;
      }
      return parse(getComputedStyle(document.documentElement).backgroundColor);
    };
    const lum = (c) => { const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
                         return 0.2126 * f(c[0]) + 0.7152 * f(c[1]) + 0.0722 * f(c[2]); };
    const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
    for (const d of document.querySelectorAll('dialog.panel')) d.show();
    document.getElementById('work').hidden = false;
    document.getElementById('workCaption').textContent = '読み込み';
    document.getElementById('copyStatus').textContent = 'コピーしました';
    const out = {};
    const texts = '#intro, .caption, .caption h2, .menu-item, label, p, button, textarea, #workCaption, #Label2';
    for (const e of document.querySelectorAll(texts)) {
      if (e.closest('#messageBox') || !e.getClientRects().length) continue;
      out[(e.id || e.className || e.tagName)] = ratio(parse(getComputedStyle(e).color), ground(e));
    }
    const box = document.getElementById('textinput');
    out.placeholder = ratio(parse(getComputedStyle(box, '::placeholder').color), ground(box));
    return [out, lum(ground(document.body))];
    """

    def test_axe_core_finds_nothing_in_any_state(self):
        self.assertNoAccessibilityFaults()

    def test_text_contrast_is_at_least_4_5_in_light_and_dark(self):
        grounds = {}
        try:
            for scheme in ("light", "dark"):
                with self.subTest(scheme):
                    self.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
                    self.load()
                    ratios, grounds[scheme] = self.js(self.CONTRASTS)
                    self.assertGreater(len(ratios), 15)
                    low = {name: round(r, 2) for name, r in ratios.items() if r < 4.5}
                    self.assertEqual(low, {})
        finally:
            self.cdp("Emulation.setEmulatedMedia", features=[])
        self.assertLess(grounds["dark"], grounds["light"])
        self.assertLess(grounds["dark"], 0.05)

    # --- the content security policy ------------------------------------------

    def test_content_security_policy_admits_the_workers_and_manifest_alone(self):
        self.load()
        policy = self.js("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;")
        directives = dict(d.strip().split(" ", 1) for d in policy.split(";"))
        self.assertEqual(directives, {
            "default-src": "'none'", "script-src": "'self' 'wasm-unsafe-eval'", "style-src": "'self'",
            "img-src": "'self'", "connect-src": "data:", "worker-src": "'self'", "manifest-src": "'self'",
            "form-action": "'none'", "base-uri": "'none'"})
        errors = [e for e in self.driver.get_log("browser") if "Content Security Policy" in e["message"]]
        self.assertEqual(errors, [])

    # --- large files ----------------------------------------------------------

    LINE = "昨日、よろしくとミルキーを買いに行ったら、ケンカジョウトウの看板があった。ﾖﾛｼｸ!\r\n"

    def large_file(self, megabytes):
        line = self.LINE.encode("utf-8")
        data = line * (megabytes * 1_000_000 // len(line))
        return self.write_file(f"large-{megabytes}.txt", data), len(data) // len(line)

    def test_large_files_open_and_convert_without_freezing_the_page(self):
        """Prints the times from choosing the file to its text in the input
        box, and from 変換！ to the result in the output box, with the longest
        stretch the page did not answer; asserts only the results."""
        self.load()
        converted_line = self.js("return Engine.convert(arguments[0]);", self.LINE.replace("\r\n", "\n"))
        for megabytes in (1, 10, 20):
            with self.subTest(f"{megabytes} MB"):
                path, lines = self.large_file(megabytes)
                self.js("LargeText.fill(document.getElementById('textinput'), 'old');"
                        "LargeText.fill(document.getElementById('outputtxt'), '');"
                        "window.longest = 0; window.workShown = false; window.lastTick = performance.now();"
                        "window.ticker = setInterval(() => { const now = performance.now();"
                        " longest = Math.max(longest, now - lastTick); lastTick = now; }, 10);"
                        "new MutationObserver(() => workShown ||= !document.getElementById('work').hidden)"
                        ".observe(document.getElementById('work'), { attributes: true });")
                start = time.perf_counter()
                self.driver.find_element("id", "open").send_keys(path)
                self.wait_for(lambda: self.js("return document.getElementById('textinput').value !== 'old';"),
                              "the opened text", seconds=120)
                self.settle()
                opened = time.perf_counter()
                self.click("Command1")
                self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 0;"),
                              "the result", seconds=120)
                self.settle()
                done = time.perf_counter()
                text_length = self.js("return document.getElementById('textinput').value.length;")
                self.assertEqual(text_length, lines * (len(self.LINE) - 1))
                self.assertTrue(self.js("return document.getElementById('outputtxt').value === arguments[0].repeat(arguments[1]);",
                                        converted_line, lines))
                times = self.js("return ['yamikaze-open', 'yamikaze-convert']"
                                ".map(name => performance.getEntriesByName(name).pop().duration);")
                decoded = self.js("return performance.measure('decoded', 'yamikaze-open-start',"
                                  " 'yamikaze-open-decoded').duration;")
                engine = self.js("return performance.measure('engine', 'yamikaze-convert-start',"
                                 " 'yamikaze-convert-converted').duration;")
                longest = self.js("clearInterval(ticker); return longest;")
                fills = self.js("return performance.getEntriesByName('yamikaze-fill').map(e => e.duration);")
                shown = self.js("return performance.getEntriesByName('yamikaze-fill-shown').map(e => e.duration);")
                self.js("performance.clearMeasures('yamikaze-fill'); performance.clearMeasures('yamikaze-fill-shown');")
                in_views = self.js("return ['textinput', 'outputtxt']"
                                   ".map(id => LargeText.inView(document.getElementById(id)));")
                print(f"\n{megabytes} MB file ({text_length} code units): open to text shown "
                      f"{1000 * (opened - start):.0f} ms (in the page {times[0]:.0f} ms, of which reading and "
                      f"decoding {decoded:.0f} ms), "
                      f"変換！ to result shown {1000 * (done - opened):.0f} ms (in the page {times[1]:.0f} ms, of which "
                      f"the engine worker {engine:.0f} ms), "
                      f"longest unanswered stretch {longest:.0f} ms, progress shown: "
                      f"{self.js('return workShown;')}; the boxes filled in "
                      f"{', '.join(f'{f:.0f} ms (painted after {p:.0f} ms)' for f, p in zip(fills, shown))}, "
                      f"shown in large-text views: {in_views}", file=sys.stderr)
                self.assertEqual(in_views, [text_length >= self.js("return LargeText.kLargeText;")] * 2)
        self.print_text_box_layout(converted_line * lines)

    def print_text_box_layout(self, text):
        """Prints what a plain text box takes for `text`: setting its value,
        laying it out and painting it, each in one stretch; the large-text
        view exists for these."""
        self.driver.set_script_timeout(300)
        times = self.driver.execute_async_script("""
          const [text, done] = [arguments[0], arguments[arguments.length - 1]];
          const box = document.createElement('textarea');
          box.style.cssText = 'position: fixed; left: 0; top: 0; width: 650px; height: 50px;';
          document.body.append(box);
          const start = performance.now();
          box.value = text;
          const set = performance.now();
          box.scrollHeight;  // lays it out
          const laidOut = performance.now();
          requestAnimationFrame(() => setTimeout(() => {
            box.remove();
            done([set - start, laidOut - set, performance.now() - laidOut]);
          }, 0));
        """, text)
        print(f"a plain text box with the {len(text)} code units: value set {times[0]:.0f} ms, layout "
              f"{times[1]:.0f} ms, paint {times[2]:.0f} ms", file=sys.stderr)

    def test_large_text_shows_in_a_view_of_the_rows_on_the_screen(self):
        """From LargeText.kLargeText code units on, a box shows its text in a
        view in the box's place that lays out only the rows on the screen; the
        box keeps the whole text for コピー, 保存 and 共有, and a small text
        brings the box back."""
        self.grant_clipboard()
        self.load()
        text = "\n".join(f"{n}行目：よろしく😀" for n in range(60000))
        converted = self.js("return Engine.convert(arguments[0]);", text)
        rect = ("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height];")
        place = self.js(rect, "outputtxt")
        self.js("document.getElementById('textinput').value = arguments[0];", text)
        self.click("Command1")
        self.wait_for(lambda: self.js("return LargeText.inView(document.getElementById('outputtxt'));"), "the view")
        self.settle()
        self.assertTrue(self.js("return document.getElementById('outputtxt').value === arguments[0];", converted))
        self.assertEqual(self.js(rect, "outputtxtView"), place)
        rows = "return document.querySelector('#outputtxtView .large-text-rows').textContent;"
        shown = self.js(rows)
        self.assertTrue(shown.startswith("0行目：夜露死苦😀\n1行目："), shown[:40])
        self.assertLess(len(shown), 5000)
        self.js("const view = document.getElementById('outputtxtView'); view.scrollTop = view.scrollHeight;")
        self.settle()
        self.assertTrue(self.js(rows).endswith("\n59999行目：夜露死苦😀"), self.js(rows)[-40:])
        with self.subTest("コピー copies the whole text"):
            self.click("copy")
            self.wait_for(lambda: self.js("return document.getElementById('copyStatus').textContent;"), "the note")
            self.assertEqual(self.clipboard(), converted)
        with self.subTest("a long line is cut into rows between characters"):
            self.js("LargeText.fill(document.getElementById('outputtxt'), '\\u{1F600}'.repeat(300000));")
            self.settle()
            self.assertTrue(self.js("const shown = document.querySelector('#outputtxtView .large-text-rows')"
                                    ".textContent; return shown.includes('\\n') && shown.isWellFormed();"))
        with self.subTest("a small text shows in the box again"):
            self.js("document.getElementById('textinput').value = 'ミルキー';")
            self.click("Command1")
            self.wait_for(lambda: self.value("outputtxt") == "魅婁鬼威", "the result")
            self.assertFalse(self.js("return LargeText.inView(document.getElementById('outputtxt'));"))
            self.assertEqual(self.js(rect, "outputtxt"), place)
        with self.subTest("消去 empties the input box and shows it again"):
            self.js("LargeText.fill(document.getElementById('textinput'), arguments[0]);", text)
            self.assertTrue(self.js("return LargeText.inView(document.getElementById('textinput'));"))
            self.click("Command2")
            self.assertEqual(self.value("textinput"), "")
            self.assertFalse(self.js("return document.getElementById('textinput').hidden;"))

    def test_large_text_converts_in_pieces_as_one_and_can_be_stopped(self):
        self.load()
        text = (self.LINE.replace("\r\n", "\n") + "ｶﾞｷﾞｸﾞ\nー\nﾞよ\n") * 8000
        self.js("document.getElementById('textinput').value = arguments[0];", text)
        self.click("Command1")
        self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 0;"), "the result")
        self.assertTrue(self.js("return document.getElementById('outputtxt').value"
                                " === Engine.convert(document.getElementById('textinput').value);"))

    # The engine worker cuts its texts into pieces of window.pieceSize code
    # units when the test sets it.
    PIECE_SIZE = """
    window.pieceSize = 0;
    const postToWorker = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message) {
      postToWorker.call(this, pieceSize ? { ...message, pieceSize } : message);
    };
    """

    def test_large_text_in_pieces_gives_what_the_whole_text_gives(self):
        """Through the input box and 変換！, the texts whose first unit
        decides the long vowels of the whole; then generated texts with every
        kind of unit (CR and lone surrogates too, which the box would not
        keep) through the worker, each in pieces of several sizes."""
        self.load(self.PIECE_SIZE)
        starts = {
            "leading long vowel": "ー" + "ミルキー\n" * 60000,
            "long vowel at a later piece's start": "あ" * 262144 + "\nーミルキー\n" + "ミルキー\n" * 10,
        }
        for name, text in starts.items():
            for piece_size in (0, 4096, 1):
                with self.subTest(name, piece_size=piece_size):
                    self.js("pieceSize = arguments[1];"
                            "document.getElementById('textinput').value = arguments[0];"
                            "document.getElementById('outputtxt').value = '';", text, piece_size)
                    self.click("Command1")
                    self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 0;"),
                                  "the result", seconds=120)
                    self.assertTrue(self.js("return document.getElementById('outputtxt').value"
                                            " === Engine.convert(arguments[0]);", text))
        self.driver.set_script_timeout(300)
        mismatches = self.driver.execute_async_script(r"""
            const done = arguments[arguments.length - 1];
            const units = ['ー', 'ｰ', 'ﾞ', 'ﾟ', '\u3099', '\u309A', 'ヨ', 'ロ', 'シ', 'ク', 'ミ', 'ル', 'キ', 'ッ', 'ン',
              'ァ', 'ヵ', 'ヴ', 'よ', 'ろ', 'ゔ', 'ｶ', 'ﾞ', 'ｯ', 'ﾝ', '\n', '\r', ' ', 'a', '漢', '\uD800', '\uDC00',
              '\uD83D\uDE00', '\uFEFF'];
            let seed = 30;
            const random = (n) => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 16) % n;
            (async () => {
              const mismatches = [];
              for (let round = 0; round < 4; ++round) {
                const parts = [];
                for (let length = 0; length < 70000;) {
                  const unit = units[random(units.length)];
                  const run = unit === 'ー' || unit === '\n' ? 1 + random(3) : 1;
                  parts.push(unit.repeat(run));
                  length += unit.length * run;
                }
                const text = (round % 2 ? 'ー' : '') + parts.join('');
                const whole = Engine.convert(text);
                for (const size of [1, 2, 3, 17, 1000, 65536]) {
                  pieceSize = size;
                  if (await EngineWorker.convert(text, () => {}) !== whole) mismatches.push([round, size]);
                }
              }
              done(mismatches);
            })();
        """)
        self.assertEqual(mismatches, [])

    def test_worker_reports_progress_between_pieces(self):
        """The worker, stopped by the test after its first piece, has shown
        how far it got, and the result follows once it is let go."""
        (pathlib.Path(self.served) / "page" / "held_engine_worker.js").write_text(
            "const post = self.postMessage.bind(self);\n"
            "self.postMessage = (message) => {\n"
            "  post(message);\n"
            "  if (!('progress' in message) || self.held) return;\n"
            "  self.held = true;\n"
            "  const request = new XMLHttpRequest();\n"
            f"  request.open('GET', '{browser.PageServer.HOLD[1:]}', false);\n"
            "  request.send();\n"
            "};\n"
            "importScripts('engine_worker.js');\n")
        self.server.gate.clear()
        self.server.held.clear()
        self.load(self.PIECE_SIZE + "pieceSize = 1000; const Base = Worker;"
                  "window.Worker = class extends Base { constructor(url) { super('held_engine_worker.js'); } };")
        text = "よろしく\n" * 20000
        self.js("document.getElementById('textinput').value = arguments[0];", text)
        try:
            self.click("Command1")
            self.wait_for(self.server.held.is_set, "the worker held after its first piece")
            self.wait_for(lambda: self.js("return document.getElementById('workProgress').value > 0;"),
                          "the progress of the first piece")
            self.assertAlmostEqual(self.js("return document.getElementById('workProgress').value;"), 1000 / len(text))
            self.assertEqual(self.value("outputtxt"), "")
        finally:
            self.server.gate.set()
        self.wait_for(lambda: self.value("outputtxt"), "the result")
        self.assertTrue(self.js("return document.getElementById('outputtxt').value === Engine.convert(arguments[0]);",
                                text))

    # The engine, while the test holds it, is still loading: it compiles only
    # once openEngineGate() is called. Every value the page gives a text box
    # is kept in written[box's id].
    LOADING_ENGINE = """
    window.engineGate = new Promise((open) => (window.openEngineGate = open));
    let createEngine = null;
    Object.defineProperty(window, 'createYamikazeEngine', {
      configurable: true,
      get: () => createEngine && ((...options) => engineGate.then(() => createEngine(...options))),
      set: (create) => (createEngine = create),
    });
    window.written = { textinput: [], outputtxt: [] };
    const boxValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value');
    Object.defineProperty(HTMLTextAreaElement.prototype, 'value', {
      configurable: true,
      get() { return boxValue.get.call(this); },
      set(value) { written[this.id]?.push(value); boxValue.set.call(this, value); },
    });
    """

    def engine_loaded(self):
        self.js("openEngineGate();")
        browser.wait_for_engine(self.driver)

    def test_work_overtaken_while_the_engine_loads_never_fills_the_box(self):
        self.load(self.LOADING_ENGINE, engine=False)
        with self.subTest("conversion"):
            for text in ("よろしく", "ミルキー"):
                self.js("document.getElementById('textinput').value = arguments[0];", text)
                self.click("Command1")
            self.engine_loaded()
            self.wait_for(lambda: self.value("outputtxt"), "the result")
            self.settle()
            self.assertEqual(self.js("return written.outputtxt;"), ["魅婁鬼威"])
        self.load(self.LOADING_ENGINE, engine=False)
        with self.subTest("open"):
            for name, text in (("first.txt", "よろしく"), ("second.txt", "ミルキー")):
                self.driver.find_element("id", "open").send_keys(self.write_file(name, text.encode("cp932")))
            self.engine_loaded()
            self.wait_for(lambda: self.value("textinput"), "the opened text")
            self.settle()
            self.assertEqual(self.js("return written.textinput;"), ["ミルキー\n"])

    def test_cancelled_large_file_that_is_no_text_says_nothing(self):
        """A 2 MB file that is no text, opened while the engine loads: read,
        it says so; stopped before the engine could tell, it says nothing."""
        path = self.write_file("no-text.png", bytes.fromhex("89504E470D0A1A0A0000000D49484452") * (1 << 17))
        for cancelled in (False, True):
            with self.subTest(cancelled=cancelled):
                self.load(self.LOADING_ENGINE, engine=False)
                self.js("document.getElementById('textinput').value = 'old';")
                self.driver.find_element("id", "open").send_keys(path)
                self.wait_for(lambda: self.js("return !document.getElementById('work').hidden;"), "the progress bar")
                if cancelled:
                    self.click("workCancel")
                self.engine_loaded()
                self.settle()
                self.settle()
                self.assertEqual(self.message(), None if cancelled else NOT_TEXT)
                self.assertEqual(self.value("textinput"), "old")

    # The engine worker holds every text it is given until the test lets it go.
    HELD_WORKER = """
    window.heldTexts = [];
    window.Worker = class extends Worker {
      postMessage(message) { heldTexts.push(() => super.postMessage(message)); }
    };
    """

    def test_large_conversion_can_be_stopped(self):
        self.load(self.HELD_WORKER)
        text = "よろしく\n" * 200000
        self.js("document.getElementById('textinput').value = arguments[0];"
                "document.getElementById('outputtxt').value = 'before';", text)
        self.click("Command1")
        self.wait_for(lambda: self.js("return !document.getElementById('work').hidden;"), "the progress bar")
        self.assertEqual(self.js("return document.getElementById('workCaption').textContent;"), "変換しています…")
        self.focus("workCancel")
        self.press("Enter")
        self.assertTrue(self.js("return document.getElementById('work').hidden;"))
        self.js("heldTexts.forEach((post) => post());")  # to a worker that has been ended
        self.settle()
        self.assertEqual(self.value("outputtxt"), "before")
        # A small text converted while a large one is in work wins.
        self.click("Command1")
        self.js("document.getElementById('textinput').value = 'よろしく';")
        self.click("Command1")
        self.settle()
        self.js("heldTexts.forEach((post) => post());")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        self.assertTrue(self.js("return document.getElementById('work').hidden;"))

    def test_large_result_overtaken_while_it_is_being_shown_is_dropped(self):
        """The page paints its strip before it fills a box with a large
        result; a smaller conversion that comes in between keeps the box."""
        self.load("window.heldFrames = []; const frame = window.requestAnimationFrame.bind(window);"
                  "window.holdFrames = false;"
                  "window.requestAnimationFrame = (f) => holdFrames ? heldFrames.push(f) : frame(f);")
        self.js("document.getElementById('textinput').value = 'よろしく\\n'.repeat(200000);"
                "holdFrames = true;")
        self.click("Command1")
        self.wait_for(lambda: self.js("return performance.getEntriesByName('yamikaze-convert-converted').length;"),
                      "the engine's result")
        self.js("document.getElementById('textinput').value = 'ミルキー';")
        self.click("Command1")
        self.js("holdFrames = false; heldFrames.forEach((f) => requestAnimationFrame(f));")
        self.settle()
        self.settle()
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威")
        self.assertTrue(self.js("return document.getElementById('work').hidden;"))

    def test_large_file_reading_can_be_stopped(self):
        self.load("window.readGate = new Promise((open) => (window.openGate = open));"
                  "const read = Blob.prototype.arrayBuffer;"
                  "Blob.prototype.arrayBuffer = async function () { await readGate; return read.call(this); };")
        path, _ = self.large_file(10)
        self.js("document.getElementById('textinput').value = 'old';")
        self.driver.find_element("id", "open").send_keys(path)
        self.wait_for(lambda: self.js("return !document.getElementById('work').hidden;"), "the progress bar")
        self.assertEqual(self.js("return document.getElementById('workCaption').textContent;"),
                         "ファイルを読み込んでいます…")
        self.click("workCancel")
        self.js("openGate();")
        self.settle()
        self.settle()
        self.assertEqual(self.value("textinput"), "old")
        self.assertIsNone(self.message())
        self.assertTrue(self.js("return document.getElementById('work').hidden;"))

    # --- from a file ----------------------------------------------------------

    def test_page_works_opened_from_a_file(self):
        """Without a service worker, a manifest or an engine worker: a large
        text converts in the page itself."""
        self.load(url=pathlib.Path(PAGE_DIR, "index.html").resolve().as_uri())
        self.paste("textinput", "よろしく")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "夜露死苦")
        self.js("document.getElementById('textinput').value = 'ミルキー\\n'.repeat(50000);")
        self.click("Command1")
        self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 100;"), "the result")
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威\n" * 50000)
        self.assertIsNone(self.js("return navigator.serviceWorker?.controller ?? null;"))
        self.assertIsNone(self.js("return document.querySelector('link[rel=manifest]');"))
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])


class PhonePageTest(PageDriver):
    """The page on a phone: 360 by 740, touch and no keyboard or mouse."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
        cls.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tap(self, element_id):
        x, y = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.x + r.width / 2, r.y + r.height / 2];", element_id)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.settle()

    def test_enter_breaks_the_line_and_the_large_button_converts(self):
        self.load()
        self.assertTrue(self.js("return isTouchOnly();"))
        self.assertEqual(self.js("return document.getElementById('textinput').enterKeyHint;"), "enter")
        self.paste("textinput", "よろしく")
        self.press("Enter")
        self.paste("textinput", "ミルキー")
        self.settle()
        self.assertEqual(self.value("textinput"), "よろしく\nミルキー")
        self.assertEqual(self.value("outputtxt"), "")
        width, height = self.js("const r = document.getElementById('Command1').getBoundingClientRect();"
                                "return [r.width, r.height];")
        self.assertGreater(width, 300)
        self.assertGreaterEqual(height, 48)
        self.tap("Command1")
        self.assertEqual(self.value("outputtxt"), "夜露死苦\n魅婁鬼威")

    def test_axe_core_finds_nothing_in_any_state(self):
        self.assertNoAccessibilityFaults()

    def test_large_result_shows_in_the_output_boxs_place(self):
        self.load()
        rect = ("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height];")
        place = self.js(rect, "outputtxt")
        self.js("document.getElementById('textinput').value = 'ヨロシク、ミルキー\\n'.repeat(100000);")
        self.tap("Command1")
        self.wait_for(lambda: self.js("return LargeText.inView(document.getElementById('outputtxt'));"), "the view")
        self.assertEqual(self.js(rect, "outputtxtView"), place)
        self.assertTrue(self.js("return document.querySelector('#outputtxtView .large-text-rows')"
                                ".textContent.startsWith('夜露死苦、魅婁鬼威\\n');"))

    def test_touch_targets_are_at_least_44_px_tall(self):
        self.load()
        self.js("document.getElementById('tukaikata').click(); document.getElementById('version').click();")
        heights = self.js("return Array.from(document.querySelectorAll('button, .menu-item'))"
                          ".filter(e => e.getClientRects().length && !e.closest('#messageBox'))"
                          ".map(e => [e.id || e.className, e.getBoundingClientRect().height]);")
        self.assertGreater(len(heights), 8)
        low = [(name, height) for name, height in heights if height < 44]
        self.assertEqual(low, [])

    def test_panel_steps_back_for_the_focused_box_and_escape_closes_it(self):
        """On a phone a panel covers the window; the focus moving into the
        window (a keyboard's Tab, a screen reader) brings the window back."""
        self.load()
        self.tap("tukaikata")
        self.assertEqual(self.focused(), "Text1")
        self.focus("textinput")
        self.assertEqual(self.focused(), "textinput")
        self.assertTrue(self.js("const e = document.getElementById('textinput'); const r = e.getBoundingClientRect();"
                                "return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === e;"))
        self.press("Escape")
        self.assertFalse(self.js("return document.getElementById('Form3').open;"))

    def test_copy_by_tap(self):
        self.cdp("Browser.grantPermissions", origin=self.server.base.rstrip("/"),
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.load()
        self.paste("textinput", "ミルキー")
        self.tap("Command1")
        self.tap("copy")
        self.wait_for(lambda: self.js("return document.getElementById('copyStatus').textContent;"), "the note")
        self.assertEqual(self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[arguments.length - 1]);"), "魅婁鬼威")
        # The note shows where the button is, on the screen, and is read out.
        note, button, screen = self.js(
            "const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect();"
            " return [r.left, r.top, r.right, r.bottom]; };"
            "return [rect('copyStatus'), rect('copy'), [0, 0, innerWidth, innerHeight]];")
        self.assertEqual(self.js("return document.getElementById('copyStatus').getAttribute('role');"), "status")
        self.assertTrue(screen[0] <= note[0] and note[2] <= screen[2] and screen[1] <= note[1] and note[3] <= screen[3],
                        f"the note at {note} is off the screen {screen}")
        self.assertTrue(note[0] < button[2] and button[0] < note[2] and note[1] < button[3] and button[1] < note[3],
                        f"the note at {note} is not where the button is, {button}")


def png_size(path):
    data = pathlib.Path(path).read_bytes()
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


class InstalledPageTest(PageDriver):
    """The page served over http as `make run-web` serves it: installable,
    kept by its service worker, and loading and converting once the server
    is gone."""

    def test_installable_answers_shared_text_from_its_cache_and_works_offline(self):
        self.assertEqual(png_size(os.path.join(PAGE_DIR, "icon-192.png")), (192, 192))
        self.assertEqual(png_size(os.path.join(PAGE_DIR, "icon-512.png")), (512, 512))
        self.load()
        self.driver.set_script_timeout(60)
        self.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[arguments.length - 1](true));")
        errors = self.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = self.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors", []), [])

        # Shared from another app: the text stays on the device.
        self.server.requests.clear()
        self.driver.get(self.page_url + "?title=" + urllib.parse.quote("ヤミカゼ")
                        + "&text=" + urllib.parse.quote("よろしく"))
        browser.wait_for_engine(self.driver)
        self.wait_for(lambda: self.value("outputtxt"), "the shared text converted")
        self.assertEqual(self.value("textinput"), "ヤミカゼ\nよろしく")
        self.assertEqual(self.value("outputtxt"), self.js("return Engine.convert('ヤミカゼ\\nよろしく');"))
        self.assertEqual(self.js("return location.search;"), "")
        self.assertEqual([path for path in self.server.requests if "text" in path or "?" in path], [])

        # Offline: the server is gone, the page reloads and converts, a large
        # text through its engine worker too.
        self.server.close()
        self.driver.refresh()
        browser.wait_for_engine(self.driver)
        self.paste("textinput", "ミルキー")
        self.press("Enter")
        self.settle()
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威")
        self.js("document.getElementById('textinput').value = 'ミルキー\\n'.repeat(50000);"
                "window.workers = 0; const Base = Worker;"
                "window.Worker = class extends Base { constructor(...a) { super(...a); workers++; } };")
        self.click("Command1")
        self.wait_for(lambda: self.js("return document.getElementById('outputtxt').value.length > 100;"), "the result")
        self.assertEqual(self.value("outputtxt"), "魅婁鬼威\n" * 50000)
        self.assertEqual(self.js("return workers;"), 1)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        for folder in (cls.served, cls.downloads, cls.files):
            shutil.rmtree(folder, ignore_errors=True)


class UpdatedPageTest(PageDriver):
    """A new version of the page on the server while an old one is open."""

    def wait_for_service_worker(self):
        self.driver.set_script_timeout(60)
        self.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[arguments.length - 1](true));")

    def convert_large_text(self):
        self.js("document.getElementById('textinput').value = 'ミルキー\\n'.repeat(50000);"
                "document.getElementById('outputtxt').value = '';")
        self.click("Command1")
        return self.wait_for(lambda: self.value("outputtxt"), "the result")

    def test_new_version_waits_for_the_open_page_and_then_leaves_only_its_copy(self):
        self.load()
        self.wait_for_service_worker()
        self.driver.refresh()  # now from the service worker's copy
        browser.wait_for_engine(self.driver)
        self.assertIsNotNone(self.js("return navigator.serviceWorker.controller;"))

        # The new version's engine worker answers what no engine gives.
        page = pathlib.Path(self.served, "page")
        (page / "engine_worker.js").write_text("onmessage = () => postMessage({ converted: 'new version' });\n")
        service_worker = (page / "sw.js").read_text()
        (page / "sw.js").write_text(re.sub(r"const kCache = '[^']*'", "const kCache = 'yamikaze-new'", service_worker))
        self.driver.set_script_timeout(60)
        state = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
              const registration = await navigator.serviceWorker.getRegistration();
              await registration.update();
              const worker = registration.installing ?? registration.waiting;
              while (worker.state === 'installing') await new Promise((next) => worker.addEventListener('statechange', next, { once: true }));
              done(worker.state);
            })();
        """)
        self.assertEqual(state, "installed")
        self.settle()
        # The open page still has the old version, and starts its engine worker from it.
        self.assertEqual(self.convert_large_text(), "魅婁鬼威\n" * 50000)

        # Once no page of the old version is open, the new one takes over and keeps only its copy.
        # A page of the same server outside the page's folder, which no service worker answers.
        (pathlib.Path(self.served) / "outside.html").write_text("<!doctype html><link rel=icon href=\"data:,\"><title>outside</title>")
        self.assertOnlyOwnRequests()
        self.driver.get(self.server.base + "outside.html")
        caches = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
              const registration = await navigator.serviceWorker.getRegistration('page/');
              const worker = registration.waiting ?? registration.active;
              while (worker.state !== 'activated') await new Promise((next) => worker.addEventListener('statechange', next, { once: true }));
              done(await caches.keys());
            })();
        """)
        self.assertEqual(caches, ["yamikaze-new"])
        self.assertEqual(browser.requested_urls(self.driver), [self.server.base + "outside.html"])
        self.server.requests.remove("/outside.html")
        self.driver.get(self.page_url)
        browser.wait_for_engine(self.driver)
        self.assertEqual(self.convert_large_text(), "new version")


class SmallMemoryPageTest(PageDriver):
    """The page over an engine grown to 32 MB at most, where memory runs out:
    in the page, in its worker, in its codec. The command says so, the boxes
    keep what they held, and the engine converts afterwards."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shutil.copy(SMALL_MEMORY_ENGINE, os.path.join(cls.served, "page", "engine.js"))

    def assertOutOfMemoryTold(self, box, before):
        self.wait_for(self.message, "the message", seconds=120)
        self.assertEqual(self.message(), OUT_OF_MEMORY)
        self.press("Enter")
        self.settle()
        self.assertIsNone(self.message())
        self.assertEqual(self.value(box), before)
        self.assertTrue(self.js("return document.getElementById('work').hidden;"))

    def test_out_of_memory_is_told_and_the_engine_converts_afterwards(self):
        self.load()
        with self.subTest("the engine in the page"):
            self.assertEqual(self.js("try { Engine.convert('ヨ'.repeat(8e6)); return 'converted'; }"
                                     " catch (error) { return `${error.constructor.name}: ${error.message}`; }"),
                             "RangeError: out of memory")
            self.assertEqual(self.js("return Engine.convert('ヨロシク');"), "夜露死苦")
        with self.subTest("the worker, holding one kana run as long as the text"):
            self.js("document.getElementById('textinput').value = 'ヨ'.repeat(8e6);"
                    "document.getElementById('outputtxt').value = 'before';")
            self.click("Command1")
            self.assertOutOfMemoryTold("outputtxt", "before")
            self.js("document.getElementById('textinput').value = 'ヨロシク\\n'.repeat(20000);")
            self.click("Command1")
            self.wait_for(lambda: self.value("outputtxt") != "before", "the result")
            self.assertEqual(self.value("outputtxt"), "夜露死苦\n" * 20000)
        with self.subTest("the codec, opening a file"):
            self.js("document.getElementById('textinput').value = 'old';")
            path = self.files / "large-utf16.txt"
            path.write_bytes(b"\xff\xfe" + "ヨ".encode("utf-16-le") * 8_000_000)
            self.driver.find_element("id", "open").send_keys(str(path))
            self.assertOutOfMemoryTold("textinput", "old")
            self.assertEqual(self.js("return Engine.convert('ミルキー');"), "魅婁鬼威")
        with self.subTest("the codec, saving"):
            self.js("document.getElementById('outputtxt').value = 'ヨ'.repeat(8e6);")
            self.click("Command3")
            self.wait_for(self.message, "the message", seconds=120)
            self.assertEqual(self.message(), OUT_OF_MEMORY)
            self.press("Enter")
            self.assertNoDownload()


if __name__ == "__main__":
    PAGE_DIR, DESKTOP_CODE_PAGE_932, SMALL_MEMORY_ENGINE, AXE = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
