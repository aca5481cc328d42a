// The npm package's convert on one text under node against the package's
// own wasm engine called directly on the same units already in its memory
// (no JavaScript copying), the two in turn again and again, so that the
// machine's load falls on both alike. Prints the best of each in MB/s of
// UTF-16 input, as engine_speed does, and the median of convert's time over
// the direct call's, pair by pair.
//   node bench/npm_speed.mjs PACKAGE_DIR FILE [REPETITIONS]
// PACKAGE_DIR is the package's folder (build-web/npm); FILE holds UTF-16LE.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, file, repetitionsText] = process.argv.slice(2);
const moduleUrl = (name) => pathToFileURL(resolve(packageDir, name)).href;
const { convert } = await import(moduleUrl("index.js"));
const { default: createEngine } = await import(moduleUrl("yamikaze_engine.js"));
const engine = {};
createEngine(engine);

const bytes = readFileSync(file);
const units = new Uint16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
let text = "";
for (let at = 0; at < units.length; at += 8192) {
  text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
}
const input = engine._malloc(units.length * 2 + 8);
engine.HEAPU16.set(units, input >> 1);
const out = input + units.length * 2;
function convertDirectly() {
  if (engine._yamikaze_convert_utf16_alloc(input, units.length, out, out + 4) !== 0) throw new RangeError("out of memory");
  engine._yamikaze_free(engine.HEAPU32[out >> 2]);
}
function milliseconds(work) {
  const start = performance.now();
  work();
  return performance.now() - start;
}

const repetitions = Number(repetitionsText ?? 21);
const npmTimes = [];
const directTimes = [];
let outputUnits = 0;
for (let i = 0; i < repetitions; i++) {
  npmTimes.push(milliseconds(() => (outputUnits = convert(text).length)));
  directTimes.push(milliseconds(convertDirectly));
}
const ratios = npmTimes.map((time, i) => time / directTimes[i]).sort((a, b) => a - b);
const megabytes = (text.length * 2) / (1024 * 1024);
const line = (label, times) => {
  const best = Math.min(...times);
  return `${label.padEnd(7)} ${text.length} units in, ${outputUnits} out: best of ${repetitions} ` +
         `${best.toFixed(2)} ms, ${Math.round(megabytes / (best / 1000))} MB/s`;
};
console.log(line("npm", npmTimes));
console.log(line("direct", directTimes));
console.log(`npm / direct, median of ${repetitions} pairs: ${ratios[repetitions >> 1].toFixed(2)}x`);
