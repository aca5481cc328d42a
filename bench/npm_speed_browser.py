#!/usr/bin/python3
"""The npm package's convert in Debian's headless Chromium, where its module
of GC arrays and string builtins copies the units, on the text and on the
text with lone surrogates at its ends, against the package's own wasm engine
called directly on units already in its memory, the two in turn again and
again so that the machine's load falls on both alike; beside them the route
through UTF-8 (TextEncoder.encodeInto in, the engine's UTF-8 call,
TextDecoder out) and what the copies that browsers without those builtins
take (the charCodeAt loop, TextDecoder) cost by themselves. Prints the best
times and the median of each route's time over the direct call's, pair by
pair.
  bench/npm_speed_browser.py WEB_BUILD FILE [REPETITIONS]
WEB_BUILD is the web build (build-web), with the package's folder npm and
npm-bench's module that has the UTF-8 call too; FILE holds UTF-16LE.
Debian's python3 has the selenium it needs."""

import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>npm speed</title><link rel="icon" href="data:,">
<script type="module" src="speed.js"></script></head><body></body></html>
"""

# The measurement itself, in the page. `window.speed` holds its figures at the end.
SCRIPT = r"""
import { convert } from "./index.js";
import createEngine from "./bench_engine.js";

const engine = {};
createEngine(engine);
const repetitions = REPETITIONS;
const units = new Uint16Array(await (await fetch("text.utf16")).arrayBuffer());
let text = "";
for (let at = 0; at < units.length; at += 8192) {
  text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
}

const input = engine._malloc(units.length * 3 + 16);
const words = engine._malloc(16);
engine.HEAPU16.set(units, input >> 1);
function direct() {
  if (engine._yamikaze_convert_utf16_alloc(input, units.length, words, words + 4) !== 0) throw new Error("memory");
  engine._yamikaze_free(engine.HEAPU32[words >> 2]);
}

const encoder = new TextEncoder();
const utf8Decoder = new TextDecoder("utf-8", { fatal: true });
const utf16Decoder = new TextDecoder("utf-16le", { fatal: true, ignoreBOM: true });
function throughUtf8() {
  const bytes = engine._malloc(text.length * 3);
  const { written } = encoder.encodeInto(text, engine.HEAPU8.subarray(bytes, bytes + text.length * 3));
  if (engine._yamikaze_convert_utf8_alloc(bytes, written, words, words + 4, 0) !== 0) throw new Error("utf8");
  const result = engine.HEAPU32[words >> 2], length = engine.HEAPU32[(words + 4) >> 2];
  const out = utf8Decoder.decode(engine.HEAPU8.subarray(result, result + length));
  engine._yamikaze_free(result);
  engine._free(bytes);
  return out;
}

const bytesIn = engine._malloc(units.length * 3 + 16);
const utf8Length = encoder.encodeInto(text, engine.HEAPU8.subarray(bytesIn, bytesIn + units.length * 3)).written;
function directUtf8() {
  if (engine._yamikaze_convert_utf8_alloc(bytesIn, utf8Length, words, words + 4, 0) !== 0) throw new Error("utf8");
  engine._yamikaze_free(engine.HEAPU32[words >> 2]);
}
function loopIn() {
  const heap = engine.HEAPU16, first = input >> 1;
  for (let i = 0; i < text.length; i++) heap[first + i] = text.charCodeAt(i);
}
function encodeIn() { encoder.encodeInto(text, engine.HEAPU8.subarray(bytesIn, bytesIn + units.length * 3)); }
function decodeUtf16() { return utf16Decoder.decode(engine.HEAPU16.subarray(input >> 1, (input >> 1) + units.length)); }
function fromCharCodes() {
  const view = engine.HEAPU16.subarray(input >> 1, (input >> 1) + units.length);
  let out = "";
  for (let at = 0; at < view.length; at += 8192) out += String.fromCharCode.apply(null, view.subarray(at, at + 8192));
  return out;
}
function decodeUtf8() { return utf8Decoder.decode(engine.HEAPU8.subarray(bytesIn, bytesIn + utf8Length)); }

function milliseconds(work) {
  const start = performance.now();
  work();
  return performance.now() - start;
}
const lone = "\uDC00" + text.slice(1, -1) + "\uD800";
const routes = { npm: () => convert(text), npmLone: () => convert(lone), utf8: throughUtf8, direct, directUtf8, loopIn, encodeIn, decodeUtf16, fromCharCodes, decodeUtf8 };
const times = Object.fromEntries(Object.keys(routes).map((name) => [name, []]));
if (throughUtf8() !== convert(text)) throw new Error("the routes differ");
for (let i = 0; i < repetitions; i++) {
  for (const [name, work] of Object.entries(routes)) {
    times[name].push(milliseconds(work));
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const ratio = (name) => median(times[name].map((time, i) => time / times.direct[i]));
window.speed = {
  units: units.length,
  best: Object.fromEntries(Object.entries(times).map(([name, list]) => [name, Math.min(...list)])),
  median: Object.fromEntries(Object.entries(times).map(([name, list]) => [name, median(list)])),
  npmOverDirect: ratio("npm"),
  loneOverDirect: ratio("npmLone"),
  utf8OverDirect: ratio("utf8"),
};
"""


def main(web_build, text_file, repetitions):
    work = tempfile.mkdtemp(prefix="yamikaze-npm-speed-")
    for name in ("index.js", "yamikaze_engine.js"):
        shutil.copy(os.path.join(web_build, "npm", name), work)
    shutil.copy(os.path.join(web_build, "npm-bench", "yamikaze_engine.js"),
                os.path.join(work, "bench_engine.js"))
    shutil.copy(text_file, os.path.join(work, "text.utf16"))
    with open(os.path.join(work, "index.html"), "w", encoding="utf-8") as page:
        page.write(PAGE)
    with open(os.path.join(work, "speed.js"), "w", encoding="utf-8") as script:
        script.write(SCRIPT.replace("REPETITIONS", str(repetitions)))
    server = browser.PageServer(work)
    driver = browser.start_chromium(tempfile.mkdtemp(prefix="yamikaze-npm-speed-downloads-"))
    try:
        driver.get(server.base + "index.html")
        deadline = time.monotonic() + 600
        while (speed := driver.execute_script("return window.speed ?? null")) is None:
            errors = [entry for entry in driver.get_log("browser")
                      if entry["level"] == "SEVERE" and entry["source"] != "network"]
            if errors or time.monotonic() > deadline:
                sys.exit(f"npm_speed_browser: the page failed: {json.dumps(errors)}")
            time.sleep(0.2)
    finally:
        driver.quit()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{speed['units']} units, best / median of {repetitions} in ms:")
    for name, best in speed["best"].items():
        print(f"  {name:12} {best:6.2f} {speed['median'][name]:6.2f}")
    print(f"npm / direct, median of {repetitions} pairs: {speed['npmOverDirect']:.2f}x")
    print(f"npm with lone surrogates / direct, median of {repetitions} pairs: {speed['loneOverDirect']:.2f}x")
    print(f"UTF-8 route / direct, median of {repetitions} pairs: {speed['utf8OverDirect']:.2f}x")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: npm_speed_browser.py WEB_BUILD FILE [REPETITIONS]")
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 21)
