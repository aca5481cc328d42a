"""The npm package in headless Chromium: a page served from a scratch
project that installed the package imports it from node_modules, under a
content security policy without eval, and converts the README's examples and
a text with lone surrogates; it asks for nothing outside the project.
Usage: browser_test.py PROJECT_DIR (with page.html and page.js in it)"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import browser  # noqa: E402

EXPECTED = ["夜露死苦", "魅婁鬼威", "喧嘩上等", "夜露死苦\r\n癌罵麗\n", "\ud800夜露死苦\udc00", "\ufeff魅婁鬼威"]
SLOWDOWN = int(os.environ.get("YAMIKAZE_TEST_SLOWDOWN", "1"))


def units(text):
    return [int.from_bytes(text.encode("utf-16-le", "surrogatepass")[i:i + 2], "little")
            for i in range(0, len(text.encode("utf-16-le", "surrogatepass")), 2)]


def main(project):
    server = browser.PageServer(project)
    downloads = tempfile.mkdtemp(prefix="yamikaze-npm-downloads-")
    driver = browser.start_chromium(downloads)
    try:
        driver.get(server.base + "page.html")
        deadline = time.monotonic() + 60 * SLOWDOWN
        outcome = None
        while outcome is None and time.monotonic() < deadline:
            outcome = driver.execute_script(
                "return window.failure !== undefined ? {failure: window.failure}"
                " : window.results !== undefined ? {results: window.results} : null;")
            if outcome is None:
                time.sleep(0.05)
        assert outcome is not None, "the page never converted"
        assert "failure" not in outcome, "the page failed: " + outcome["failure"]
        for got, expected in zip(outcome["results"], EXPECTED):
            assert got == units(expected), f"{expected!r}: got units {got}"
        assert len(outcome["results"]) == len(EXPECTED)
        for url in browser.requested_urls(driver):
            assert url.startswith((server.base, "data:", "chrome://")), "the page requested " + url[:200]
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"
                  and "Content Security Policy" in entry["message"] and "eval" in entry["message"]]
        assert not errors, f"the package needed eval: {errors}"
        print(f"yamikaze from npm in Chromium: {len(EXPECTED)} conversions right, "
              f"requests only to its own project ({len(server.requests)})")
    finally:
        driver.quit()
        server.close()


if __name__ == "__main__":
    main(sys.argv[1])
