// The npm package as a project installs it: `import { convert } from
// "yamikaze"` converts the README's examples, keeps every UTF-16 code unit
// that is not kana (lone surrogates too), and gives the literal reference's
// output for each of the engine's differential cases.
// So do the whole conversions every front end shares (tests/data). With a
// third argument, no-buffer, all of it runs as in a browser: the package
// copies the code units without Node's Buffer.
// Usage (from the scratch project): node package_test.mjs CASES.jsonl CONVERSION_EXAMPLES.txt [no-buffer]
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

const withoutBuffer = process.argv[4] === "no-buffer";
if (withoutBuffer) delete globalThis.Buffer;
const { default: convertByDefault, convert } = await import("yamikaze");

const examples = [
  ["ヨロシク", "夜露死苦"],
  ["ミルキー", "魅婁鬼威"],
  ["ケンカジョウトウ", "喧嘩上等"],
  ["よろしく\r\nｶﾞﾝﾊﾞﾚ\n", "夜露死苦\r\n癌罵麗\n"],
  ["", ""],
  ["\uD800ヨロシク\uDFFF😀\uDC00", "\uD800夜露死苦\uDFFF😀\uDC00"],
  ["\uFEFFヨロシク\uFEFF", "\uFEFF夜露死苦\uFEFF"],  // a byte-order mark is text like any other
  ["ヨロシク\uDBFF", "夜露死苦\uDBFF"],
];
for (const [input, output] of examples) {
  assert.equal(convert(input), output, `convert(${JSON.stringify(input)})`);
}
const unescape = (field) => field.replace(/\\(.)/g, (_, c) => ({ r: "\r", n: "\n" })[c] ?? c);
for (const line of readFileSync(process.argv[3], "utf8").split("\n")) {
  if (!line || line.startsWith("#")) continue;
  const [name, input, output] = line.split("\t").map(unescape);
  assert.equal(convert(input), output, name);
}

assert.equal(convertByDefault, convert, "the default export is convert");
assert.throws(() => convert(42), TypeError);

// A text long enough that the wasm memory grows while converting it.
const long = "ヨロシク、ミルキー。".repeat(200_000);
assert.equal(convert(long), "夜露死苦、魅婁鬼威。".repeat(200_000), "a 4 MB text");

// A text from its code units, a few thousand at a time.
function fromUnits(units) {
  let text = "";
  for (let at = 0; at < units.length; at += 4096) {
    text += String.fromCharCode(...units.slice(at, at + 4096));
  }
  return text;
}

let cases = 0;
let failures = 0;
for (const line of readFileSync(process.argv[2], "utf8").split("\n")) {
  if (!line.startsWith("{")) {
    if (line) console.log(line);  // the seed
    continue;
  }
  const { input, output } = JSON.parse(line);
  const text = fromUnits(input);
  const expected = fromUnits(output);
  ++cases;
  if (convert(text) !== expected) {
    if (++failures <= 5) console.error(`differs from the reference: input [${input.join(",")}]`);
  }
}
assert.ok(cases > 0, "no differential cases were read");
assert.equal(failures, 0, `${failures} of ${cases} differential cases differ`);
console.log(`yamikaze from npm${withoutBuffer ? " without Buffer" : ""}: ` +
            `the examples and ${cases} differential cases right`);
