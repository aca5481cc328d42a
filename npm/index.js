// yamikaze: rewrites the kana of a text into showy ateji kanji, ヨロシク →
// 夜露死苦. The engine is WebAssembly embedded in yamikaze_engine.js, compiled
// once when this module is first imported (no network, no eval).
import createEngine from "./yamikaze_engine.js";

const engine = await createEngine();

// Code units per String.fromCharCode call, well below any engine's argument limit.
const CHUNK = 8192;

// A well-formed text decodes at once, exactly unit for unit (a leading
// U+FEFF kept); one with a lone surrogate, which this decoder refuses rather
// than turn into U+FFFD, is rebuilt from its units a chunk at a time.
const wellFormed = new TextDecoder("utf-16le", { fatal: true, ignoreBOM: true });

function unitsToString(units) {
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
    let heap = engine.HEAPU16;
    const first = input >> 1;
    for (let i = 0; i < length; i++) heap[first + i] = text.charCodeAt(i);
    const out = input + unitBytes;
    const status = engine._yamikaze_convert_utf16_alloc(input, length, out, out + 4);
    if (status !== 0) throw new RangeError("convert: out of memory");
    const result = engine.HEAPU32[out >> 2];
    const resultLength = engine.HEAPU32[(out + 4) >> 2];
    heap = engine.HEAPU16;  // the memory may have grown during the conversion
    const converted = unitsToString(heap.subarray(result >> 1, (result >> 1) + resultLength));
    engine._yamikaze_free(result);
    return converted;
  } finally {
    engine._free(input);
  }
}

export default convert;
