// The package's convert when memory runs out, through index.js over the
// same engine grown to 32 MB at most (the web build's npm-small-memory/):
// a text too large for it is refused with RangeError("convert: out of
// memory"), whether the text itself or the conversion does not fit, and the
// engine still converts afterwards. The package's own engine refuses 300
// million code units the same way.
// Usage: node out_of_memory_test.mjs SMALL_MEMORY_PACKAGE_DIR
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import path from "node:path";

const { convert } = await import(pathToFileURL(path.join(process.argv[2], "index.js")).href);

// 'ヨ' × 3 million converts there; 6 million fit as text but not through the
// conversion; 20 million do not fit at all.
assert.equal(convert("ヨ".repeat(3_000_000)), "夜".repeat(3_000_000));
for (const length of [6_000_000, 20_000_000]) {
  assert.throws(() => convert("ヨ".repeat(length)), (error) => error instanceof RangeError
    && error.message === "convert: out of memory", `${length} code units`);
  assert.equal(convert("ヨロシク"), "夜露死苦", `after ${length} code units`);
}
console.log("out of memory: RangeError, and the engine converts afterwards");
