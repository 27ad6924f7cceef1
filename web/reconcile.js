// The page's reconcile section: the plan of the last run's pair as the window's table,
// decisions by keyboard and mouse, the live line, and the plan and the reconciled series
// to download. The module (in the worker) proposes the plan, words its rows and the live
// line, checks and writes it, and writes the series; here the decisions are only entered
// into the plan's JSON, as an operator would edit the file.
(function (root) {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const operatorKey = 'remeter-operator';
  // The plan's words for the decisions (docs/reconcile.md), by key.
  const choices = {o: 'original', v: 'verification', m: 'mean', u: 'undecided', i: 'insert', d: 'delete'};
  const needsWidth = (choice) => choice === 'typed' || choice === 'insert';
  const discardQuestion = 'The plan holds decisions that are not saved: Download Plan keeps them. Discard them?';

  // remeter: {reconcileOpen, reconcileSet, reconcileSeries}, each a promise of the
  // module's answer; working(word, task) runs a call with the page's busy signs;
  // save({bytes, name}) downloads a file; stopped(error) passes over a call the page's
  // Cancel stopped.
  function create({remeter, working, save, stopped}) {
    let plan = null; // the plan's JSON as an object, as the module last wrote it
    let rows = [];
    let selected = 0;
    let pair = null; // {original, verification}: the files, as run() takes them
    let names = null; // {plan, series}: the download names, without the series' extension
    let writers = [];
    let planBytes = null;
    let planSaved = false; // the plan with these decisions has been downloaded
    let edited = false; // a decision entered since the plan was proposed or opened

    // The steps that read or change the plan run one after the other, each on the plan
    // the one before left: keys pressed faster than the module answers are not lost.
    let queue = Promise.resolve();
    function later(task) {
      const next = queue.then(task);
      queue = next.catch(() => {});
      next.catch(stopped);
    }

    function say(text) {
      $('reconcile-message').textContent = text;
      $('reconcile-message').hidden = !text;
    }

    let opening = 0; // counts the openings and hidings: an answer for an older one is dropped

    function hide() {
      ++opening;
      $('reconcile').hidden = true;
      plan = null;
    }

    // Shows an answer of the module: its rows, the live line and the plan.
    function show(r) {
      if (r.message) say(r.message);
      if (!r.rows) return;
      const changed = !planBytes || !planBytes.every((b, k) => b === r.plan[k]) || planBytes.length !== r.plan.length;
      if (changed) {
        planSaved = false;
        edited = Boolean(planBytes);
      }
      rows = r.rows;
      plan = JSON.parse(r.planText);
      planBytes = r.plan;
      selected = Math.min(selected, Math.max(0, rows.length - 1));
      const body = $('plan-table').tBodies[0];
      body.textContent = '';
      rows.forEach((row, k) => {
        const tr = body.insertRow();
        tr.dataset.row = k;
        for (const key of ['year', 'original', 'verification', 'differenceMm', 'differencePercent', 'why', 'decision',
          'note']) {
          const cell = tr.insertCell();
          cell.textContent = row[key];
          cell.className = key;
        }
        if (row.undecided) tr.classList.add('undecided');
        if (row.decidedBy) tr.cells[6].title = row.decidedBy;
      });
      highlight();
      $('live').textContent = rows.length ? r.live :
        `Nothing to decide: the two agree within tolerance at every ring.  ${r.live}`;
    }

    function highlight() {
      const body = $('plan-table').tBodies[0];
      for (const tr of body.rows) {
        const on = Number(tr.dataset.row) === selected;
        tr.classList.toggle('selected', on);
        if (on) tr.setAttribute('aria-selected', 'true');
        else tr.removeAttribute('aria-selected');
      }
      if (body.rows[selected]) body.rows[selected].scrollIntoView({block: 'nearest'});
    }

    // Selects row k: the note box shows its note.
    function select(k) {
      if (!rows.length) return;
      selected = Math.max(0, Math.min(rows.length - 1, k));
      highlight();
      $('edit-note').value = plan.edits[selected].note;
    }

    // A call of the module on the pair. A worker started again (the page's Cancel) has
    // lost the pair: it is given the pair and the plan again, then asked once more.
    async function onPair(word, task) {
      const r = await working(word, task);
      if (!r.lost || !plan) return r;
      const reopened = await working('Reconciling\u2026', () => remeter.reconcileOpen(pair.original, pair.verification));
      if (!reopened.ok) return reopened;
      await working('Reconciling\u2026', () => remeter.reconcileSet(JSON.stringify(plan), names.plan, false));
      return working(word, task);
    }

    // Changes the plan as it stands when the step's turn comes: change(edited) edits a
    // copy, which the module checks, words and writes back.
    function change(edit) {
      later(async () => {
        if (!plan) return; // the section was closed meanwhile
        const edited = structuredClone(plan);
        edit(edited);
        show(await onPair('Reconciling\u2026', () => remeter.reconcileSet(JSON.stringify(edited), names.plan, false)));
      });
    }

    // The operator's name, asked for once (kept in this browser).
    function operator() {
      const name = $('operator').value.trim();
      if (!name) {
        say('Type the operator\'s name first: it is recorded with each decision.');
        $('operator').focus();
        return null;
      }
      localStorage.setItem(operatorKey, name);
      return name;
    }

    function now() {
      return new Date().toISOString().replace(/\.\d+Z$/, 'Z');
    }

    // The width in the width box, in mm, or null (and why) when it is none.
    function typedWidth() {
      const text = $('width').value.trim().replace(',', '.');
      const width = Number(text);
      if (!text || !/^[0-9.eE+-]+$/.test(text) || !Number.isFinite(width) || width < 0) {
        say(text ? `"${text}" is not a width: type a number of mm, such as 1.25.` :
          'Type the width in mm in the width box first.');
        $('width').focus();
        return null;
      }
      return width;
    }

    // Decides the selected ring, then goes on to the next, as a technician goes down the
    // list. width: the typed width of "typed" and "insert".
    function decide(choice, width = null) {
      if (!plan || !rows.length) return;
      say('');
      const row = selected;
      // A decision that needs a missing width is not taken (as in the window).
      const edit = plan.edits[row];
      if ((choice === 'verification' || choice === 'mean') && edit.verification === null) {
        say(`The verification's width of year ${edit.verification_year} is missing.`);
        return;
      }
      if (choice === 'mean' && edit.original === null) {
        say(`The original's width of year ${edit.year} is missing: it has no mean.`);
        return;
      }
      if ((choice === 'insert' || choice === 'delete') && !rows[row].slip) {
        say(`A ring is inserted or deleted only at a slip; ${plan.edits[row].year} is no slip.`);
        if (width !== null && !$('width').value) $('width').value = String(width);
        return;
      }
      const who = choice === 'undecided' ? '' : operator();
      if (who === null) return;
      const when = choice === 'undecided' ? '' : now();
      change((edited) => {
        const e = edited.edits[row];
        e.decision = choice;
        if (needsWidth(choice)) e.width = width;
        else delete e.width;
        e.operator = who;
        e.date = when;
      });
      select(row + 1);
    }

    // A decision with the width typed: the width is taken at once, and the keys that
    // follow go to the table again.
    function decideTyped(choice) {
      const width = typedWidth();
      if (width === null) return;
      $('width').value = '';
      $('plan-table').focus();
      decide(choice, width);
    }

    function takeProposals() {
      if (!plan) return;
      say('');
      const who = operator();
      if (who === null) return;
      const when = now();
      change((edited) => {
        for (const e of edited.edits) {
          if (e.decision !== 'undecided') continue;
          e.decision = e.proposed;
          if (needsWidth(e.proposed)) e.width = e.proposed_width;
          e.operator = who;
          e.date = when;
        }
      });
    }

    function noteTyped() {
      if (!plan || !rows.length) return;
      say('');
      const row = selected;
      const note = $('edit-note').value;
      $('plan-table').focus();
      change((edited) => {
        edited.edits[row].note = note;
      });
    }

    function key(e) {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      const k = e.key.toLowerCase();
      const moves = {ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10};
      if (e.key in moves) select(selected + moves[e.key]);
      else if (e.key === 'Home') select(0);
      else if (e.key === 'End') select(rows.length - 1);
      else if (k === 'i') decideTyped('insert');
      else if (choices[k]) decide(choices[k]);
      else if (k === 'p') takeProposals();
      else if (k === 'n') $('edit-note').focus();
      else if (/^[0-9.,]$/.test(e.key)) {
        // A digit starts typing a width.
        $('width').value = e.key;
        $('width').focus();
      } else return;
      e.preventDefault();
    }

    function downloadPlan() {
      if (!plan) return;
      save({bytes: planBytes, name: names.plan});
      planSaved = true;
    }

    // The series names the plan that made it: the plan is downloaded with it unless it
    // already was with these decisions.
    async function downloadSeries() {
      if (!plan) return;
      const code = $('series-format').value;
      const r = await onPair('Reconciling\u2026', () => remeter.reconcileSeries(code, names.plan));
      if (!r.ok) {
        say(r.message);
        return;
      }
      say('');
      if (!planSaved) downloadPlan();
      const writer = writers.find((w) => w.code === code);
      save({bytes: r.series, name: `${names.series}${writer ? writer.extension : '.rwl'}`});
      $('status').textContent = `Reconciled series ${r.id}, ${r.firstYear}-${r.lastYear}, downloaded (${
        writer ? writer.title : code}) with its plan ${names.plan}.`;
    }

    // Whether leaving the plan now would lose decisions: entered and not downloaded since.
    function unsaved() {
      return Boolean(plan) && edited && !planSaved;
    }

    // Asked before a step that ends the plan: true to go on (nothing would be lost, or
    // the user lets the decisions go).
    function mayDiscard() {
      return !unsaved() || window.confirm(discardQuestion);
    }

    async function openPlan(file) {
      if (!file || !plan || !mayDiscard()) return;
      say('');
      const text = new TextDecoder('utf-8').decode(await file.arrayBuffer());
      const r = await onPair('Reading\u2026', () => remeter.reconcileSet(text, file.name, true));
      show(r);
      if (r.ok) {
        planSaved = false;
        edited = false; // its decisions are the file's
        select(0);
        $('status').textContent = `Opened the plan ${file.name}.`;
      }
    }

    // Opens the section for the pair `input` ({original, verification} as run() takes
    // them); base: the start of the download names.
    async function open(input, base) {
      // The pair open already: its decisions stay, the section is shown again.
      if (input === pair && !$('reconcile').hidden && plan) {
        $('reconcile').scrollIntoView({block: 'start'});
        $('plan-table').focus({preventScroll: true});
        return;
      }
      const mine = ++opening;
      const r = await working('Reconciling\u2026', () => remeter.reconcileOpen(input.original, input.verification));
      if (mine !== opening) return; // the pair changed while it was being opened
      say('');
      $('reconcile').hidden = false;
      if (!r.ok) {
        hide();
        $('reconcile').hidden = false;
        $('plan-table').tBodies[0].textContent = '';
        $('live').textContent = '';
        say(r.message);
        return;
      }
      pair = input;
      names = {plan: `${base}-plan.json`, series: `${base}-reconciled`};
      writers = r.writers;
      const list = $('series-format');
      list.textContent = '';
      for (const w of writers) list.appendChild(new Option(w.title, w.code, w.code === r.format, w.code === r.format));
      planBytes = null;
      show(r);
      select(0);
      $('reconcile').scrollIntoView({block: 'start'});
      $('plan-table').focus({preventScroll: true});
    }

    $('operator').value = localStorage.getItem(operatorKey) || '';
    $('operator').addEventListener('change', () => {
      if ($('operator').value.trim()) localStorage.setItem(operatorKey, $('operator').value.trim());
    });
    $('plan-table').addEventListener('keydown', key);
    $('plan-table').addEventListener('click', (e) => {
      const tr = e.target.closest('tr[data-row]');
      if (tr) select(Number(tr.dataset.row));
    });
    for (const button of document.querySelectorAll('#reconcile .decisions button')) {
      const k = button.dataset.key;
      button.addEventListener('click', () => (k === 'i' ? decideTyped('insert') :
        k === 'p' ? takeProposals() : decide(choices[k])));
    }
    $('decide-typed').addEventListener('click', () => decideTyped('typed'));
    $('width').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') decideTyped('typed');
      else if (e.key === 'i' || e.key === 'I') decideTyped('insert');
      else if (e.key === 'Escape') {
        $('width').value = '';
        $('plan-table').focus();
      } else return;
      e.preventDefault();
    });
    $('set-note').addEventListener('click', noteTyped);
    $('edit-note').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') noteTyped();
      else if (e.key === 'Escape') {
        $('edit-note').value = plan ? plan.edits[selected].note : '';
        $('plan-table').focus();
      } else return;
      e.preventDefault();
    });
    $('download-plan').addEventListener('click', () => later(downloadPlan));
    $('download-series').addEventListener('click', () => later(downloadSeries));
    $('open-plan').addEventListener('change', (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      later(() => openPlan(file));
    });

    return {open, hide, unsaved, mayDiscard};
  }

  root.RemeterReconcile = {create};
})(globalThis);
