#!/usr/bin/python3
"""Takes docs/web-screenshot.png and docs/web-screenshot-phone.png: the page in
headless Chromium, a text pasted into the input box and converted with Enter,
at a desktop's width and at a phone's (360 px). Run from anywhere after
`make web`: docs/web_screenshot.py [page folder]"""

import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import browser  # noqa: E402

page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build-web", "page")
url = "file://" + os.path.abspath(os.path.join(page, "index.html"))
TEXT = "よろしく、ミルキーです。\nケンカジョウトウ！しちしょうほうこく"


def shoot(driver, path, width, height, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
    driver.get(url)
    browser.wait_for_engine(driver)
    driver.execute_script("document.getElementById('textinput').focus();")
    driver.execute_cdp_cmd("Input.insertText", {"text": TEXT})
    for kind in ("keyDown", "keyUp"):
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": kind, "key": "Enter", "code": "Enter",
                                                          "windowsVirtualKeyCode": 13, "text": "\r"})
    driver.execute_script("document.activeElement.blur();")
    driver.save_screenshot(path)


driver = browser.start_chromium(tempfile.mkdtemp())
try:
    shoot(driver, os.path.join(here, "web-screenshot.png"), 740, 330, False)
    shoot(driver, os.path.join(here, "web-screenshot-phone.png"), 360, 560, True)
finally:
    driver.quit()
