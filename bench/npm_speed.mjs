// The npm package's convert on one text under node, again and again,
// printing the best speed in MB/s of UTF-16 input, as engine_speed does.
//   node bench/npm_speed.mjs PACKAGE_DIR FILE [REPETITIONS]
// PACKAGE_DIR is the package's folder (build-web/npm); FILE holds UTF-16LE.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, file, repetitionsText] = process.argv.slice(2);
const { convert } = await import(pathToFileURL(resolve(packageDir, "index.js")).href);
const bytes = readFileSync(file);
const units = new Uint16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
let text = "";
for (let at = 0; at < units.length; at += 8192) {
  text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
}
const repetitions = Number(repetitionsText ?? 20);
let best = Infinity;
let outputUnits = 0;
for (let i = 0; i < repetitions; i++) {
  const start = performance.now();
  outputUnits = convert(text).length;
  best = Math.min(best, performance.now() - start);
}
const megabytes = (text.length * 2) / (1024 * 1024);
console.log(`npm     ${text.length} units in, ${outputUnits} out: best of ${repetitions} ` +
            `${best.toFixed(2)} ms, ${Math.round(megabytes / (best / 1000))} MB/s`);
