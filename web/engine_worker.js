// ヤミカゼ's engine in a Web Worker, for the page's large texts: the page
// posts { text } and gets { progress } (0 to 1) after each piece and then
// { converted }, { outOfMemory } when memory runs out, or { failure } when
// the engine cannot start here. A message may name its pieceSize in code
// units, as the page's tests do to see many pieces in a small text.
'use strict';

importScripts('engine.js', 'units.js');

const kPiece = 1 << 18;  // code units per piece, about a tenth of a second

const ready = createYamikazeEngine();

// The pieces go through one streaming converter, which gives exactly what
// the whole text converted at once gives, wherever a piece ends.
function convertInPieces(engine, text, pieceSize) {
  const converter = new engine.StreamingConverter();
  try {
    const parts = [];
    for (let at = 0; at < text.length;) {
      const end = Math.min(at + pieceSize, text.length);
      parts.push(fromUnits(converter.Feed(toUnits(text.slice(at, end)))));
      at = end;
      postMessage({ progress: at / text.length });
    }
    parts.push(fromUnits(converter.Finish()));
    return parts.join('');
  } finally {
    converter.delete();
  }
}

onmessage = async ({ data }) => {
  let engine;
  try {
    engine = await ready;
  } catch {
    postMessage({ failure: true });
    return;
  }
  let converted;
  try {
    converted = convertInPieces(engine, data.text, data.pieceSize ?? kPiece);
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    postMessage({ outOfMemory: true });
    return;
  }
  postMessage({ converted });
};
