// ヤミカゼ's engine in a Web Worker, for the page's large texts: the page
// posts { text } and gets { progress } (0 to 1) after each piece and then
// { converted }, or { failure } when the engine cannot start here.
'use strict';

importScripts('engine.js', 'units.js');

const kPiece = 1 << 18;  // code units per piece, about a tenth of a second

const ready = createYamikazeEngine();

// The end of the piece that starts at `at`: just after a line break, where no
// kana run can go on, so that the pieces converted one by one give what the
// whole text gives; a text without line breaks stays one piece.
function pieceEnd(text, at) {
  if (text.length - at <= kPiece) return text.length;
  const lineEnd = text.indexOf('\n', at + kPiece);
  return lineEnd < 0 ? text.length : lineEnd + 1;
}

function convertInPieces(engine, text) {
  const parts = [];
  for (let at = 0; at < text.length;) {
    const end = pieceEnd(text, at);
    parts.push(fromUnits(engine.Convert(toUnits(text.slice(at, end)))));
    at = end;
    postMessage({ progress: at / text.length });
  }
  return parts.join('');
}

onmessage = async ({ data }) => {
  let engine;
  try {
    engine = await ready;
  } catch {
    postMessage({ failure: true });
    return;
  }
  postMessage({ converted: convertInPieces(engine, data.text) });
};
