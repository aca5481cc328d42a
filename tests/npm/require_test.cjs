// The npm package from CommonJS: require("yamikaze") gives the CommonJS
// entry, which converts as soon as it is required (no await), and a default
// export for code compiled from a default import.
// Usage (from the scratch project): node require_test.cjs
const assert = require("node:assert/strict");
const yamikaze = require("yamikaze");

assert.match(require.resolve("yamikaze"), /index\.cjs$/, "require chose the CommonJS entry");
assert.equal(yamikaze.convert("ヨロシク"), "夜露死苦");
assert.equal(yamikaze.convert("\uD800ケンカジョウトウ\uDC00"), "\uD800喧嘩上等\uDC00");
assert.equal(yamikaze.default, yamikaze.convert, "the default export is convert");
assert.throws(() => yamikaze.convert(42), TypeError);
console.log("yamikaze from require: converts");
