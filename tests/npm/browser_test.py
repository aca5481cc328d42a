"""The npm package in headless Chromium, served from a scratch project that
installed it: imported from node_modules as an ES module (page.js) and
bundled by esbuild in its default format (bundle.js, a classic script) and
as an ES module (bundle-esm.js). Each converts the README's examples and
texts with lone surrogates under the content security policy the README
names and under a strict one, asks for nothing outside the project, and
leaves the console clean. Then the engine's differential cases
(cases.jsonl) through the package in a page of their own, where Chromium
copies the units through the package's module of GC arrays and string builtins.
Usage: browser_test.py PROJECT_DIR (with page.js, bundle.js, bundle-esm.js,
differential_page.js and cases.jsonl in it)"""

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


POLICIES = {
    "readme": "script-src 'self' 'wasm-unsafe-eval'",
    "strict": "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'",
}
SCRIPTS = {
    "module": '<script type="module" src="page.js"></script>',
    "esbuild-default": '<script src="bundle.js"></script>',
    "esbuild-esm": '<script type="module" src="bundle-esm.js"></script>',
}
PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{policy}">
<title>yamikaze from npm</title>
{script}
</head><body></body></html>
"""


def write_pages(project):
    """The page of each script under each policy, named after both."""
    names = []
    for policy_name, policy in POLICIES.items():
        for script_name, script in SCRIPTS.items():
            name = f"{script_name}-{policy_name}.html"
            with open(os.path.join(project, name), "w", encoding="utf-8") as page:
                page.write(PAGE.format(policy=policy, script=script))
            names.append(name)
    return names


def main(project):
    pages = write_pages(project)
    server = browser.PageServer(project)
    downloads = tempfile.mkdtemp(prefix="yamikaze-npm-downloads-")
    driver = browser.start_chromium(downloads)
    try:
        for page in pages:
            check_page(driver, server, page)
        cases = check_differential(driver, server, project)
        print(f"yamikaze from npm in Chromium: {len(EXPECTED)} conversions right on each of "
              f"{len(pages)} pages ({', '.join(SCRIPTS)}; {' and '.join(POLICIES)} policy), "
              f"requests only to its own project ({len(server.requests)}), a clean console; "
              f"{cases} differential cases right through the string builtins")
    finally:
        driver.quit()
        server.close()


def wait_for(driver, page, expression):
    """The value of `expression` in `page` once it is not null, or the page's failure."""
    deadline = time.monotonic() + 120 * SLOWDOWN
    outcome = None
    while outcome is None and time.monotonic() < deadline:
        outcome = driver.execute_script(
            f"return window.failure !== undefined ? {{failure: window.failure}} : {expression} ?? null;")
        if outcome is None:
            time.sleep(0.05)
    assert outcome is not None, page + ": the page never finished"
    assert "failure" not in outcome, page + ": the page failed: " + str(outcome["failure"])
    return outcome


def check_differential(driver, server, project):
    """Runs the differential cases in Chromium; returns how many there were."""
    with open(os.path.join(project, "differential.html"), "w", encoding="utf-8") as page:
        page.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>cases</title>'
                   '<link rel="icon" href="data:,"><script type="module" src="differential_page.js"></script>'
                   '</head><body></body></html>')
    driver.get(server.base + "differential.html")
    outcome = wait_for(driver, "differential.html", "window.differential")
    assert outcome["builtins"], "this Chromium has no string builtins, so their copying went untested"
    assert outcome["cases"] > 1, "no differential cases were read"
    assert outcome["failures"] == 0, f"{outcome['failures']} of {outcome['cases']} differential cases differ"
    return outcome["cases"]


def check_page(driver, server, page):
    """Loads `page` and checks its conversions, its requests and its console."""
    driver.get(server.base + page)
    deadline = time.monotonic() + 60 * SLOWDOWN
    outcome = None
    while outcome is None and time.monotonic() < deadline:
        outcome = driver.execute_script(
            "return window.failure !== undefined ? {failure: window.failure}"
            " : window.results !== undefined ? {results: window.results} : null;")
        if outcome is None:
            time.sleep(0.05)
    assert outcome is not None, page + ": the page never converted"
    assert "failure" not in outcome, page + ": the page failed: " + outcome["failure"]
    for got, expected in zip(outcome["results"], EXPECTED):
        assert got == units(expected), f"{page}: {expected!r}: got units {got}"
    assert len(outcome["results"]) == len(EXPECTED)
    for url in browser.requested_urls(driver):
        assert url.startswith((server.base, "data:", "chrome://")), page + ": the page requested " + url[:200]
    # Chromium's own asking for /favicon.ico apart.
    console = [entry["message"] for entry in driver.get_log("browser") if "/favicon.ico" not in entry["message"]]
    assert not console, f"{page}: the console says {console}"


if __name__ == "__main__":
    main(sys.argv[1])
