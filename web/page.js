// ヤミカゼ in the browser: the main window's commands over the engine in
// engine.js (the C++ engine compiled to WebAssembly). Text boxes hold LF line
// breaks, as the browser keeps them; files get CR LF.
'use strict';

// The texts the page shows besides those of index.html.
const Texts = {
  readError: 'ファイルの読み出しエラーです',
  writeError: 'ファイルの書き込みエラーです。',
  // One sentence a line, each short enough for the message box's width, so
  // that the box never breaks a line inside a word.
  utf8Question:
    'ゔ や絵文字など、Shift_JIS にない文字があります。\n' +
    'UTF-8 で保存しますか？\n' +
    '「いいえ」なら保存しません。',
  fileFilter: 'テキストファイル(*.txt)',
  saveName: 'ヤミカゼ.txt',
  notText: 'テキストファイルではないため、開けません。',
  guessNotice: 'このファイルは %1 とも %2 とも読めます。\n%1 として読み込みました。',
  replacedNotice:
    '読み取れないバイトが %1 か所あります。\n' +
    '「\uFFFD」に置き換えて読み込みました。\n' +
    '最初の箇所は、先頭から %2 バイト目です。',
  outOfMemory: 'メモリーが足りないため、この操作を完了できませんでした。',
};

// The engine, the codec and the typed arrays that carry texts to them throw a
// RangeError when memory runs out; the command then stops with Texts.outOfMemory
// and both boxes keep what they held.
const isOutOfMemory = (error) => error instanceof RangeError;

// Codec section: the text-file codec the desktop program and the filter
// share, from the same WebAssembly module as the engine (engine.js): code
// page 932 as Windows reads and writes it, UTF-8, UTF-16, EUC-JP and
// ISO-2022-JP, and the rules that decide which one a file is in. Its
// functions need the module: call them once prepare() has resolved. The
// codec's test runs this section under node, up to its end below.
const CodePage932 = (() => {
  let module = null;
  let loading = null;

  // A promise of the module, loading it on the first call.
  const prepare = () => (loading ??= createYamikazeEngine().then((loaded) => (module = loaded)));

  // The text in code page 932, or null when a character has no code there.
  const encode = (text) => module.EncodeCp932(toUnits(text));

  // A file's bytes as the codec reads them: { encoding ('Shift_JIS', 'UTF-8',
  // 'UTF-16LE', 'UTF-16BE', 'EUC-JP', 'ISO-2022-JP' or 'not text'), guessed,
  // alternative (the other encoding they read in, when guessed), text (without
  // the byte-order mark), replaced (sequences read as U+FFFD), firstBad (the
  // offset of the first, or -1), readable (the encodings that read every
  // byte) }.
  function readFile(bytes) {
    const read = module.DecodeFile(bytes);
    return { ...read, text: fromUnits(read.text) };
  }

  // The same bytes read in the encoding the user chose instead: no guess.
  function readFileAs(bytes, encoding) {
    const read = module.DecodeFileAs(bytes, encoding);
    return { ...read, text: fromUnits(read.text) };
  }

  // Which encoding the bytes are in: { encoding, markSize, guessed, alternative, readable }.
  const detect = (bytes) => module.DetectEncoding(bytes);

  return { encode, readFile, readFileAs, detect, prepare };
})();

// Files as the desktop program reads and writes them.
const TextFile = (() => {
  // A file's bytes read as the desktop program reads them: see CodePage932.readFile.
  const readBytes = (bytes) => CodePage932.readFile(bytes);
  const readBytesAs = (bytes, encoding) => CodePage932.readFileAs(bytes, encoding);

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

  // The encodings a notice about a file offers to read it in instead, in the
  // order of their buttons in the message box (index.html).
  const kReopenEncodings = ['UTF-8', 'Shift_JIS', 'EUC-JP'];

  // The other encodings that read the whole file, which its notice offers.
  const otherReadings = (reading) =>
    kReopenEncodings.filter((encoding) => encoding !== reading.encoding && reading.readable.includes(encoding));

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

  return { readBytes, readBytesAs, decodeBytes, noticeOf, otherReadings, boxText, fileText, ready: CodePage932.prepare };
})();
// End of the codec section.

// The message boxes, as promises: ask() resolves to true on はい, tell() when
// OK is pressed, tellWithChoices() to the encoding of the reopen button
// pressed, or null on OK.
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
      for (const reopen of dialog.querySelectorAll('.reopen')) reopen.onclick = answer(reopen.dataset.encoding);
      // Esc is the question's No and the message's OK.
      dialog.oncancel = (event) => {
        event.preventDefault();
        answer(answers.answerYes ? false : true)();
      };
      dialog.showModal();
      (answers.answerYes ? yes : ok).focus();
    });
  }

  // Which buttons show besides the answers: the reopen buttons of `encodings`.
  const reopens = (encodings = []) =>
    Object.fromEntries(Array.from(box().querySelectorAll('.reopen'), (button) => [button.id, encodings.includes(button.dataset.encoding)]));

  return {
    ask: (question) => show(question, { answerYes: true, answerNo: true, answerOk: false, ...reopens() }),
    tell: (message) => show(message, { answerYes: false, answerNo: false, answerOk: true, ...reopens() }),
    async tellWithChoices(message, encodings) {
      const answer = await show(message, { answerYes: false, answerNo: false, answerOk: true, ...reopens(encodings) });
      return typeof answer === 'string' ? answer : null;
    },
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

// The engine, once engine.js has compiled it: the codec's module, loaded once
// for both. Texts cross into it as arrays of UTF-16 code units (units.js).
const Engine = (() => {
  let engine = null;
  const ready = CodePage932.prepare().then((module) => (engine = module));

  const convertNow = (text) => fromUnits(engine.Convert(toUnits(text)));

  // Convert (text) -> text, or a promise of it while the engine is loading.
  function convert(text) {
    if (engine) return convertNow(text);
    return ready.then(() => convertNow(text));
  }

  return { convert, ready };
})();

// The page's own notes, beside the window's texts.
const Notes = {
  copied: 'コピーしました',
  copyFailed: 'コピーできませんでした。結果の欄を長押しするか、選択して Ctrl+C でコピーしてください',
  reading: 'ファイルを読み込んでいます…',
  converting: '変換しています…',
};

// Thrown into work that the user stopped.
class Cancelled extends Error {}

// The same engine in a Web Worker (engine_worker.js), for texts large enough
// to freeze the page: it converts them in pieces and reports how far it has
// got. Stopping it ends the worker, and the next text starts a fresh one; so
// does running out of memory, which gives the worker's memory back.
// Where the browser runs no worker for the page (index.html opened from the
// disk), convert() answers null and the page converts by itself.
const EngineWorker = (() => {
  let worker = null;
  let unusable = false;
  let running = null;  // { resolve, reject, onProgress } of the text in work

  function end() {
    if (worker) worker.terminate();
    worker = null;
    const job = running;
    running = null;
    return job;
  }

  // Stops the text in work, if any; an idle worker stays ready.
  function stop() {
    if (running) end().reject(new Cancelled());
  }

  function fail() {
    unusable = true;
    end()?.resolve(null);
  }

  function start() {
    try {
      worker = new Worker('engine_worker.js');
    } catch {
      unusable = true;
      return false;
    }
    worker.onerror = fail;
    worker.onmessage = ({ data }) => {
      if (!running) return;
      if ('progress' in data) running.onProgress(data.progress);
      else if ('failure' in data) fail();
      else if ('outOfMemory' in data) end().reject(new RangeError('out of memory'));
      else {
        running.resolve(data.converted);
        running = null;
      }
    };
    return true;
  }

  // A promise of the converted text, of null where no worker runs, or a
  // Cancelled rejection when stop() or a newer text ends the work, a
  // RangeError one when memory runs out.
  function convert(text, onProgress) {
    if (running) stop();
    if (unusable || (!worker && !start())) return Promise.resolve(null);
    return new Promise((resolve, reject) => {
      running = { resolve, reject, onProgress };
      worker.postMessage({ text });
    });
  }

  return { convert, stop };
})();

// Long work shown under the client area: what runs, how far it has got, and
// キャンセル. It shows only once the work has lasted a moment, so that quick work
// does not flicker.
const Work = (() => {
  const kShowAfterMs = 150;
  const element = (id) => document.getElementById(id);
  let current = null;

  // Starts showing work captioned `caption`, at once when it is known to be
  // long; `stop` is called on キャンセル.
  function begin(caption, stop, long = false) {
    end();
    const job = { caption, stop, timer: 0 };
    job.timer = setTimeout(() => show(job), long ? 0 : kShowAfterMs);
    current = job;
    element('workProgress').removeAttribute('value');
    return {
      progress(fraction) {
        if (current === job) element('workProgress').value = fraction;
      },
      end() {
        if (current === job) end();
      },
    };
  }

  function show(job) {
    if (current !== job) return;
    element('workCaption').textContent = job.caption;
    element('work').hidden = false;
  }

  function end() {
    if (!current) return;
    clearTimeout(current.timer);
    current = null;
    element('work').hidden = true;
  }

  function cancel() {
    const job = current;
    end();
    if (job) job.stop();
  }

  return { begin, cancel };
})();

// Reads a file in pieces, showing how far it has got, so that a large file
// neither freezes the page nor holds it without a way out. A small file is
// read whole: an empty slice would not read the file, and a missing file,
// which shows no bytes, must still fail.
async function readInPieces(file, onProgress, isCancelled) {
  const kPiece = 4 << 20;
  if (file.size <= kPiece) return new Uint8Array(await file.arrayBuffer());
  const bytes = new Uint8Array(file.size);
  for (let at = 0; at < bytes.length;) {
    const piece = new Uint8Array(await file.slice(at, at + kPiece).arrayBuffer());
    if (isCancelled()) throw new Cancelled();
    if (piece.length === 0 || at + piece.length > bytes.length) throw new Error('the file changed while it was read');
    bytes.set(piece, at);
    at += piece.length;
    onProgress(at / bytes.length);
  }
  return bytes;
}

// Resolves once the browser has painted what the page shows now.
const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// Fills a text box with a large text while the work strip shows: the browser
// lays such a text out for a while, in which the page cannot answer, so the
// strip is painted first and ends once the text is shown. Work stopped or
// overtaken while the strip is painted fills nothing. Timed as the user
// timings 'yamikaze-fill' (the filling itself) and 'yamikaze-fill-shown'
// (until the browser has painted it).
async function fillLarge(box, text, work, isCurrent) {
  await afterPaint();
  performance.mark('yamikaze-fill-start');
  if (isCurrent()) LargeText.fill(box, text);
  performance.measure('yamikaze-fill', 'yamikaze-fill-start');
  await afterPaint();
  performance.measure('yamikaze-fill-shown', 'yamikaze-fill-start');
  work.end();
}

// The main window's commands.
const Form1 = (() => {
  const element = (id) => document.getElementById(id);
  const kWorkerText = 1 << 16;  // code units from which the worker converts
  const kLongText = 1 << 19;  // code units from which the work strip shows at once
  const kLongFile = 1 << 20;  // bytes from which the work strip shows at once

  // The converted text, or a Cancelled rejection.
  async function convertText(text, work) {
    if (text.length < kWorkerText) {
      EngineWorker.stop();  // a larger text still in work would land later
      return Engine.convert(text);
    }
    const converted = await EngineWorker.convert(text, work.progress);
    return converted ?? (await Engine.convert(text));
  }

  let conversions = 0;  // the latest conversion's number

  // Timed as the user timing 'yamikaze-convert' (the browser's performance
  // tools show it), with the mark 'yamikaze-convert-converted' once the
  // engine has given the text back. A conversion stopped by キャンセル leaves the
  // output box as it was; one overtaken by a newer conversion leaves it to
  // the newer.
  async function convert() {
    performance.clearMeasures('yamikaze-convert');
    performance.mark('yamikaze-convert-start');
    const text = element('textinput').value;
    const number = ++conversions;
    let stopped = false;
    const stop = () => {
      stopped = true;
      EngineWorker.stop();
    };
    const isCurrent = () => !stopped && number === conversions;
    const work = Work.begin(Notes.converting, stop, text.length >= kLongText);
    let converted;
    try {
      converted = await convertText(text, work);
      performance.mark('yamikaze-convert-converted');
    } catch (error) {
      work.end();
      if (error instanceof Cancelled || !isCurrent()) return;
      if (!isOutOfMemory(error)) throw error;
      await Prompts.tell(Texts.outOfMemory);
      return;
    }
    if (text.length >= kLongText) await fillLarge(element('outputtxt'), converted, work, isCurrent);
    else {
      if (isCurrent()) LargeText.fill(element('outputtxt'), converted);
      work.end();
    }
    performance.measure('yamikaze-convert', 'yamikaze-convert-start');
  }

  function clear() {
    LargeText.fill(element('textinput'), '');
  }

  // The question about UTF-8 comes before the file is chosen, so that a No
  // leaves no file behind, emptied or new.
  async function save() {
    const text = TextFile.fileText(element('outputtxt').value);
    await CodePage932.prepare();
    let bytes;
    try {
      bytes = CodePage932.encode(text);
    } catch (error) {
      if (!isOutOfMemory(error)) throw error;
      await Prompts.tell(Texts.outOfMemory);
      return;
    }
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

  let opens = 0;  // the latest open's number

  // Timed as 'yamikaze-open', from the choice of the file to the text in the
  // input box, with the mark 'yamikaze-open-decoded' once the text is read
  // and decoded. キャンセル leaves the input box as it was.
  async function openFile(file) {
    performance.clearMeasures('yamikaze-open');
    performance.mark('yamikaze-open-start');
    const number = ++opens;
    let cancelled = false;
    const isCurrent = () => !cancelled && number === opens;
    const work = Work.begin(Notes.reading, () => (cancelled = true), file.size >= kLongFile);
    let bytes;
    try {
      bytes = await readInPieces(file, work.progress, () => !isCurrent());
    } catch (error) {
      work.end();
      if (!(error instanceof Cancelled)) await Prompts.tell(Texts.readError);
      return;
    }
    await TextFile.ready();
    if (!isCurrent()) return;
    let reading;
    try {
      reading = TextFile.readBytes(bytes);
    } catch (error) {
      work.end();
      if (!isOutOfMemory(error)) throw error;
      await Prompts.tell(Texts.outOfMemory);
      return;
    }
    performance.mark('yamikaze-open-decoded');
    if (reading.encoding === 'not text') {
      work.end();
      await Prompts.tell(Texts.notText);
      return;
    }
    const text = TextFile.boxText(reading.text);
    if (file.size >= kLongFile) await fillLarge(element('textinput'), text, work, isCurrent);
    else {
      LargeText.fill(element('textinput'), text);
      work.end();
    }
    performance.measure('yamikaze-open', 'yamikaze-open-start');
    await tellNotice(reading, bytes, isCurrent);
  }

  // The notice about a file read offers its other readings; choosing one
  // reads the same bytes again.
  async function tellNotice(reading, bytes, isCurrent) {
    const notice = TextFile.noticeOf(reading);
    if (notice === null || !isCurrent()) return;
    const others = TextFile.otherReadings(reading);
    if (others.length === 0) {
      await Prompts.tell(notice);
      return;
    }
    const encoding = await Prompts.tellWithChoices(notice, others);
    if (encoding !== null && isCurrent()) await reopen(bytes, encoding, isCurrent);
  }

  // The input box's text replaced as one edit, so that one undo (Ctrl+Z)
  // gives back what the open gave; a large text, which shows in a view that
  // takes no edits, is put in as the open put it, behind the work strip.
  // キャンセル leaves the box with what the open gave.
  async function reopen(bytes, encoding, isCurrent) {
    let stopped = false;
    const current = () => !stopped && isCurrent();
    const long = bytes.length >= kLongFile;
    const work = Work.begin(Notes.reading, () => (stopped = true), long);
    if (long) await afterPaint();
    let reading;
    try {
      reading = TextFile.readBytesAs(bytes, encoding);
    } catch (error) {
      work.end();
      if (!isOutOfMemory(error)) throw error;
      await Prompts.tell(Texts.outOfMemory);
      return;
    }
    const box = element('textinput');
    const text = TextFile.boxText(reading.text);
    if (text.length >= LargeText.kLargeText || LargeText.inView(box)) await fillLarge(box, text, work, current);
    else {
      if (current() && !replaceAsOneEdit(box, text)) LargeText.fill(box, text);
      work.end();
    }
    if (current()) await tellNotice(reading, bytes, current);
  }

  function replaceAsOneEdit(box, text) {
    box.focus();
    box.select();
    const replaced = document.execCommand(text === '' ? 'delete' : 'insertText', false, text);
    box.setSelectionRange(0, 0);
    box.scrollTop = 0;
    return replaced && box.value === text;
  }

  async function open() {
    const input = element('open');
    const file = input.files[0];
    input.value = '';  // choosing the same file again opens it again
    if (file) await openFile(file);
  }

  return { convert, clear, save, open, openFile };
})();

// コピー and 共有 of the output box.
const Output = (() => {
  const kNoteMs = 2000;
  const element = (id) => document.getElementById(id);
  let noteTimer = 0;

  function note(text) {
    clearTimeout(noteTimer);
    element('copyStatus').textContent = text;
    noteTimer = setTimeout(() => (element('copyStatus').textContent = ''), kNoteMs);
  }

  // Where the clipboard API is missing or refused (an old browser, a page
  // opened from the disk), the output box's text is copied as Ctrl+C would,
  // and the box gets its selection and the focus back.
  function copyBySelection(box) {
    const focused = document.activeElement;
    const [start, end] = [box.selectionStart, box.selectionEnd];
    box.focus();
    box.select();
    const copied = document.execCommand('copy');
    box.setSelectionRange(start, end);
    if (focused instanceof HTMLElement) focused.focus();
    return copied;
  }

  async function copy() {
    const box = element('outputtxt');
    let copied = false;
    try {
      await navigator.clipboard.writeText(box.value);
      copied = true;
    } catch {
      copied = copyBySelection(box);
    }
    note(copied ? Notes.copied : Notes.copyFailed);
  }

  const canShare = () => typeof navigator.share === 'function';

  async function share() {
    try {
      await navigator.share({ text: element('outputtxt').value });
    } catch {
      // Cancelled, or the browser refused: the text stays where it is.
    }
  }

  return { copy, share, canShare };
})();

// Text shared to the page from other apps: the manifest's share target opens
// index.html?title=…&text=…, which the service worker answers from its cache.
// The text goes into the input box and is converted; the address loses it, so
// that reloading or going back does not bring it again.
function takeSharedText() {
  const params = new URLSearchParams(location.search);
  const parts = [params.get('title'), params.get('text')].filter((part) => part);
  if (parts.length === 2 && parts[1].includes(parts[0])) parts.shift();  // apps that repeat the title in the text
  if (parts.length === 0) return;
  history.replaceState(null, '', location.pathname);
  LargeText.fill(document.getElementById('textinput'), parts.join('\n'));
  Form1.convert();
}

// The usage and version panels: modeless, one of each; showing an open one
// brings it to the front. The main window takes part in the stacking: the
// window that gets the focus or a click comes to the front, so a panel never
// hides the control that has the focus.
const Panels = (() => {
  let front = 0;
  const raise = (element) => (element.style.zIndex = String(++front));

  function show(panel) {
    if (!panel.open) {
      panel.show();
      if (panel.id === 'Form3') scrollUsageToStart();
    }
    raise(panel);
    (panel.querySelector('#Text1') ?? panel.querySelector('.close')).focus();
  }

  function scrollUsageToStart() {
    const text = document.getElementById('Text1');
    text.setSelectionRange(0, 0);
    text.scrollTop = 0;
  }

  // The focus, when the panel held it, goes back to the input box.
  function close(panel) {
    const hadFocus = panel.contains(document.activeElement);
    panel.close();
    if (hadFocus || document.activeElement === document.body) document.getElementById('textinput').focus();
  }

  const openPanels = () => Array.from(document.querySelectorAll('dialog.panel[open]'));

  // Esc closes the front panel wherever the focus is; the message boxes,
  // which are modal, answer their own Esc.
  function onEscape(event) {
    if (event.key !== 'Escape' || document.getElementById('messageBox').open) return;
    const panels = openPanels();
    if (panels.length === 0) return;
    panels.sort((a, b) => Number(b.style.zIndex) - Number(a.style.zIndex));
    event.preventDefault();
    close(panels[0]);
  }

  // The main window or a panel comes to the front once it is used.
  function raiseOnUse(frame) {
    frame.addEventListener('focusin', () => raise(frame));
    frame.addEventListener('pointerdown', () => raise(frame));
  }

  function wireAll() {
    raiseOnUse(document.getElementById('Form1'));
    for (const panel of document.querySelectorAll('dialog.panel')) {
      panel.querySelector('.close').addEventListener('click', () => close(panel));
      raiseOnUse(panel);
    }
    document.addEventListener('keydown', onEscape);
  }

  return { show, wireAll };
})();

// A touch screen with no keyboard or mouse beside it, as the browser reports
// it: there Enter is the soft keyboard's 改行 and breaks the line, and the
// large 変換！ converts.
function isTouchOnly() {
  return navigator.maxTouchPoints > 0 && matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
}

// The soft keyboard's Enter key is labelled for what it does.
function labelEnterKeys() {
  const hint = isTouchOnly() ? 'enter' : 'go';
  for (const id of ['textinput', 'outputtxt']) document.getElementById(id).setAttribute('enterkeyhint', hint);
}

// Keys of the text boxes: Enter converts and breaks no line, Ctrl+Enter
// breaks the line; an Enter that belongs to an input method's composition
// only commits it. On a touch screen alone Enter breaks the line.
function onTextBoxKey(event) {
  if (event.key !== 'Enter' || event.isComposing || event.keyCode === 229 || isTouchOnly()) return;
  event.preventDefault();
  if (event.ctrlKey) insertLineBreak(event.target);
  else Form1.convert();
}

// Inserts a line break at the caret as typing would, kept in the undo history.
function insertLineBreak(box) {
  if (!document.execCommand('insertText', false, '\n')) box.setRangeText('\n', box.selectionStart, box.selectionEnd, 'end');
}

// 入力しながら変換: off at first, remembered in the browser's storage. The
// result follows every change of the input box, but not the text an input
// method is still composing: that converts once it is committed.
const LiveConvert = (() => {
  const kKey = 'yamikaze.liveConvert';
  const box = () => document.getElementById('liveConvert');

  function remembered() {
    try {
      return localStorage.getItem(kKey) === 'on';
    } catch {
      return false;  // storage refused: the option starts off
    }
  }

  function remember(on) {
    try {
      localStorage.setItem(kKey, on ? 'on' : 'off');
    } catch {
      // Not remembered; it still holds for this visit.
    }
  }

  // A large text converts once typing pauses, not at every key.
  const kLargeText = 1 << 16;
  const kPauseMs = 300;
  let pending = 0;

  function follow() {
    clearTimeout(pending);
    const large = document.getElementById('textinput').value.length >= kLargeText;
    if (large) pending = setTimeout(Form1.convert, kPauseMs);
    else Form1.convert();
  }

  function onInput(event) {
    if (box().checked && !event.isComposing) follow();
  }

  function wire() {
    box().checked = remembered();
    box().addEventListener('change', () => {
      remember(box().checked);
      if (box().checked) Form1.convert();
    });
    const input = document.getElementById('textinput');
    input.addEventListener('input', onInput);
    input.addEventListener('compositionend', () => box().checked && follow());
  }

  return { wire };
})();

// Installing the page: its manifest, and the service worker that keeps the
// page's files for offline use and answers the share target. Both need the
// page served over http(s); a page opened from the disk works without them
// (and could not read the manifest there).
function becomeInstallable() {
  if (!location.protocol.startsWith('http')) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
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
  element('copy').addEventListener('click', Output.copy);
  element('share').addEventListener('click', Output.share);
  element('share').hidden = !Output.canShare();
  element('workCancel').addEventListener('click', Work.cancel);
  Panels.wireAll();
  LiveConvert.wire();
  labelEnterKeys();
  matchMedia('(pointer: coarse)').addEventListener('change', labelEnterKeys);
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
  takeSharedText();
  becomeInstallable();
}

wirePage();
