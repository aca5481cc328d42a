// The package's convert gives back all the wasm memory it takes, also when it
// fails after the engine has made its result (here the result's decoding is
// made to throw): 50 conversions of a 4 MB text, half of them failing, leave
// the engine's memory and the process's resident memory where they were
// after the first of each kind.
// Usage (from the scratch project): node --expose-gc memory_test.mjs
import assert from "node:assert/strict";

// The engine's memory, caught as the package instantiates its WebAssembly.
let memory;
const Instance = WebAssembly.Instance;
WebAssembly.Instance = function (module, imports) {
  const instance = new Instance(module, imports);
  memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
  return instance;
};
const { convert } = await import("yamikaze");
assert.ok(memory, "the package instantiated no WebAssembly memory");

const text = "ヨロシク、ミルキー。".repeat(200_000);  // 2 million code units, 4 MB
const expected = "夜露死苦、魅婁鬼威。".repeat(200_000);

// A conversion whose result cannot be made into a string.
function failingConversion() {
  const { decode } = TextDecoder.prototype;
  const { fromCharCode } = String;
  const { toString } = Buffer.prototype;
  const refuse = () => {
    throw new RangeError("no string for you");
  };
  TextDecoder.prototype.decode = refuse;
  String.fromCharCode = refuse;
  Buffer.prototype.toString = refuse;
  try {
    assert.throws(() => convert(text), /no string for you/);
  } finally {
    TextDecoder.prototype.decode = decode;
    String.fromCharCode = fromCharCode;
    Buffer.prototype.toString = toString;
  }
}

const megabytes = (bytes) => (bytes / 2 ** 20).toFixed(1);
function footprint() {
  globalThis.gc();
  return { wasm: memory.buffer.byteLength, rss: process.memoryUsage().rss };
}

assert.equal(convert(text), expected);
failingConversion();
const before = footprint();
for (let i = 0; i < 25; i++) {
  assert.equal(convert(text), expected);
  failingConversion();
  globalThis.gc();  // the texts of the round, so that RSS shows what stays
}
const after = footprint();
console.log(`after the first conversions: wasm ${megabytes(before.wasm)} MB, RSS ${megabytes(before.rss)} MB; `
  + `after 50 more: wasm ${megabytes(after.wasm)} MB, RSS ${megabytes(after.rss)} MB`);
assert.equal(after.wasm, before.wasm, "the wasm memory grew");
// 25 results left behind would be 100 MB; the margin is for the heap's own breathing.
assert.ok(after.rss - before.rss < 32 * 2 ** 20, "the resident memory grew");
