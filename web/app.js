// The page's steps: choose both files (format and series), run the comparison, show,
// download and print the report, draw the plot. Files are read here and never sent.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const roles = ['original', 'verification'];
  const files = {original: null, verification: null}; // {bytes, name}
  let remeter = null;
  let lastReport = null; // {bytes, name}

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
    lastReport = null;
  }

  // The series a file holds, as the module lists them for the chosen format: a choice
  // appears only when there are several.
  function listSeries(role) {
    const row = $(`${role}-series-row`);
    const select = $(`${role}-series`);
    select.textContent = '';
    const series = files[role] ? remeter.listSeries(files[role].bytes, $(`${role}-format`).value) : [];
    for (const s of series) select.appendChild(new Option(s.label, s.id));
    row.hidden = series.length < 2;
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

    const started = performance.now();
    const input = (role) => ({
      bytes: files[role].bytes,
      name: files[role].name,
      format: $(`${role}-format`).value,
      series: $(`${role}-series-row`).hidden ? '' : $(`${role}-series`).value,
    });
    const r = remeter.run(input('original'), input('verification'));
    for (const m of r.messages) {
      const box = roles.includes(m.file) ? $(`${m.file}-message`) : $('run-message');
      show(box, box.textContent ? `${box.textContent}\n${m.text}` : m.text);
    }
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
    $('status').textContent = `Report written: ${years} years compared in ${Math.round(elapsed)} ms.`;
  }

  function download() {
    if (!lastReport) return;
    const url = URL.createObjectURL(new Blob([lastReport.bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = lastReport.name;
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
  $('run').addEventListener('click', run);
  $('download').addEventListener('click', download);
  $('print').addEventListener('click', () => window.print());

  const ready = createRemeterModule().then((module) => {
    remeter = RemeterApi.bind(module);
    $('run').disabled = false;
    $('status').textContent = 'Choose the original and the verification file, then "Remeter Measurements".';
    window.remeterReadyAt = performance.now();
  }, (error) => {
    $('status').textContent = `The comparison module could not be loaded: ${error}`;
  });
})();
