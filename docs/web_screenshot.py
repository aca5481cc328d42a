#!/usr/bin/python3
"""Takes the page's pictures in docs/: web-screenshot.png and
web-screenshot-phone.png, and the same in the dark scheme
(web-screenshot-dark.png, web-screenshot-phone-dark.png). The page in
headless Chromium, a text pasted into the input box and converted, at a
desktop's width (1280 px) and on a phone (360 px, touch). Run from anywhere
after `make web`: docs/web_screenshot.py [page folder]"""

import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import browser  # noqa: E402

page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build-web", "page")
url = "file://" + os.path.abspath(os.path.join(page, "index.html"))
TEXT = "よろしく、ミルキーです。\nケンカジョウトウ！しちしょうほうこく"

# name, width, height, phone
SHOTS = [("web-screenshot", 1280, 400, False), ("web-screenshot-phone", 360, 740, True)]


def shoot(driver, path, width, height, phone, scheme):
    cdp = driver.execute_cdp_cmd
    cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1,
                                               "mobile": phone})
    cdp("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})
    cdp("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    driver.get(url)
    browser.wait_for_engine(driver)
    driver.execute_script("document.getElementById('textinput').focus();")
    cdp("Input.insertText", {"text": TEXT})
    driver.execute_script("document.getElementById('Command1').click();")
    driver.execute_async_script("const done = arguments[arguments.length - 1];"
                                "requestAnimationFrame(() => setTimeout(done, 0));")
    driver.execute_script("document.activeElement.blur();")
    driver.save_screenshot(path)


driver = browser.start_chromium(tempfile.mkdtemp())
try:
    for name, width, height, phone in SHOTS:
        for scheme, suffix in (("light", ""), ("dark", "-dark")):
            shoot(driver, os.path.join(here, f"{name}{suffix}.png"), width, height, phone, scheme)
finally:
    driver.quit()
