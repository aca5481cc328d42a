// yamikaze: rewrites the kana of a text into showy ateji kanji, ヨロシク →
// 夜露死苦. The engine is WebAssembly embedded in yamikaze_engine.js, compiled
// synchronously when this module is first loaded (no network, no eval, no
// top-level await). The build makes the CommonJS form index.cjs from this file.
import createEngine from "./yamikaze_engine.js";

// The engine puts its functions and memory views on the object it is given,
// all of them before createEngine returns, since its compilation is synchronous.
const engine = {};
createEngine(engine);
if (!engine.calledRun) throw new Error("yamikaze: the WebAssembly engine did not start");

// Under Node a Buffer over the module's memory copies a string's UTF-16 code
// units in and out natively, lone surrogates as they are, several times faster
// than a loop over charCodeAt and a TextDecoder; elsewhere those do it.
const NodeBuffer = globalThis.process?.versions?.node !== undefined ? globalThis.Buffer : undefined;

// Code units per String.fromCharCode call, well below any engine's argument limit.
const CHUNK = 8192;

// A well-formed text decodes at once, exactly unit for unit (a leading
// U+FEFF kept); one with a lone surrogate, which this decoder refuses rather
// than turn into U+FFFD, is rebuilt from its units a chunk at a time.
const wellFormed = new TextDecoder("utf-16le", { fatal: true, ignoreBOM: true });

function writeUnits(text, address) {
  if (NodeBuffer) {
    NodeBuffer.from(engine.HEAPU8.buffer, address, text.length * 2).write(text, "utf16le");
    return;
  }
  const heap = engine.HEAPU16;
  const first = address >> 1;
  for (let i = 0; i < text.length; i++) heap[first + i] = text.charCodeAt(i);
}

function readUnits(address, length) {
  if (NodeBuffer) return NodeBuffer.from(engine.HEAPU8.buffer, address, length * 2).toString("utf16le");
  const units = engine.HEAPU16.subarray(address >> 1, (address >> 1) + length);
  try {
    return wellFormed.decode(units);
  } catch {
    let text = "";
    for (let at = 0; at < units.length; at += CHUNK) {
      text += String.fromCharCode.apply(null, units.subarray(at, at + CHUNK));
    }
    return text;
  }
}

/**
 * The conversion of `text`: its kana become ateji kanji, and every other
 * UTF-16 code unit, a lone surrogate too, stays as it is.
 * @param {string} text
 * @returns {string}
 */
export function convert(text) {
  if (typeof text !== "string") throw new TypeError("convert: the text must be a string");
  const length = text.length;
  // The input's units, then, 4-byte aligned, two 32-bit words for the result's address and length.
  const unitBytes = Math.ceil(length / 2) * 4;
  const input = engine._malloc(unitBytes + 8);
  if (input === 0) throw new RangeError("convert: out of memory");
  try {
    writeUnits(text, input);
    const out = input + unitBytes;
    const status = engine._yamikaze_convert_utf16_alloc(input, length, out, out + 4);
    if (status !== 0) throw new RangeError("convert: out of memory");
    const result = engine.HEAPU32[out >> 2];
    const resultLength = engine.HEAPU32[(out + 4) >> 2];
    try {
      return readUnits(result, resultLength);  // through views made after the memory grew
    } finally {
      engine._yamikaze_free(result);
    }
  } finally {
    engine._free(input);
  }
}

export default convert;
