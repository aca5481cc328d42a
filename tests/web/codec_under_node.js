// The page's codec under node, on the lines the desktop program prints
// (tests/web/desktop_code_page_932.cpp): every BMP character through the
// page's writer and every single byte and two-byte code of code page 932
// through its reader must give what the window gave, the same bytes, the
// same refusals, the same text and the same offset of the first bad byte.
//
//   node codec_under_node.js PAGE_DIR DESKTOP_CODE_PAGE_932
//
// The codec is the section of PAGE_DIR/page.js from "// Codec section" to
// "// End of the codec section.", run as the page runs it, after
// PAGE_DIR/units.js and over the WebAssembly module of PAGE_DIR/engine.js.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [pageDir, desktopProgram] = process.argv.slice(2);

function codecSection() {
  const page = fs.readFileSync(path.join(pageDir, 'page.js'), 'utf8');
  const start = page.indexOf('// Codec section');
  const end = page.indexOf('// End of the codec section.');
  if (start < 0 || end < start) throw new Error('page.js has no codec section');
  const units = fs.readFileSync(path.join(pageDir, 'units.js'), 'utf8');
  const createYamikazeEngine = require(path.resolve(pageDir, 'engine.js'));
  return new Function('createYamikazeEngine', `${units}\n${page.slice(start, end)}\nreturn { CodePage932, TextFile };`)(createYamikazeEngine);
}

const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');
const unitsOf = (text) => Array.from({ length: text.length }, (_, i) => text.charCodeAt(i).toString(16).toUpperCase().padStart(4, '0'));
const bytesOf = (hexText) => Uint8Array.from(hexText.match(/../g) ?? [], (b) => parseInt(b, 16));
const kPrefix = [0x82, 0xa0];  // あ, which makes every file of these Shift_JIS

function checkWriting([codePoint, expected], { CodePage932 }) {
  const bytes = CodePage932.encode(String.fromCharCode(parseInt(codePoint, 16)));
  const got = bytes === null ? '-' : hex(bytes);
  return got === expected ? null : `U+${codePoint}: the window writes ${expected}, the page ${got}`;
}

function checkReading([code, replaced, firstBad, ...units], { TextFile }) {
  const read = TextFile.readBytes(Uint8Array.from([...kPrefix, ...bytesOf(code)]));
  const got = [read.encoding, String(read.replaced), read.firstBad < 0 ? '-' : String(read.firstBad), ...unitsOf(read.text)].join(' ');
  const expected = ['Shift_JIS', replaced, firstBad, ...units].join(' ');
  return got === expected ? null : `${code}: the window reads ${expected}, the page ${got}`;
}

async function main() {
  const codec = codecSection();
  await codec.CodePage932.prepare();
  const lines = execFileSync(desktopProgram, ['--lines'], { encoding: 'utf8', maxBuffer: 1 << 26 }).split('\n').filter(Boolean);
  const differences = [];
  let checked = 0;
  for (const line of lines) {
    const [kind, ...fields] = line.split(' ');
    const difference = kind === 'E' ? checkWriting(fields, codec) : checkReading(fields, codec);
    ++checked;
    if (difference !== null) differences.push(difference);
  }
  const nul = codec.TextFile.readBytes(Uint8Array.from([...kPrefix, 0]));
  if (nul.encoding !== 'not text') differences.push(`00: the page opens it as ${nul.encoding}; the window refuses it`);
  for (const difference of differences.slice(0, 20)) console.error(difference);
  console.log(`${checked} codes and characters, ${differences.length} differences`);
  process.exit(differences.length === 0 && checked > 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
