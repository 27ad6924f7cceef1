// The way from JavaScript to the WebAssembly module (web/remeter_web.cpp), for the page and the Node.js tests.
//
// Files go in as their bytes; the report comes back as its bytes (for the download,
// CR LF and every byte kept) and as text (for the view), with the messages and the plot.
// Two files compared whole give their table the same two ways, and its CSV as bytes.
(function (root) {
  'use strict';

  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');

  // The module's answers hold one byte per character (0 to 255).
  function bytesOf(byteString) {
    const bytes = new Uint8Array(byteString.length);
    for (let k = 0; k < byteString.length; ++k) bytes[k] = byteString.charCodeAt(k);
    return bytes;
  }

  function textOf(byteString) {
    return decoder.decode(bytesOf(byteString));
  }

  // Wraps a loaded module (what createRemeterModule() resolves to).
  function bind(module) {
    const held = [];

    function copyIn(bytes) {
      const pointer = module._malloc(Math.max(1, bytes.length));
      module.HEAPU8.set(bytes, pointer);
      held.push(pointer);
      return pointer;
    }

    function cString(text) {
      const utf8 = encoder.encode(text || '');
      const bytes = new Uint8Array(utf8.length + 1);
      bytes.set(utf8);
      return copyIn(bytes);
    }

    function release() {
      while (held.length) module._free(held.pop());
    }

    // The answer is ASCII JSON ending with a NUL; the heap may have grown meanwhile.
    function answer(pointer) {
      const heap = module.HEAPU8;
      let end = pointer;
      while (heap[end] !== 0) ++end;
      return JSON.parse(decoder.decode(heap.subarray(pointer, end)));
    }

    // Messages and notes: [{file: 'original' | 'verification' | '', text}].
    function tagged(list) {
      return list.map((m) => ({file: m.file, text: textOf(m.text)}));
    }

    function formatCode(format) {
      return (format || 'D').charCodeAt(0);
    }

    const rowTexts = ['year', 'original', 'verification', 'differenceMm', 'differencePercent', 'why', 'decision',
      'note', 'decidedBy'];

    // An answer of the reconcile functions, its texts decoded and the plan copied out.
    function reconcileState(pointer) {
      const r = answer(pointer);
      const out = {ok: r.ok, message: textOf(r.message)};
      if (r.lost) out.lost = true;
      if (!r.rows) return out;
      out.rows = r.rows.map((row) => {
        const decoded = {undecided: row.undecided, slip: row.slip};
        for (const key of rowTexts) decoded[key] = textOf(row[key]);
        return decoded;
      });
      out.undecided = r.undecided;
      out.live = textOf(r.live);
      out.plan = module.HEAPU8.slice(r.plan, r.plan + r.planSize);
      out.planText = decoder.decode(out.plan);
      if (r.writers) {
        out.writers = r.writers.map((w) => ({code: String.fromCharCode(w.code), title: textOf(w.title),
          extension: textOf(w.extension)}));
        out.format = String.fromCharCode(r.format);
      }
      return out;
    }

    return {
      // file: {bytes: Uint8Array, name, format: a code of formats(), series: identifier or ''}.
      // Returns {ok, report: Uint8Array, reportText, messages: [{file: 'original' |
      // 'verification' | '', text}], notes (the same, e.g. header lines skipped), plot
      // or null, dating}; the plot is the module's plot model (see remeter_web.cpp) with
      // the arrays original, verification, difference and realigned (Float64Arrays, mm,
      // by year from firstYear, NaN where a series has no value) in place of where they
      // lie, and its texts decoded.
      run(original, verification) {
        try {
          const r = answer(module._remeter_run(
            copyIn(original.bytes), original.bytes.length, cString(original.name), formatCode(original.format),
            cString(original.series),
            copyIn(verification.bytes), verification.bytes.length, cString(verification.name),
            formatCode(verification.format), cString(verification.series)));
          if (r.plot) {
            const n = r.plot.lastYear - r.plot.firstYear + 1;
            const start = r.plot.values / 8;
            const series = (k) => module.HEAPF64.slice(start + k * n, start + (k + 1) * n);
            r.plot.original = series(0);
            r.plot.verification = series(1);
            r.plot.difference = series(2);
            r.plot.realigned = series(3);
            delete r.plot.values;
            r.plot.filesHeading = textOf(r.plot.filesHeading);
            r.plot.verdictHeading = textOf(r.plot.verdictHeading);
            r.plot.slips = r.plot.slips.map((s) => ({year: s.year, label: textOf(s.label)}));
          }
          const report = module.HEAPU8.slice(r.report, r.report + r.reportSize);
          return {
            ok: r.ok,
            report,
            reportText: decoder.decode(report),
            messages: tagged(r.messages),
            notes: tagged(r.notes),
            plot: r.plot,
            dating: textOf(r.dating),
          };
        } finally {
          release();
        }
      },

      // Every series of the original against the series of the same identifier in the
      // verification (remeter-cli --all). file: {bytes, name, format}. Returns {ok,
      // table: Uint8Array (as remeter-cli --all prints it), tableText, csv: Uint8Array
      // (as remeter-cli --all --csv writes it), messages and notes: [{file, text}],
      // rows: per row of the table {compared, rejected, slip}}.
      compareFiles(original, verification) {
        try {
          const r = answer(module._remeter_compare_files(
            copyIn(original.bytes), original.bytes.length, cString(original.name), formatCode(original.format),
            copyIn(verification.bytes), verification.bytes.length, cString(verification.name),
            formatCode(verification.format)));
          const table = module.HEAPU8.slice(r.table, r.table + r.tableSize);
          return {
            ok: r.ok,
            table,
            tableText: decoder.decode(table),
            csv: module.HEAPU8.slice(r.csv, r.csv + r.csvSize),
            messages: tagged(r.messages),
            notes: tagged(r.notes),
            rows: r.rows,
          };
        } finally {
          release();
        }
      },

      // The series of the original (or verification) file `name` in the format, and when
      // it cannot be read so, the reader's refusal: {series: [{id, label}], refusal}.
      listSeries(bytes, format, name, verification) {
        try {
          const r = answer(module._remeter_list_series(copyIn(bytes), bytes.length, formatCode(format),
            cString(name), verification ? 1 : 0));
          return {
            series: r.series.map((s) => ({id: textOf(s.id), label: textOf(s.label)})),
            refused: textOf(r.refused),
            refusal: textOf(r.refusal),
          };
        } finally {
          release();
        }
      },

      // The formats the lists offer, in the registry's order: [{code, title}].
      formats() {
        const out = [];
        for (let k = 0; k < module._remeter_format_count(); ++k) {
          const code = module._remeter_format_code_at(k);
          const pointer = module._remeter_format_title(code);
          let end = pointer;
          while (module.HEAPU8[end] !== 0) ++end;
          out.push({code: String.fromCharCode(code), title: decoder.decode(module.HEAPU8.subarray(pointer, end))});
        }
        return out;
      },

      // Reconciling the pair of run(): reads both files and proposes the plan. Returns
      // {ok, message, rows: [{year, original, verification, differenceMm,
      // differencePercent, why, decision, note, undecided, slip, decidedBy}] (the
      // window's table), undecided (how many), live (the live line), plan: Uint8Array
      // (its JSON, as remeter-cli --propose writes it), planText, writers: [{code,
      // title, extension}] (the formats the series can be written in), format (the
      // code to offer first)}.
      reconcileOpen(original, verification) {
        try {
          return reconcileState(module._remeter_reconcile_open(
            copyIn(original.bytes), original.bytes.length, cString(original.name), formatCode(original.format),
            cString(original.series),
            copyIn(verification.bytes), verification.bytes.length, cString(verification.name),
            formatCode(verification.format), cString(verification.series)));
        } finally {
          release();
        }
      },

      // The plan as JSON text, with the page's decisions, or opened from the file `name`
      // (opened: it must fit these files). Returns what reconcileOpen does, but writers
      // and format; ok false and the message when the plan is refused (the last one is
      // kept and returned); {ok: false, lost: true, message} when the module holds no
      // pair (it was started again).
      reconcileSet(planText, name, opened) {
        try {
          const utf8 = encoder.encode(planText);
          return reconcileState(module._remeter_reconcile_set(copyIn(utf8), utf8.length, cString(name), opened ? 1 : 0));
        } finally {
          release();
        }
      },

      // The reconciled series as a file in the format of `code`, its DECADAL header line
      // naming the plan planName. Returns {ok, message, series: Uint8Array, id,
      // firstYear, lastYear}.
      reconcileSeries(code, planName) {
        try {
          const r = answer(module._remeter_reconcile_series(formatCode(code), cString(planName)));
          const out = {ok: r.ok, message: textOf(r.message)};
          if (r.lost) out.lost = true;
          if (r.ok) {
            out.series = module.HEAPU8.slice(r.series, r.series + r.seriesSize);
            out.id = textOf(r.id);
            out.firstYear = r.firstYear;
            out.lastYear = r.lastYear;
          }
          return out;
        } finally {
          release();
        }
      },

      // The code of the format a list showing `shown` is set to for the content, as the
      // window sets its lists, otherwise ''.
      guessFormat(bytes, shown) {
        try {
          const code = module._remeter_guess_format(copyIn(bytes), bytes.length, shown.charCodeAt(0));
          return code ? String.fromCharCode(code) : '';
        } finally {
          release();
        }
      },
    };
  }

  const api = {bind};
  root.RemeterApi = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof globalThis === 'object' ? globalThis : this);
