// ヤミカゼ in the browser: the main window's commands over the engine in
// engine.js (the C++ engine compiled to WebAssembly). Text boxes hold LF line
// breaks, as the browser keeps them; files get CR LF.
'use strict';

// The texts the page shows besides those of index.html.
const Texts = {
  readError: 'ファイルの読み出しエラーです',
  writeError: 'ファイルの書き込みエラーです。',
  utf8Question:
    'この文章には Shift_JIS で保存できない文字（ゔ や絵文字など）があります。\n' +
    'UTF-8 で保存しますか？（「いいえ」なら保存しません）',
  fileFilter: 'テキストファイル(*.txt)',
  saveName: 'ヤミカゼ.txt',
};

// Code page 932 (Windows' Shift_JIS). Browsers decode it but cannot encode
// it, so the encoder is read off the browser's own decoder: every single byte
// and every two-byte code is decoded once, and each character keeps the
// first code it came from. The NEC-selected IBM extensions (0xED40-0xEEFC)
// repeat characters that have other codes; they are looked at last, so that
// each character gets the code Windows itself writes (0xFA5C, not 0xED40).
const CodePage932 = (() => {
  const kNecSelectedFirst = 0xED40;
  const kNecSelectedLast = 0xEEFC;
  const kNoCode = -1;

  const isLeadByte = (b) => (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  const isNecSelected = (code) => code >= kNecSelectedFirst && code <= kNecSelectedLast;

  function twoByteCodes() {
    const codes = [];
    for (let lead = 0x81; lead <= 0xFC; ++lead) {
      if (!isLeadByte(lead)) continue;
      for (let trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail !== 0x7F) codes.push((lead << 8) | trail);
      }
    }
    return codes.filter((code) => !isNecSelected(code)).concat(codes.filter(isNecSelected));
  }

  // ASCII and the half-width katakana. Browsers also read 0x80 as U+0080,
  // which Windows' code page 932 does not write.
  function singleByteCodes() {
    const codes = [];
    for (let b = 0x00; b <= 0x7F; ++b) codes.push(b);
    for (let b = 0xA1; b <= 0xDF; ++b) codes.push(b);
    return codes;
  }

  function buildCodes() {
    const decoder = new TextDecoder('shift_jis');
    const codes = new Int32Array(0x10000).fill(kNoCode);
    const learn = (code, bytes) => {
      const text = decoder.decode(bytes);
      if (text.length !== 1 || text === '\uFFFD') return;
      const unit = text.charCodeAt(0);
      if (codes[unit] === kNoCode) codes[unit] = code;
    };
    for (const b of singleByteCodes()) learn(b, Uint8Array.of(b));
    for (const code of twoByteCodes()) learn(code, Uint8Array.of(code >> 8, code & 0xFF));
    return codes;
  }

  let codes = null;
  const codeTable = () => (codes ??= buildCodes());

  // The code of one UTF-16 code unit, or -1; surrogates have none.
  function codeOf(unit) {
    return codeTable()[unit];
  }

  // The text in code page 932, or null when a character has no code there.
  function encode(text) {
    const table = codeTable();
    const bytes = new Uint8Array(text.length * 2);
    let length = 0;
    for (let i = 0; i < text.length; ++i) {
      const code = table[text.charCodeAt(i)];
      if (code === kNoCode) return null;
      if (code > 0xFF) bytes[length++] = code >> 8;
      bytes[length++] = code & 0xFF;
    }
    return bytes.slice(0, length);
  }

  function decode(bytes) {
    return new TextDecoder('shift_jis').decode(bytes);
  }

  return { codeOf, encode, decode, prepare: codeTable };
})();

// Files as the desktop program reads and writes them.
const TextFile = (() => {
  const isUtf8Bom = (bytes) => bytes.length >= 3 && bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF;
  const isAscii = (bytes) => bytes.every((b) => b < 0x80);

  function strictUtf8(bytes) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      return null;
    }
  }

  // UTF-8 when the bytes start with its byte-order mark (dropped) or are
  // valid UTF-8 holding a non-ASCII character, code page 932 otherwise.
  // Invalid bytes become U+FFFD.
  function decodeBytes(bytes) {
    if (isUtf8Bom(bytes)) return new TextDecoder('utf-8').decode(bytes);
    if (!isAscii(bytes)) {
      const text = strictUtf8(bytes);
      if (text !== null) return text;
    }
    return CodePage932.decode(bytes);
  }

  // A file's text as the input box holds it: a line ends at CR LF, at a CR
  // alone, at an LF alone or at the end of the text, and every line is
  // followed by a line break; an empty text stays empty.
  function boxText(fileText) {
    if (fileText === '') return '';
    const lines = fileText.split(/\r\n|\r|\n/);
    if (lines[lines.length - 1] === '') lines.pop();
    return lines.map((line) => line + '\n').join('');
  }

  // The text saved for the output box's text: CR LF line breaks and one CR LF at the end.
  function fileText(boxText) {
    return boxText.replace(/\r\n|\r|\n/g, '\r\n') + '\r\n';
  }

  return { decodeBytes, boxText, fileText };
})();

// The message boxes, as promises: ask() resolves to true on はい, tell() when OK is pressed.
const Prompts = (() => {
  const box = () => document.getElementById('messageBox');

  function show(message, answers) {
    const dialog = box();
    document.getElementById('messageText').textContent = message;
    for (const [id, shown] of Object.entries(answers)) document.getElementById(id).hidden = !shown;
    return new Promise((resolve) => {
      const answer = (value) => () => {
        dialog.close();
        resolve(value);
      };
      const yes = document.getElementById('answerYes');
      const no = document.getElementById('answerNo');
      const ok = document.getElementById('answerOk');
      yes.onclick = answer(true);
      no.onclick = answer(false);
      ok.onclick = answer(true);
      // Esc is the question's No and the message's OK.
      dialog.oncancel = (event) => {
        event.preventDefault();
        answer(answers.answerYes ? false : true)();
      };
      dialog.showModal();
      (answers.answerYes ? yes : ok).focus();
    });
  }

  return {
    ask: (question) => show(question, { answerYes: true, answerNo: true, answerOk: false }),
    tell: (message) => show(message, { answerYes: false, answerNo: false, answerOk: true }),
  };
})();

// Writing the saved bytes: through the browser's save picker where it has
// one (it asks about overwriting, and replaces the file only when writing has
// finished), a download otherwise.
const SaveTarget = (() => {
  async function pickAndWrite(bytes) {
    let handle;
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: Texts.saveName,
        types: [{ description: Texts.fileFilter, accept: { 'text/plain': ['.txt'] } }],
      });
    } catch (error) {
      if (error.name === 'AbortError') return;  // cancelled: nothing to write
      throw error;
    }
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
  }

  function download(bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = Texts.saveName;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
  }

  async function write(bytes) {
    if (typeof window.showSaveFilePicker === 'function') await pickAndWrite(bytes);
    else download(bytes);
  }

  return { write };
})();

// The engine, once engine.js has compiled it. Texts cross into it as arrays
// of UTF-16 code units.
const Engine = (() => {
  const kChunk = 8192;  // code units per String.fromCharCode call
  let engine = null;
  const ready = createYamikazeEngine().then((module) => (engine = module));

  function toUnits(text) {
    const units = new Uint16Array(text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
    return units;
  }

  function fromUnits(units) {
    const parts = [];
    for (let at = 0; at < units.length; at += kChunk) parts.push(String.fromCharCode.apply(null, units.subarray(at, at + kChunk)));
    return parts.join('');
  }

  const convertNow = (text) => fromUnits(engine.Convert(toUnits(text)));

  // Convert (text) -> text, or a promise of it while the engine is loading.
  function convert(text) {
    if (engine) return convertNow(text);
    return ready.then(() => convertNow(text));
  }

  return { convert, ready };
})();

// The main window's commands.
const Form1 = (() => {
  const element = (id) => document.getElementById(id);

  // Timed as the user timing 'yamikaze-convert' (the browser's performance tools show it).
  async function convert() {
    performance.clearMeasures('yamikaze-convert');
    performance.mark('yamikaze-convert-start');
    element('outputtxt').value = await Engine.convert(element('textinput').value);
    performance.measure('yamikaze-convert', 'yamikaze-convert-start');
  }

  function clear() {
    element('textinput').value = '';
  }

  // The question about UTF-8 comes before the file is chosen, so that a No
  // leaves no file behind, emptied or new.
  async function save() {
    const text = TextFile.fileText(element('outputtxt').value);
    let bytes = CodePage932.encode(text);
    if (bytes === null) {
      if (!(await Prompts.ask(Texts.utf8Question))) return;
      bytes = new TextEncoder().encode(text);
    }
    try {
      await SaveTarget.write(bytes);
    } catch {
      await Prompts.tell(Texts.writeError);
    }
  }

  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      await Prompts.tell(Texts.readError);
      return;
    }
    element('textinput').value = TextFile.boxText(TextFile.decodeBytes(bytes));
  }

  async function open() {
    const input = element('open');
    const file = input.files[0];
    input.value = '';  // choosing the same file again opens it again
    if (file) await openFile(file);
  }

  return { convert, clear, save, open, openFile };
})();

// The usage and version panels: modeless, one of each; showing an open one
// brings it to the front.
const Panels = (() => {
  let front = 0;

  function show(panel) {
    if (!panel.open) {
      panel.show();
      if (panel.id === 'Form3') scrollUsageToStart();
    }
    panel.style.zIndex = String(++front);
    (panel.querySelector('#Text1') ?? panel.querySelector('.close')).focus();
  }

  function scrollUsageToStart() {
    const text = document.getElementById('Text1');
    text.setSelectionRange(0, 0);
    text.scrollTop = 0;
  }

  function close(panel) {
    panel.close();
    document.getElementById('textinput').focus();
  }

  function wire(panel) {
    panel.querySelector('.close').addEventListener('click', () => close(panel));
    panel.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') close(panel);
    });
    panel.addEventListener('pointerdown', () => (panel.style.zIndex = String(++front)));
  }

  return { show, wire };
})();

// Keys of the text boxes: Enter converts and breaks no line, Ctrl+Enter
// breaks the line; an Enter that belongs to an input method's composition
// only commits it.
function onTextBoxKey(event) {
  if (event.key !== 'Enter' || event.isComposing || event.keyCode === 229) return;
  event.preventDefault();
  if (event.ctrlKey) insertLineBreak(event.target);
  else Form1.convert();
}

// Inserts a line break at the caret as typing would, kept in the undo history.
function insertLineBreak(box) {
  if (!document.execCommand('insertText', false, '\n')) box.setRangeText('\n', box.selectionStart, box.selectionEnd, 'end');
}

// Files dropped on the page open as 開く opens them; other drops are left to the browser.
function carriesFiles(event) {
  return event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
}

function wirePage() {
  const element = (id) => document.getElementById(id);
  element('Command1').addEventListener('click', Form1.convert);
  element('Command2').addEventListener('click', Form1.clear);
  element('Command3').addEventListener('click', Form1.save);
  element('open').addEventListener('change', Form1.open);
  element('tukaikata').addEventListener('click', () => Panels.show(element('Form3')));
  element('version').addEventListener('click', () => Panels.show(element('Form2')));
  Panels.wire(element('Form3'));
  Panels.wire(element('Form2'));
  for (const box of [element('textinput'), element('outputtxt')]) box.addEventListener('keydown', onTextBoxKey);
  document.addEventListener('dragover', (event) => {
    if (carriesFiles(event)) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) Form1.openFile(file);
  });
  element('textinput').focus();
  CodePage932.prepare();
}

wirePage();
