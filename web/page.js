// ヤミカゼ in the browser: the main window's commands over the engine in
// engine.js (the C++ engine compiled to WebAssembly). Text boxes hold LF line
// breaks, as the browser keeps them; files get CR LF.
'use strict';

// The texts the page shows besides those of index.html.
const Texts = {
  readError: 'ファイルの読み出しエラーです',
  writeError: 'ファイルの書き込みエラーです。',
  utf8Question: 'この文章には Shift_JIS で保存できない文字が含まれています。UTF-8 で保存しますか？',
  fileFilter: 'テキストファイル(*.txt)',
  saveName: 'ヤミカゼ.txt',
  notText: 'このファイルはテキストファイルではないため、開けません。',
  guessNotice: 'このファイルは %1 とも %2 とも読めるため、%1 として読み込みました。',
  replacedNotice: 'このファイルには読み取れないバイトが %1 か所あり、「\uFFFD」に置き換えました（最初の箇所は先頭から %2 バイト目）。',
};

// Codec section: the text-file codec the desktop program and the filter
// share, from the same WebAssembly module as the engine (engine.js): code
// page 932 as Windows reads and writes it, UTF-8, UTF-16, EUC-JP and
// ISO-2022-JP, and the rules that decide which one a file is in. Its
// functions need the module: call them once prepare() has resolved. The
// codec's test runs this section under node, up to its end below.
const CodePage932 = (() => {
  const kChunk = 8192;  // code units per String.fromCharCode call
  let module = null;
  let loading = null;

  // A promise of the module, loading it on the first call.
  const prepare = () => (loading ??= createYamikazeEngine().then((loaded) => (module = loaded)));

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

  // The text in code page 932, or null when a character has no code there.
  const encode = (text) => module.EncodeCp932(toUnits(text));

  // A file's bytes as the codec reads them: { encoding ('Shift_JIS', 'UTF-8',
  // 'UTF-16LE', 'UTF-16BE', 'EUC-JP', 'ISO-2022-JP' or 'not text'), guessed,
  // alternative (the other encoding they read in, when guessed), text (without
  // the byte-order mark), replaced (sequences read as U+FFFD), firstBad (the
  // offset of the first, or -1) }.
  function readFile(bytes) {
    const read = module.DecodeFile(bytes);
    return { ...read, text: fromUnits(read.text) };
  }

  // Which encoding the bytes are in: { encoding, markSize, guessed, alternative }.
  const detect = (bytes) => module.DetectEncoding(bytes);

  return { encode, readFile, detect, prepare };
})();

// Files as the desktop program reads and writes them.
const TextFile = (() => {
  // A file's bytes read as the desktop program reads them: see CodePage932.readFile.
  const readBytes = (bytes) => CodePage932.readFile(bytes);

  // The text alone ('' for a file that is no text).
  const decodeBytes = (bytes) => readBytes(bytes).text;

  // What opening tells the user about a file it read: the guessed encoding,
  // the replaced bytes; null when there is nothing to tell.
  function noticeOf(reading) {
    const notices = [];
    if (reading.guessed) notices.push(Texts.guessNotice.replaceAll('%1', reading.encoding).replaceAll('%2', reading.alternative));
    if (reading.replaced > 0) notices.push(Texts.replacedNotice.replace('%1', String(reading.replaced)).replace('%2', String(reading.firstBad + 1)));
    return notices.length > 0 ? notices.join('\n') : null;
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

  return { readBytes, decodeBytes, noticeOf, boxText, fileText, ready: CodePage932.prepare };
})();
// End of the codec section.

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
    await CodePage932.prepare();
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
    await TextFile.ready();
    const reading = TextFile.readBytes(bytes);
    if (reading.encoding === 'not text') {
      await Prompts.tell(Texts.notText);
      return;
    }
    element('textinput').value = TextFile.boxText(reading.text);
    const notice = TextFile.noticeOf(reading);
    if (notice !== null) await Prompts.tell(notice);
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
