// A text box holding a large text: the browser lays a text box out whole,
// some 1 µs a code unit, so that 20 MB froze the page for seconds. From
// kLargeText code units on, the box keeps the text as its value, hidden, and
// a view in its place lays out only the rows on the screen; コピー, 保存 and
// 共有, which read the box's value, use the whole text. The view can be read,
// scrolled and selected, not edited. Smaller texts show in the box itself.
const LargeText = (() => {
  const kLargeText = 1 << 19;
  const kSpareRows = 20;  // rows laid out above and below the screen, for smooth scrolling
  const views = new Map();  // box -> its view

  // The view of `box`, made on first use with the box's place, names and look.
  function viewOf(box) {
    let view = views.get(box);
    if (view) return view;
    const element = document.createElement('div');
    element.id = box.id + 'View';
    element.className = 'large-text';
    element.hidden = true;
    element.tabIndex = 0;
    element.setAttribute('role', 'textbox');
    element.setAttribute('aria-multiline', 'true');
    element.setAttribute('aria-readonly', 'true');
    for (const name of ['aria-label', 'aria-describedby']) {
      if (box.hasAttribute(name)) element.setAttribute(name, box.getAttribute(name));
    }
    if (box.labels?.length) element.setAttribute('aria-labelledby', box.labels[0].id);
    // The rows on the screen, held at the top of the view as it scrolls over
    // the space that makes it as tall as all the rows, and scrolled within.
    const rows = document.createElement('div');
    const space = document.createElement('div');
    rows.className = 'large-text-rows';
    space.className = 'large-text-space';
    element.append(rows, space);
    box.after(element);
    view = { element, space, rows, text: '', starts: new Int32Array(1), rowHeight: 0, frame: 0 };
    element.addEventListener('scroll', () => schedule(view));
    new ResizeObserver(() => view.text && layOut(view)).observe(element);
    views.set(box, view);
    return view;
  }

  // The code units of a row: as many full-width characters as the width holds.
  function rowUnits(view) {
    const style = getComputedStyle(view.rows);
    const em = parseFloat(style.fontSize);
    return Math.max(8, Math.floor(view.rows.clientWidth / em));
  }

  // Where each row starts: at each line's start, and within a long line every
  // `units` code units, never between the two halves of a surrogate pair.
  function rowStarts(text, units) {
    let starts = new Int32Array(1024);
    let count = 0;
    const add = (at) => {
      if (count === starts.length) {
        const grown = new Int32Array(starts.length * 2);
        grown.set(starts);
        starts = grown;
      }
      starts[count++] = at;
    };
    for (let line = 0; line <= text.length;) {
      const found = text.indexOf('\n', line);
      const end = found === -1 ? text.length : found;
      add(line);
      for (let at = line + units; at < end; at += units) {
        if (isLowSurrogate(text.charCodeAt(at)) && isHighSurrogate(text.charCodeAt(at - 1))) --at;
        add(at);
      }
      line = end + 1;
    }
    add(text.length + 1);  // the end of the last row, as if a line break followed it
    return starts.subarray(0, count);
  }

  const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;
  const isLowSurrogate = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

  function layOut(view) {
    view.rowHeight = parseFloat(getComputedStyle(view.rows).lineHeight);
    view.starts = rowStarts(view.text, rowUnits(view));
    const height = view.element.clientHeight;
    view.rows.style.height = `${height}px`;
    view.space.style.height = `${Math.max(0, (view.starts.length - 1) * view.rowHeight - height)}px`;
    render(view);
  }

  function schedule(view) {
    if (!view.frame) view.frame = requestAnimationFrame(() => render(view));
  }

  // Lays out the rows on the screen and a few around them.
  function render(view) {
    view.frame = 0;
    const { element, starts, text, rowHeight } = view;
    const rowCount = starts.length - 1;
    const first = Math.max(0, Math.floor(element.scrollTop / rowHeight) - kSpareRows);
    const last = Math.min(rowCount, Math.ceil((element.scrollTop + element.clientHeight) / rowHeight) + kSpareRows);
    const shown = [];
    for (let row = first; row < last; row++) {
      const next = starts[row + 1];
      const end = next > text.length || text.charCodeAt(next - 1) === 10 ? next - 1 : next;
      shown.push(text.slice(starts[row], end));
    }
    view.rows.textContent = shown.join('\n');
    view.rows.scrollTop = element.scrollTop - first * rowHeight;
  }

  // Puts `text` into `box`, shown in the box or, when it is large, in its view.
  function fill(box, text) {
    const large = text.length >= kLargeText;
    const view = large ? viewOf(box) : views.get(box);
    const focused = document.activeElement === box || document.activeElement === view?.element;
    box.value = text;
    box.hidden = large;
    if (view) {
      view.element.hidden = !large;
      view.text = large ? text : '';
      if (large) {
        view.element.scrollTop = 0;
        layOut(view);
      } else {
        view.rows.textContent = '';
      }
    }
    if (focused) (large ? view.element : box).focus();
  }

  // Whether `box`'s text shows in its view.
  const inView = (box) => views.get(box)?.element.hidden === false;

  return { fill, inView, kLargeText };
})();
