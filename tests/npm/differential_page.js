// The engine's differential cases through the package in the browser, where
// its units are copied by its module of GC arrays and string builtins
// (window.builtins says whether this browser has them) or by its loop and
// decoder. Leaves {builtins, cases, failures} in window.differential, or the
// failure in window.failure.
import { convert } from "./node_modules/yamikaze/index.js";

const fromUnits = (units) => {
  let text = "";
  for (let at = 0; at < units.length; at += 4096) text += String.fromCharCode(...units.slice(at, at + 4096));
  return text;
};

// A module importing one builtin instantiates without imports only where the builtins are given.
function hasBuiltins() {
  const name = (text) => [text.length, ...Array.from(text, (c) => c.charCodeAt(0))];
  // A type (func (param externref) (result i32)); its import wasm:js-string length.
  const bytes = [0, 97, 115, 109, 1, 0, 0, 0, 1, 6, 1, 96, 1, 111, 1, 127,
                 2, 25, 1, ...name("wasm:js-string"), ...name("length"), 0, 0];
  try {
    new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array(bytes), { builtins: ["js-string"] }));
    return true;
  } catch {
    return false;
  }
}

try {
  const lines = (await (await fetch("cases.jsonl")).text()).split("\n").filter((line) => line.startsWith("{"));
  let failures = 0;
  for (const line of lines) {
    const { input, output } = JSON.parse(line);
    if (convert(fromUnits(input)) !== fromUnits(output)) ++failures;
  }
  // Longer than the copier keeps its array for, then a short text again.
  const long = "ヨロシク、\uD800ミルキー。".repeat(400_000);
  if (convert(long) !== "夜露死苦、\uD800魅婁鬼威。".repeat(400_000)) ++failures;
  if (convert("\uDC00ヨロシク") !== "\uDC00夜露死苦") ++failures;
  window.differential = { builtins: hasBuiltins(), cases: lines.length + 2, failures };
} catch (error) {
  window.failure = String(error);
}
