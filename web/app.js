// The page's steps: choose both files (format and series), run the comparison, show,
// download and print the report, draw the plot, and reconcile the pair (reconcile.js);
// or, when a file holds several series, compare the two files whole and show, download
// and print their table. Files are read here and never sent.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const roles = ['original', 'verification'];
  const files = {original: null, verification: null}; // {bytes, name}
  // The module runs in a worker of its own (worker.js), so that the page stays
  // responsive: each of its functions is a promise of its answer here.
  let worker = null;
  const calls = new Map(); // id: {resolve, reject}
  let lastCall = 0;
  let busy = 0; // calls under way
  let onProgress = null;

  function startWorker() {
    worker = new Worker('worker.js');
    return new Promise((resolve, reject) => {
      worker.onmessage = (e) => {
        const m = e.data;
        if (m.ready) resolve();
        else if (m.failed) reject(m.failed);
        else if (m.progress) {
          if (onProgress) onProgress(...m.progress);
        } else {
          const c = calls.get(m.id);
          calls.delete(m.id);
          if (m.error) c.reject(new Error(m.error));
          else c.resolve(m.result);
        }
      };
      worker.onerror = (e) => reject(e.message);
    });
  }

  function call(op, ...args) {
    return new Promise((resolve, reject) => {
      const id = ++lastCall;
      calls.set(id, {resolve, reject});
      worker.postMessage({id, op, args});
    });
  }

  const remeter = {
    formats: () => call('formats'),
    guessFormat: (bytes, shown) => call('guessFormat', bytes, shown),
    listSeries: (bytes, format, name, verification) => call('listSeries', bytes, format, name, verification),
    run: (original, verification) => call('run', original, verification),
    compareFiles: (original, verification) => call('compareFiles', original, verification),
    reconcileOpen: (original, verification) => call('reconcileOpen', original, verification),
    reconcileSet: (planText, name, opened) => call('reconcileSet', planText, name, opened),
    reconcileSeries: (code, planName) => call('reconcileSeries', code, planName),
  };

  class Stopped extends Error {}
  // What a stopped call leaves: nothing more to do.
  function stopped(error) {
    if (!(error instanceof Stopped)) throw error;
  }

  // Runs `task` (a call to the module) with its word and a progress bar shown, Run
  // disabled and Cancel offered; whole-file comparisons say "Comparing… n of N".
  async function working(word, task) {
    ++busy;
    $('run').disabled = true;
    $('cancel').hidden = false;
    $('progress').hidden = false;
    $('progress').removeAttribute('value');
    $('status').textContent = word;
    onProgress = (done, total) => {
      $('status').textContent = `Comparing\u2026 ${done} of ${total}`;
      $('progress').max = Math.max(1, total);
      $('progress').value = done;
    };
    try {
      return await task();
    } finally {
      if (--busy === 0) {
        onProgress = null;
        $('run').disabled = false;
        $('cancel').hidden = true;
        $('progress').hidden = true;
        if ($('status').textContent === word || $('status').textContent.startsWith('Comparing\u2026 '))
          $('status').textContent = '';
      }
    }
  }

  // Ends the worker and what it was doing, and starts another.
  function cancel() {
    worker.terminate();
    for (const c of calls.values()) c.reject(new Stopped('stopped'));
    calls.clear();
    // A file stopped while it was being read is not chosen.
    for (const role of roles) {
      if ($(`${role}-chosen`).textContent === 'Reading\u2026') {
        files[role] = null;
        $(`${role}-chosen`).textContent = 'No file chosen.';
      }
    }
    ready = startWorker();
    $('status').textContent = 'Stopped. Choose again or run again.';
  }
  let formats = []; // [{code, title}], as the lists offer them
  let lastReport = null; // {bytes, name}
  let lastPair = null; // {original, verification, base}: the last run's inputs, for Reconcile…
  let lastCsv = null; // {bytes, name}
  const seriesCount = {original: 0, verification: 0};
  const seriesIds = {original: [], verification: []};
  // Why a chosen file cannot be read in its format, as the reader says it; '' when it can.
  const refusals = {original: '', verification: ''};
  // Which series of a file read its reader refused, as the module words it; '' for none.
  const refusedSeries = {original: '', verification: ''};

  const reconciler = RemeterReconcile.create({remeter, working, save, stopped});

  function show(element, text) {
    element.textContent = text;
    element.hidden = !text;
  }

  function clearMessages() {
    for (const role of roles) show($(`${role}-message`), '');
    show($('run-message'), '');
  }

  // Counts the changes of what a run compares: a run whose inputs changed while it was
  // under way shows nothing.
  let inputs = 0;

  // Hides the results, with the verdict and the status line that speak of them, when
  // anything a run compares changes, and before every run.
  function hideResults() {
    ++inputs;
    $('results').hidden = true;
    $('batch-results').hidden = true;
    lastReport = null;
    lastCsv = null;
    lastPair = null;
    reconciler.hide();
    show($('verdict'), '');
    if (/^((Report|Table) written|No (report|table):|Reconciled series |Opened the plan )/.test($('status').textContent))
      $('status').textContent = '';
  }

  // A name for downloads: the characters no file name may hold become "_", so that the
  // name saved is the name written into the series a plan makes.
  function safeName(name) {
    return name.replace(/[\\/:*?"<>|\x00-\x1f]/g, '_');
  }

  function wholeFiles() {
    return !$('mode').hidden && $('mode-whole').checked;
  }

  // The choice between one series of each file and the whole files appears once a
  // file holds several series; comparing whole files needs no series chosen.
  function showMode() {
    const several = seriesCount.original > 1 || seriesCount.verification > 1;
    $('mode').hidden = !several;
    if (!several) $('mode-series').checked = true;
    $('mode-note').textContent = `The original file holds ${seriesCount.original} series, the verification file ${
      seriesCount.verification}.`;
    const whole = wholeFiles();
    for (const role of roles) $(`${role}-series-row`).hidden = whole || seriesCount[role] < 2;
    $('run').textContent = whole ? 'Compare Whole Files' : 'Remeter Measurements';
  }

  // The series a file holds, as the module lists them for the chosen format: a choice
  // appears only when there are several.
  async function listSeries(role) {
    const listed = files[role] ? await working('Reading\u2026', () =>
      remeter.listSeries(files[role].bytes, $(`${role}-format`).value, files[role].name, role === 'verification')) :
      {series: [], refused: '', refusal: ''};
    const series = listed.series;
    refusals[role] = listed.refusal;
    refusedSeries[role] = listed.refused;
    const select = $(`${role}-series`);
    select.textContent = '';
    for (const s of series) select.appendChild(new Option(s.label, s.id));
    seriesCount[role] = series.length;
    seriesIds[role] = series.map((s) => s.id);
    followOriginal();
    showMode();
    showPair();
  }

  // What is said beside a file once its series are listed: why it cannot be read at all,
  // else which of its series could not be read (a series left out of the list is no
  // other one's to stand in for).
  function fileNote(role) {
    if (!files[role]) return '';
    if (!seriesCount[role]) return refusals[role] ? listWords(refusals[role]) : '';
    return refusedSeries[role] ? `${refusedSeries[role]}.` : '';
  }

  // Each file's note where nothing else is said beside it (a choice clears both sides).
  function showFileNotes() {
    for (const role of roles) if ($(`${role}-message`).hidden) show($(`${role}-message`), fileNote(role));
  }

  // A file's series and what was said of them go with it, before the next is read (a
  // Cancel during the reading leaves nothing of the file before).
  function forgetSeries(role) {
    $(`${role}-series`).textContent = '';
    $(`${role}-format-note`).textContent = '';
    seriesCount[role] = 0;
    seriesIds[role] = [];
    refusedSeries[role] = '';
    refusals[role] = '';
    showMode();
    showPair();
  }

  // The verification's choice follows the original's identifier when it holds it.
  function followOriginal() {
    const id = $('original-series').value;
    if (seriesIds.verification.includes(id)) $('verification-series').value = id;
  }

  // The identifier of the series a run would compare from a file: the one chosen, or
  // the file's only series; '' when unknown.
  function chosenId(role) {
    if (seriesIds[role].length === 1) return seriesIds[role][0];
    return seriesIds[role].length > 1 ? $(`${role}-series`).value : '';
  }

  // Two different identifiers chosen from files of several series: said beside the
  // button, and asked again before running.
  function pairDiffers() {
    if (wholeFiles() || (seriesCount.original < 2 && seriesCount.verification < 2)) return false;
    const o = chosenId('original');
    const v = chosenId('verification');
    return Boolean(o && v && o !== v);
  }

  function showPair() {
    // What the lists show now: a change the user takes back returns to it.
    for (const role of roles)
      for (const list of [`${role}-format`, `${role}-series`]) $(list).dataset.shown = $(list).value;
    show($('pair-note'), pairDiffers() ?
      `The series differ: ${chosenId('original')} in the original, ${chosenId('verification')} in the verification.` : '');
  }

  async function choose(role, file) {
    // The same file chosen again (changed since, or after Cancel) is read again.
    $(`${role}-file`).value = '';
    if (!file || !reconciler.mayDiscard()) return;
    // The file's name shows once it has been checked and its series listed; what was
    // shown of the file chosen before goes at once.
    $(`${role}-chosen`).textContent = 'Reading\u2026';
    files[role] = null;
    forgetSeries(role);
    clearMessages();
    hideResults();
    clearStatus();
    await ready;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // A folder, a file gone or not readable.
      $(`${role}-chosen`).textContent = 'No file chosen.';
      await listSeries(role);
      show($(`${role}-message`), `${file.name} cannot be read: ${error.message || error}`);
      showFileNotes();
      return;
    }
    files[role] = {bytes, name: file.name};
    // Binary formats (CATRAS) are told from their bytes too.
    const guess = bytes.length ?
      await working('Reading\u2026', () => remeter.guessFormat(bytes, $(`${role}-format`).value)) : '';
    if (guess) {
      $(`${role}-format`).value = guess;
      $(`${role}-format-note`).textContent = 'Set from the file\'s content; change it if it is wrong.';
    } else {
      $(`${role}-format-note`).textContent = '';
    }
    await listSeries(role);
    $(`${role}-chosen`).textContent = `Chosen: ${file.name} (${bytes.length} bytes)`;
    const what = fileProblem(bytes, guess, seriesCount[role]);
    show($(`${role}-message`), what ? `${file.name}: ${what}.` : fileNote(role));
    showFileNotes();
  }

  // A text file holds no NUL byte and few other control characters (tab, line ends and
  // form feed aside) in its first 64 KiB.
  function textual(bytes) {
    const head = bytes.subarray(0, 65536);
    let control = 0;
    for (const b of head) {
      if (b === 0) return false;
      if (b < 0x20 && b !== 9 && b !== 10 && b !== 13 && b !== 12 && b !== 26) ++control;
    }
    return control * 100 <= head.length;
  }

  // What a chosen file plainly is when no comparison could use it, or ''.
  function fileProblem(bytes, guess, series) {
    if (!bytes.length) return 'empty';
    if (!guess && !textual(bytes)) return 'not a text file';
    return '';
  }

  function clearStatus() {
    $('status').textContent = '';
    show($('verdict'), '');
  }

  function baseName(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  // The core says "choose X" with a format's code; the page names its list entry.
  function listWords(text) {
    return text.replace(/\bchoose (\S)(?=[.,;:]|$)/g, (whole, code) => {
      const entry = formats.find((f) => f.code === code);
      return entry ? `choose ${entry.title} in the Format list` : whole;
    });
  }

  // Each message beside the file it concerns, or under the button when both.
  function showMessages(messages) {
    for (const m of messages.map((m) => ({file: m.file, text: listWords(m.text)}))) {
      const box = roles.includes(m.file) ? $(`${m.file}-message`) : $('run-message');
      show(box, box.textContent ? `${box.textContent}\n${m.text}` : m.text);
    }
  }

  async function run() {
    if (busy || !reconciler.mayDiscard()) return;
    clearMessages();
    hideResults();
    let missing = false;
    for (const role of roles) {
      if (!files[role]) {
        show($(`${role}-message`), `Choose the ${role} file.`);
        missing = true;
      }
    }
    if (missing) return;
    if (wholeFiles()) {
      await compareWholeFiles();
      return;
    }
    if (pairDiffers() && !window.confirm(`${$('pair-note').textContent} Compare them all the same?`)) return;

    const started = performance.now();
    const input = (role) => ({
      bytes: files[role].bytes,
      name: files[role].name,
      format: $(`${role}-format`).value,
      series: $(`${role}-series-row`).hidden ? '' : $(`${role}-series`).value,
    });
    const mine = inputs;
    const original = input('original');
    const verification = input('verification');
    const r = await working('Comparing\u2026', () => remeter.run(original, verification));
    if (mine !== inputs) return; // the files, formats or series changed meanwhile
    showMessages(r.messages);
    if (!r.ok) {
      $('status').textContent = 'No report: see the message above.';
      return;
    }
    const base = safeName(`${baseName(original.name)}${original.series ? `-${original.series}` : ''}`);
    lastReport = {bytes: r.report, name: `${base}.ver`};
    lastPair = {original, verification, base};
    $('report').textContent = r.reportText;
    $('dating').textContent = r.dating;
    const caption = RemeterPlot.draw($('plot'), r.plot, original.name, verification.name);
    $('plot-caption').textContent = caption;
    $('results').hidden = false;
    const elapsed = performance.now() - started;
    window.remeterLastRunMilliseconds = elapsed;
    const years = r.plot.lastYear - r.plot.firstYear + 1;
    const notes = r.notes.map((n) => ` ${n.text}`).join('');
    $('status').textContent = `Report written: ${years} years compared in ${Math.round(elapsed)} ms.${notes}`;
    show($('verdict'), r.plot ? `Hardwoods (0.05): ${r.plot.hardwoods}. Conifers (0.01): ${r.plot.conifers}. ${r.dating}` :
      r.dating);
  }

  // The table as remeter-cli --all prints it, a line at a time so that rows can stand
  // out: the heading, a row per pair (in the order of r.rows), the counts. The view's
  // text stays the table's text.
  function showTable(r) {
    const view = $('batch-table');
    view.textContent = '';
    const lines = r.tableText.split('\n');
    lines.pop(); // after the last line end
    // The identifier column (up to where the heading's second column starts) stays in
    // view while the rest scrolls sideways.
    const second = /^\s*\S+\s+/.exec(lines[0] || '');
    const idWidth = second ? second[0].length : 0;
    lines.forEach((line, k) => {
      const span = document.createElement('span');
      const row = k >= 1 && k <= r.rows.length ? r.rows[k - 1] : null;
      if (idWidth && (k === 0 || row)) {
        const id = document.createElement('span');
        id.className = 'identifier';
        id.textContent = line.slice(0, idWidth);
        span.append(id, `${line.slice(idWidth)}\n`);
      } else {
        span.textContent = `${line}\n`;
      }
      if (k === 0) span.className = 'heading';
      else if (!row) span.className = 'counts';
      else if (!row.compared) span.className = 'not-compared';
      else {
        if (row.rejected) span.classList.add('rejected');
        if (row.slip) span.classList.add('slip');
      }
      view.appendChild(span);
    });
  }

  async function compareWholeFiles() {
    const started = performance.now();
    const input = (role) => ({bytes: files[role].bytes, name: files[role].name, format: $(`${role}-format`).value});
    const mine = inputs;
    const original = input('original');
    const verification = input('verification');
    const r = await working('Reading\u2026', () => remeter.compareFiles(original, verification));
    if (mine !== inputs) return; // the files or formats changed meanwhile
    showMessages(r.messages);
    if (!r.ok) {
      $('status').textContent = 'No table: see the message above.';
      return;
    }
    $('batch-notes').textContent = r.notes.map((n) => n.text).join(' ');
    $('batch-notes').hidden = !r.notes.length;
    showTable(r);
    lastCsv = {bytes: r.csv, name: safeName(`${baseName(original.name)}-${baseName(verification.name)}.csv`)};
    $('batch-results').hidden = false;
    const elapsed = performance.now() - started;
    window.remeterLastRunMilliseconds = elapsed;
    const compared = r.rows.filter((row) => row.compared).length;
    $('status').textContent =
        `Table written: ${r.rows.length} identifiers, ${compared} pairs compared in ${Math.round(elapsed)} ms.`;
  }

  function save(file) {
    if (!file) return;
    const url = URL.createObjectURL(new Blob([file.bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  for (const role of roles) {
    $(`${role}-file`).addEventListener('change', (e) => choose(role, e.target.files[0]).catch(stopped));
    $(`${role}-format`).addEventListener('change', () => {
      if (!reconciler.mayDiscard()) {
        $(`${role}-format`).value = $(`${role}-format`).dataset.shown;
        return;
      }
      $(`${role}-format-note`).textContent = '';
      clearMessages();
      hideResults();
      listSeries(role).then(showFileNotes).catch(stopped);
    });
    $(`${role}-series`).addEventListener('change', () => {
      if (!reconciler.mayDiscard()) {
        $(`${role}-series`).value = $(`${role}-series`).dataset.shown;
        return;
      }
      hideResults();
      if (role === 'original') followOriginal();
      showPair();
    });
    const box = $(role);
    box.addEventListener('dragover', (e) => {
      e.preventDefault();
      box.classList.add('dragging');
    });
    box.addEventListener('dragleave', () => box.classList.remove('dragging'));
    box.addEventListener('drop', (e) => {
      e.preventDefault();
      box.classList.remove('dragging');
      if (e.dataTransfer.files.length) choose(role, e.dataTransfer.files[0]).catch(stopped);
    });
  }
  for (const mode of ['mode-series', 'mode-whole']) {
    $(mode).addEventListener('change', () => {
      if (!reconciler.mayDiscard()) {
        $(mode === 'mode-whole' ? 'mode-series' : 'mode-whole').checked = true;
        return;
      }
      clearMessages();
      hideResults();
      showMode();
      showPair();
    });
  }
  $('run').addEventListener('click', () => run().catch(stopped));
  // Leaving the page with decisions not downloaded: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    if (!reconciler.unsaved()) return;
    e.preventDefault();
    e.returnValue = '';
  });
  $('cancel').addEventListener('click', cancel);
  $('download').addEventListener('click', () => save(lastReport));
  $('print').addEventListener('click', () => window.print());
  $('reconcile-open').addEventListener('click', () => {
    if (lastPair) reconciler.open(lastPair, lastPair.base).catch(stopped);
  });
  $('download-csv').addEventListener('click', () => save(lastCsv));
  $('print-table').addEventListener('click', () => window.print());

  if (location.protocol === 'file:') {
    $('status').textContent = 'This page must be served, not opened from a file: run scripts/serve-web.sh in ' +
      'Remeter\'s folder (or "python3 -m http.server" in the page\'s folder) and open the address it gives.';
    return;
  }
  let ready = startWorker().then(async () => {
    formats = await remeter.formats();
    for (const role of roles) {
      const select = $(`${role}-format`);
      select.textContent = '';
      for (const f of formats) select.appendChild(new Option(f.title, f.code, f.code === 'D', f.code === 'D'));
    }
    $('run').disabled = false;
    $('status').textContent = 'Choose the original and the verification file, then "Remeter Measurements".';
    window.remeterReadyAt = performance.now();
  }, (error) => {
    $('status').textContent = `The comparison module could not be loaded: ${error}`;
  });
})();
