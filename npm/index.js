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
// than a loop over charCodeAt and a TextDecoder.
const NodeBuffer = globalThis.process?.versions?.node !== undefined ? globalThis.Buffer : undefined;

// Where WebAssembly has the JavaScript string builtins (wasm:js-string) and
// GC arrays, a small module of its own copies the units between the string
// and the engine's memory through an array of 16-bit units, which the
// builtins fill from a string and make a string from natively: in Chromium
// the result comes out five times faster than through TextDecoder. Its code
// is written out below, instruction by instruction.
const leb = (n) => {
  const bytes = [];
  do bytes.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0)); while ((n >>>= 7) !== 0);
  return bytes;
};
const wasmName = (name) => [name.length, ...Array.from(name, (c) => c.charCodeAt(0))];
const wasmSection = (id, entries) => {
  const body = [...leb(entries.length), ...entries.flat()];
  return [id, ...leb(body.length), ...body];
};
const wasmBody = (locals, code) => {
  const body = [locals.length, ...locals.flat(), ...code, 0x0b];
  return [...leb(body.length), ...body];
};
const I32 = 0x7f;
const EXTERNREF = 0x6f;
const STRING = [0x64, 0x6f];  // (ref extern)
const UNITS = [0x63, 0x00];   // (ref null 0), type 0 the array of mutable i16
const wasmFunc = (params, results) => [0x60, params.length, ...params.flat(), results.length, ...results.flat()];
// The scratch array is kept for the next call up to this many units (8 MB).
const KEPT_UNITS = [0x80, 0x80, 0x80, 0x02];  // 1 << 22, as a signed LEB128
const unitsModule = [
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
  ...wasmSection(1, [
    [0x5e, 0x77, 0x01],                            // 0: (array (mut i16))
    wasmFunc([EXTERNREF, UNITS, I32], [I32]),      // 1: intoCharCodeArray
    wasmFunc([UNITS, I32, I32], [STRING]),         // 2: fromCharCodeArray
    wasmFunc([EXTERNREF], [I32]),                  // 3: length
    wasmFunc([I32], [UNITS]),                      // 4: scratch(length)
    wasmFunc([EXTERNREF, I32], []),                // 5: write(text, address)
    wasmFunc([I32, I32], [STRING]),                // 6: read(address, length)
  ]),
  ...wasmSection(2, [
    [...wasmName("wasm:js-string"), ...wasmName("intoCharCodeArray"), 0x00, 1],
    [...wasmName("wasm:js-string"), ...wasmName("fromCharCodeArray"), 0x00, 2],
    [...wasmName("wasm:js-string"), ...wasmName("length"), 0x00, 3],
    [...wasmName("env"), ...wasmName("memory"), 0x02, 0x00, 0x00],
  ]),
  ...wasmSection(3, [[4], [5], [6]]),
  ...wasmSection(6, [[...UNITS, 0x01, 0xd0, 0x00, 0x0b]]),  // the kept array, null at first
  ...wasmSection(7, [[...wasmName("write"), 0x00, 4], [...wasmName("read"), 0x00, 5]]),
  ...wasmSection(10, [
    // scratch: the kept array if it is long enough, else a new one, kept if not too long.
    wasmBody([[1, ...UNITS]], [
      0x23, 0x00, 0x22, 0x01, 0xd1,                         // kept is null
      0x04, I32, 0x41, 0x01, 0x05,                          // or
      0x20, 0x01, 0xfb, 0x0f, 0x20, 0x00, 0x49, 0x0b,       //   its length < length
      0x04, 0x40,                                           // then
      0x20, 0x00, 0xfb, 0x07, 0x00, 0x21, 0x01,             //   array = new array(length)
      0x20, 0x00, 0x41, ...KEPT_UNITS, 0x4d,                //   if length <= KEPT_UNITS
      0x04, 0x40, 0x20, 0x01, 0x24, 0x00, 0x0b,             //     kept = array
      0x0b, 0x20, 0x01,
    ]),
    // write: the string into the array, then units i and i + 1 to address + 2 i, the last one alone.
    wasmBody([[1, I32], [1, ...UNITS], [1, I32]], [
      0x20, 0x00, 0x10, 0x02, 0x21, 0x02,                   // length = length(text)
      0x20, 0x02, 0x10, 0x03, 0x21, 0x03,                   // array = scratch(length)
      0x20, 0x00, 0x20, 0x03, 0x41, 0x00, 0x10, 0x00, 0x1a, // intoCharCodeArray(text, array, 0)
      0x02, 0x40, 0x03, 0x40,
      0x20, 0x04, 0x41, 0x02, 0x6a, 0x20, 0x02, 0x4b, 0x0d, 0x01, // while i + 2 <= length
      0x20, 0x01, 0x20, 0x04, 0x41, 0x01, 0x74, 0x6a,       //   address + 2 i
      0x20, 0x03, 0x20, 0x04, 0xfb, 0x0d, 0x00,             //   array[i]
      0x20, 0x03, 0x20, 0x04, 0x41, 0x01, 0x6a, 0xfb, 0x0d, 0x00, // | array[i + 1] << 16
      0x41, 0x10, 0x74, 0x72,
      0x36, 0x02, 0x00,                                     //   i32.store
      0x20, 0x04, 0x41, 0x02, 0x6a, 0x21, 0x04, 0x0c, 0x00, //   i += 2
      0x0b, 0x0b,
      0x20, 0x04, 0x20, 0x02, 0x49, 0x04, 0x40,             // if i < length
      0x20, 0x01, 0x20, 0x04, 0x41, 0x01, 0x74, 0x6a,       //   address + 2 i
      0x20, 0x03, 0x20, 0x04, 0xfb, 0x0d, 0x00,             //   array[i]
      0x3b, 0x01, 0x00, 0x0b,                               //   i32.store16
    ]),
    // read: units i and i + 1 from address + 2 i into the array, the last one alone, then
    // the string of its first length.
    wasmBody([[1, ...UNITS], [1, I32], [1, I32]], [
      0x20, 0x01, 0x10, 0x03, 0x21, 0x02,                   // array = scratch(length)
      0x02, 0x40, 0x03, 0x40,
      0x20, 0x03, 0x41, 0x02, 0x6a, 0x20, 0x01, 0x4b, 0x0d, 0x01, // while i + 2 <= length
      0x20, 0x00, 0x20, 0x03, 0x41, 0x01, 0x74, 0x6a,       //   pair = i32.load(address + 2 i)
      0x28, 0x02, 0x00, 0x21, 0x04,
      0x20, 0x02, 0x20, 0x03, 0x20, 0x04, 0xfb, 0x0e, 0x00, //   array[i] = pair (its low half)
      0x20, 0x02, 0x20, 0x03, 0x41, 0x01, 0x6a,             //   array[i + 1] = pair >> 16
      0x20, 0x04, 0x41, 0x10, 0x76, 0xfb, 0x0e, 0x00,
      0x20, 0x03, 0x41, 0x02, 0x6a, 0x21, 0x03, 0x0c, 0x00, //   i += 2
      0x0b, 0x0b,
      0x20, 0x03, 0x20, 0x01, 0x49, 0x04, 0x40,             // if i < length
      0x20, 0x02, 0x20, 0x03,                               //   array[i] =
      0x20, 0x00, 0x20, 0x03, 0x41, 0x01, 0x74, 0x6a,       //   address + 2 i
      0x2f, 0x01, 0x00, 0xfb, 0x0e, 0x00, 0x0b,             //   i32.load16_u
      0x20, 0x02, 0x41, 0x00, 0x20, 0x01, 0x10, 0x01,       // fromCharCodeArray(array, 0, length)
    ]),
  ]),
];

// The copying module over the engine's memory, or undefined where WebAssembly
// lacks what it needs: the builtins' import is then missing, or GC arrays fail
// to compile.
function unitsCopier() {
  if (NodeBuffer) return undefined;
  const memory = Object.values(engine.asm ?? {}).find((value) => value instanceof WebAssembly.Memory);
  if (!memory) return undefined;
  try {
    const module = new WebAssembly.Module(new Uint8Array(unitsModule), { builtins: ["js-string"] });
    return new WebAssembly.Instance(module, { env: { memory } }).exports;
  } catch {
    return undefined;
  }
}
const copier = unitsCopier();

// Texts up to this many units go through the copier; longer ones, whose
// array a browser may refuse to make, the loop and the decoder copy.
const COPIER_UNITS = 1 << 24;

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
  if (copier && text.length <= COPIER_UNITS) {
    copier.write(text, address);
    return;
  }
  const heap = engine.HEAPU16;
  const first = address >> 1;
  for (let i = 0; i < text.length; i++) heap[first + i] = text.charCodeAt(i);
}

function readUnits(address, length) {
  if (NodeBuffer) return NodeBuffer.from(engine.HEAPU8.buffer, address, length * 2).toString("utf16le");
  if (copier && length <= COPIER_UNITS) return copier.read(address, length);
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
