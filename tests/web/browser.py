"""Debian's Chromium, headless, driven through chromedriver, and a local
server for the page's folder that logs every request it gets."""

import functools
import http.server
import json
import os
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# The network here is closed: anything Chromium fetches in the background
# would hang, and the tests check that the page itself fetches nothing.
QUIET_FLAGS = [
    "--headless=new",
    "--disable-gpu",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--lang=ja",
]


class PageServer:
    """Serves `root` on 127.0.0.1 and remembers the path of every request. A
    request for a path ending in HOLD waits until the test opens `gate`, and
    sets `held` while it waits: a worker's synchronous request stops it there."""

    HOLD = "/test-hold"

    def __init__(self, root):
        self.requests = []
        self.gate = threading.Event()
        self.held = threading.Event()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                server.requests.append(self.path)
                if self.path.endswith(PageServer.HOLD):
                    server.held.set()
                    server.gate.wait(600)
                    self.send_response(204)
                    self.end_headers()
                    return
                super().do_GET()

        handler = functools.partial(Handler, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.gate.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def start_chromium(download_dir, width=1280, height=800):
    """A headless Chromium that logs its network events and saves downloads
    into `download_dir` without asking."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in QUIET_FLAGS:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="yamikaze-chromium-"))
    options.add_argument(f"--window-size={width},{height}")
    options.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": download_dir})
    driver.execute_cdp_cmd("Network.enable", {})
    return driver


def requested_urls(driver):
    """The URLs of the requests Chromium sent since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def wait_for_engine(driver):
    """Waits until the page has compiled its engine."""
    driver.set_script_timeout(60)
    driver.execute_async_script("Engine.ready.then(() => arguments[arguments.length - 1](true));")
