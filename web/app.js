// The page's steps: choose both files (format and series), run the comparison, show,
// download and print the report, draw the plot; or, when a file holds several series,
// compare the two files whole and show, download and print their table. Files are read
// here and never sent.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const roles = ['original', 'verification'];
  const files = {original: null, verification: null}; // {bytes, name}
  let remeter = null;
  let lastReport = null; // {bytes, name}
  let lastCsv = null; // {bytes, name}
  const seriesCount = {original: 0, verification: 0};

  function show(element, text) {
    element.textContent = text;
    element.hidden = !text;
  }

  function clearMessages() {
    for (const role of roles) show($(`${role}-message`), '');
    show($('run-message'), '');
  }

  function hideResults() {
    $('results').hidden = true;
    $('batch-results').hidden = true;
    lastReport = null;
    lastCsv = null;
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
  function listSeries(role) {
    const select = $(`${role}-series`);
    select.textContent = '';
    const series = files[role] ? remeter.listSeries(files[role].bytes, $(`${role}-format`).value) : [];
    for (const s of series) select.appendChild(new Option(s.label, s.id));
    seriesCount[role] = series.length;
    showMode();
  }

  async function choose(role, file) {
    if (!file) return;
    await ready;
    const bytes = new Uint8Array(await file.arrayBuffer());
    files[role] = {bytes, name: file.name};
    $(`${role}-chosen`).textContent = `Chosen: ${file.name} (${bytes.length} bytes)`;
    clearMessages();
    hideResults();
    const guess = remeter.guessFormat(bytes);
    if (guess) {
      $(`${role}-format`).value = guess;
      $(`${role}-format-note`).textContent = 'Set from the file\'s content; change it if it is wrong.';
    } else {
      $(`${role}-format-note`).textContent = '';
    }
    listSeries(role);
  }

  function baseName(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  // Each message beside the file it concerns, or under the button when both.
  function showMessages(messages) {
    for (const m of messages) {
      const box = roles.includes(m.file) ? $(`${m.file}-message`) : $('run-message');
      show(box, box.textContent ? `${box.textContent}\n${m.text}` : m.text);
    }
  }

  function run() {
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
      compareWholeFiles();
      return;
    }

    const started = performance.now();
    const input = (role) => ({
      bytes: files[role].bytes,
      name: files[role].name,
      format: $(`${role}-format`).value,
      series: $(`${role}-series-row`).hidden ? '' : $(`${role}-series`).value,
    });
    const r = remeter.run(input('original'), input('verification'));
    showMessages(r.messages);
    if (!r.ok) {
      $('status').textContent = 'No report: see the message above.';
      return;
    }
    lastReport = {bytes: r.report, name: `${baseName(files.original.name)}.ver`};
    $('report').textContent = r.reportText;
    $('dating').textContent = r.dating;
    const caption = RemeterPlot.draw($('plot'), r.plot, files.original.name, files.verification.name);
    $('plot-caption').textContent = caption;
    $('results').hidden = false;
    const elapsed = performance.now() - started;
    window.remeterLastRunMilliseconds = elapsed;
    const years = r.plot.lastYear - r.plot.firstYear + 1;
    const notes = r.notes.map((n) => ` ${n.text}`).join('');
    $('status').textContent = `Report written: ${years} years compared in ${Math.round(elapsed)} ms.${notes}`;
  }

  // The table as remeter-cli --all prints it, a line at a time so that rows can stand
  // out: the heading, a row per pair (in the order of r.rows), the counts. The view's
  // text stays the table's text.
  function showTable(r) {
    const view = $('batch-table');
    view.textContent = '';
    const lines = r.tableText.split('\n');
    lines.pop(); // after the last line end
    lines.forEach((line, k) => {
      const span = document.createElement('span');
      span.textContent = `${line}\n`;
      const row = k >= 1 && k <= r.rows.length ? r.rows[k - 1] : null;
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

  function compareWholeFiles() {
    const started = performance.now();
    const input = (role) => ({bytes: files[role].bytes, name: files[role].name, format: $(`${role}-format`).value});
    const r = remeter.compareFiles(input('original'), input('verification'));
    showMessages(r.messages);
    if (!r.ok) {
      $('status').textContent = 'No table: see the message above.';
      return;
    }
    $('batch-notes').textContent = r.notes.map((n) => n.text).join(' ');
    $('batch-notes').hidden = !r.notes.length;
    showTable(r);
    lastCsv = {bytes: r.csv, name: `${baseName(files.original.name)}-${baseName(files.verification.name)}.csv`};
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
    $(`${role}-file`).addEventListener('change', (e) => choose(role, e.target.files[0]));
    $(`${role}-format`).addEventListener('change', () => {
      $(`${role}-format-note`).textContent = '';
      clearMessages();
      hideResults();
      listSeries(role);
    });
    $(`${role}-series`).addEventListener('change', hideResults);
    const box = $(role);
    box.addEventListener('dragover', (e) => {
      e.preventDefault();
      box.classList.add('dragging');
    });
    box.addEventListener('dragleave', () => box.classList.remove('dragging'));
    box.addEventListener('drop', (e) => {
      e.preventDefault();
      box.classList.remove('dragging');
      if (e.dataTransfer.files.length) choose(role, e.dataTransfer.files[0]);
    });
  }
  for (const mode of ['mode-series', 'mode-whole']) {
    $(mode).addEventListener('change', () => {
      clearMessages();
      hideResults();
      showMode();
    });
  }
  $('run').addEventListener('click', run);
  $('download').addEventListener('click', () => save(lastReport));
  $('print').addEventListener('click', () => window.print());
  $('download-csv').addEventListener('click', () => save(lastCsv));
  $('print-table').addEventListener('click', () => window.print());

  const ready = createRemeterModule().then((module) => {
    remeter = RemeterApi.bind(module);
    $('run').disabled = false;
    $('status').textContent = 'Choose the original and the verification file, then "Remeter Measurements".';
    window.remeterReadyAt = performance.now();
  }, (error) => {
    $('status').textContent = `The comparison module could not be loaded: ${error}`;
  });
})();
