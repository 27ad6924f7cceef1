// The WebAssembly build held to the same bytes as the native one: the golden reports of
// tests/report, the refusals beside the file they concern, and, when remeter-cli is
// built, reports of awkward numbers and whole-file tables compared with the command
// line's.
//
//   node tests/web/report_cases_test.js BUILD_WEB_NODE_DIR [REMETER_CLI]
//
// The expected reports are those of tests/report/report_test.cpp (same cases, same
// bare file names); regenerate them there, never from this build.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [nodeDir, cliArgument] = process.argv.slice(2);
const cli = cliArgument && path.resolve(cliArgument);
const root = path.resolve(__dirname, '..', '..');
const createRemeterModule = require(path.resolve(nodeDir, 'remeter-web-node.js'));
const {bind} = require(path.resolve(nodeDir, 'remeter-api.js'));

const reportFixtures = path.join(root, 'tests', 'report', 'fixtures');
const expectedDir = path.join(root, 'tests', 'report', 'expected');
const coreFixtures = path.join(root, 'tests', 'fixtures');

function file(dir, name, format) {
  return {bytes: new Uint8Array(fs.readFileSync(path.join(dir, name))), name, format, series: ''};
}

// The series of tests/fixtures/co021-641121.rwl (DECADAL 0.01 mm) remeasured in 0.001 mm,
// each width off by -2 % to +2 %, with the ring of `missed` left out (the verification
// then starts a year later): a pair with a missed ring, as tests/report/reconcile_cli_test.cpp
// makes it. Returns the verification file's text.
function missedRingPair(originalText, missed) {
  const widths = [];
  let first = null;
  for (const line of originalText.split(/\r?\n/).filter((l) => l.trim())) {
    if (first === null) first = Number(line.slice(8, 12));
    for (let at = 12; at + 6 <= line.trimEnd().length; at += 6) {
      const value = Number(line.slice(at, at + 6));
      if (value === 999 || value === -9999) break;
      widths.push(value);
    }
  }
  const copy = widths.map((w, k) => Math.round(w * 10 * (1 + 0.01 * ((((first + k) * 7 + 9) % 5 + 5) % 5 - 2))));
  copy.splice(missed - first, 1);
  const start = first + 1;
  const last = start + copy.length - 1;
  let text = '';
  for (let year = start; year <= last + 1;) {
    text += '641121'.padEnd(8) + String(year).padStart(4);
    do {
      text += String(year > last ? -9999 : copy[year - start]).padStart(6);
      ++year;
    } while (year <= last + 1 && year % 10 !== 0);
    text += '\r\n';
  }
  return text;
}

function bytesFrom(text) {
  return new Uint8Array(Buffer.from(text, 'latin1'));
}

let failures = 0;
function check(title, body) {
  try {
    body();
    console.log(`ok    ${title}`);
  } catch (e) {
    failures += 1;
    console.log(`FAIL  ${title}\n${e.message}`);
  }
}

// The first differing line, so that a failure says where, not only that.
function sameBytes(actual, expected) {
  if (Buffer.compare(Buffer.from(actual), Buffer.from(expected)) === 0) return;
  const a = Buffer.from(actual).toString('latin1').split('\r\n');
  const b = Buffer.from(expected).toString('latin1').split('\r\n');
  const k = a.findIndex((line, i) => line !== b[i]);
  assert.fail(`reports differ at line ${k + 1}:\n  got      "${a[k]}"\n  expected "${b[k]}"`);
}

createRemeterModule().then((module) => {
  const remeter = bind(module);

  const golden = [
    ['decadal-pair.ver', 'pair-original.rw', 'D', 'pair-verification.rwl', 'X'],
    ['trims-decadal.ver', 'keller.txt', 'T', 'pair-verification.rwl', 'X'],
    ['one-year.ver', 'one-year-original.rw', 'D', 'one-year-verification.rwl', 'X'],
    ['identical.ver', 'pair-original.rw', 'D', 'pair-original.rw', 'D'],
  ];
  for (const [expected, original, originalFormat, verification, verificationFormat] of golden) {
    check(`golden report ${expected}`, () => {
      const r = remeter.run(file(reportFixtures, original, originalFormat),
          file(reportFixtures, verification, verificationFormat));
      assert.deepEqual(r.messages, []);
      assert.equal(r.ok, true);
      sameBytes(r.report, fs.readFileSync(path.join(expectedDir, expected)));
      assert.equal(r.reportText, Buffer.from(r.report).toString('latin1'), 'an ASCII report reads as its bytes');
      const years = r.plot.lastYear - r.plot.firstYear + 1;
      for (const series of ['original', 'verification', 'difference', 'realigned']) {
        assert.equal(r.plot[series].length, years, series);
      }
      // The headings are the window's; a pair in line has no dating overlay.
      assert.equal(r.plot.filesHeading, `Original: ${original}   Verification: ${verification}`);
      assert.ok(r.plot.verdictHeading.startsWith(`${r.plot.firstYear}-${r.plot.lastYear}   Hardwoods (0.05): `));
      assert.equal(r.plot.realigns, false);
      assert.deepEqual([r.plot.offsetBands, r.plot.slips], [[], []]);
      const marked = Buffer.from(r.report).toString('latin1').split('\r\n')
          .filter((line) => /^\*[ -]?\d/.test(line)).map((line) => Number(line.slice(1, 5)));
      assert.deepEqual(r.plot.marked, marked, 'the plot marks the years the report marks');
    });
  }

  // Each refusal names its file; the page shows it beside that file.
  const pair = file(reportFixtures, 'pair-verification.rwl', 'X');
  const refusals = [
    [file(coreFixtures, 'decadal-no-marker.rw', 'D'), pair, 'original',
      'The original file "decadal-no-marker.rw" has no end marker: 999 must follow its last value.'],
    [file(reportFixtures, 'pair-original.rw', 'D'), file(coreFixtures, 'decadal-year-10000.rw', 'D'), 'verification',
      'The verification file "decadal-year-10000.rw" has a value for the year 10000, outside the years -9999 to 9999 that a series can hold.'],
    [{bytes: bytesFrom('EARLY   1790   100   999\r\n'), name: 'early.rw', format: 'D', series: ''},
      {bytes: bytesFrom('LATE    1800   100   999\r\n'), name: 'late.rw', format: 'D', series: ''}, '',
      'No overlap between the two files.'],
    [{bytes: bytesFrom('NEG01   2001   100 -8888   120   999\r\n'), name: 'negative.rw', format: 'D', series: ''}, pair,
      'original',
      'negative.rw, line 1: the width of 2002 is -8888; a negative width (some files mark a missing ring so) cannot be compared.'],
    [{bytes: bytesFrom('K00    1 Kildonan Park\nk001ba  1721   929   412   719 -9999\nk002a   1730   267   -9999\n'), name: 'two.rwl',
      format: 'X', series: ''}, pair, 'original',
      'The original file "two.rwl" holds 2 series; choose one: k001ba (1721-1723), k002a (1730-1730).'],
  ];
  for (const [original, verification, concerns, text] of refusals) {
    check(`refusal: ${text}`, () => {
      const r = remeter.run(original, verification);
      assert.equal(r.ok, false);
      assert.equal(r.report.length, 0);
      assert.equal(r.plot, null);
      assert.deepEqual(r.messages, [{file: concerns, text}]);
    });
  }

  check('bytes of the files and names outside ASCII reach the report unchanged', () => {
    const original = {bytes: bytesFrom('K\xe4ller\xff   \r\n2001-05-03\r\n2000\r\n125\r\n130\r\n999\r\n'),
      name: 'eiche-ä.txt', format: 'T', series: ''};
    const r = remeter.run(original, file(reportFixtures, 'pair-verification.rwl', 'X'));
    assert.equal(r.ok, true);
    const lines = Buffer.from(r.report).toString('latin1').split('\r\n');
    assert.equal(lines[2], '     ORIGINAL FILE    : eiche-\xc3\xa4.txt');
    assert.equal(lines[8].slice(20, 32), '  K\xe4ller\xff   ');
    assert.match(r.reportText.split('\r\n')[2], /eiche-ä\.txt$/);
  });

  // Numbers the browser's C++ library reads and writes by other means than the native
  // one: exponents, subnormal values, values too large to read, exact halves.
  if (cli) {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'remeter-web-'));
    // Without their end markers, which differ by format.
    const awkward = [
      ['exponents.rw', 'AWK     1990   1.25e2  12.5E1  +130  0.0125e4  1e-310  4.9e-324  1e400  -1e400  125  2e-324\r\n' +
        'AWK     2000   135.0  13.5e+1  00140  '],
      ['halves.rw', 'HALF    1990   12.5  1.25  0.5  2.675  1001  1003  1005  1007  1009  1011\r\n' +
        'HALF    2000   1013  1015  '],
    ];
    const verification = 'VER     1990   100   120   95   130   101   99   140   80   125   111\r\n' +
      'VER     2000   133   97   150   999\r\n';
    fs.writeFileSync(path.join(scratch, 'ver.rw'), verification, 'latin1');
    for (const [name, start] of awkward) {
      for (const format of ['D', 'X']) {
        check(`same as remeter-cli: ${name} (${format})`, () => {
          const text = start + (format === 'D' ? '999\r\n' : '-9999\r\n');
          fs.writeFileSync(path.join(scratch, name), text, 'latin1');
          const cliRun = childProcess.spawnSync(cli, ['--original-format', format, name, 'ver.rw'], {cwd: scratch});
          assert.equal(cliRun.error, undefined);
          const r = remeter.run({bytes: bytesFrom(text), name, format, series: ''},
              {bytes: bytesFrom(verification), name: 'ver.rw', format: 'D', series: ''});
          assert.equal(r.ok, cliRun.status === 0);
          sameBytes(r.report, cliRun.stdout);
          assert.equal(r.messages.map((m) => `remeter-cli: ${m.text}\n`).join(''), cliRun.stderr.toString('latin1'));
        });
      }
    }
    // Thousands of arbitrary reals in every column: residuals, predictions, differences.
    check('same as remeter-cli: two 1500-year series in 0.001 mm', () => {
      const series = (name, seed) => {
        let text = '';
        for (let year = 301; year < 1801; ++year) {
          if (year === 301 || year % 10 === 0) text += `${text ? '\r\n' : ''}LONG    ${String(year).padStart(4)}`;
          seed = (seed * 1103515245 + 12345) % 2147483648;
          text += String(seed % 4000).padStart(6);
        }
        text += ' -9999\r\n';
        fs.writeFileSync(path.join(scratch, name), text, 'latin1');
        return {bytes: bytesFrom(text), name, format: 'X', series: ''};
      };
      const a = series('long-a.rwl', 11);
      const b = series('long-b.rwl', 12);
      const cliRun = childProcess.spawnSync(cli, ['--original-format', 'X', '--verification-format', 'X', a.name, b.name],
          {cwd: scratch, maxBuffer: 1 << 24});
      assert.equal(cliRun.status, 0, cliRun.stderr.toString());
      const r = remeter.run(a, b);
      sameBytes(r.report, cliRun.stdout);
    });
    // Whole files: the table and the CSV as --all and --all --csv write them, the notes
    // and the refusal as it prints them, the refusal tagged with the file it concerns.
    const examples = path.join(root, 'examples');
    for (const [dir, name] of [[coreFixtures, 'site-three.rwl'], [examples, 'oak-original.rw'],
      [examples, 'oak-verification.rwl'], [examples, 'oak-trims.txt']]) {
      fs.copyFileSync(path.join(dir, name), path.join(scratch, name));
    }
    const wholeFiles = [
      // original, format, verification, format, the file a refusal concerns
      ['site-three.rwl', 'X', 'site-three.rwl', 'X', ''], // every series paired, header lines skipped
      ['site-three.rwl', 'X', 'oak-verification.rwl', 'X', ''], // no identifier in common
      ['oak-original.rw', 'D', 'oak-verification.rwl', 'X', ''], // one series each: one pair, whatever the ids
      ['oak-trims.txt', 'T', 'site-three.rwl', 'X', ''], // a series without identifier
      ['site-three.rwl', 'D', 'site-three.rwl', 'X', 'original'], // the wrong format, refused
      ['oak-original.rw', 'D', 'site-three.rwl', 'D', 'verification'],
    ];
    for (const [original, originalFormat, verification, verificationFormat, refused] of wholeFiles) {
      check(`whole files as remeter-cli --all: ${original} (${originalFormat}), ${verification} (${
        verificationFormat})`, () => {
        const args = ['--all', '--original-format', originalFormat, '--verification-format', verificationFormat,
          original, verification];
        const table = childProcess.spawnSync(cli, args, {cwd: scratch});
        const csv = childProcess.spawnSync(cli, [...args.slice(0, 1), '--csv', ...args.slice(1)], {cwd: scratch});
        const input = (name, format) => ({bytes: new Uint8Array(fs.readFileSync(path.join(scratch, name))), name,
          format});
        const r = remeter.compareFiles(input(original, originalFormat), input(verification, verificationFormat));
        assert.equal(r.ok, !refused);
        assert.equal(table.status, refused ? 1 : 0);
        sameBytes(r.table, table.stdout);
        sameBytes(r.csv, csv.stdout);
        assert.equal(r.notes.map((m) => `remeter-cli: note: ${m.text}\n`).join('') +
            r.messages.map((m) => `remeter-cli: ${m.text}\n`).join(''), table.stderr.toString('latin1'));
        assert.deepEqual(r.messages.map((m) => m.file), refused ? [refused] : []);
        assert.equal(r.rows.length, refused ? 0 : table.stdout.toString().split('\n').length - 3);
      });
    }
    // TRiDaS, which the module reads with the pugixml it compiles itself: samples whole and
    // one series at a time, told from their content too, and a file the parser refuses.
    const tridasDir = path.join(root, 'tests', 'data', 'formats', 'tridas');
    for (const name of ['Tridas2.xml', 'ZeroRing.xml']) fs.copyFileSync(path.join(tridasDir, name), path.join(scratch, name));
    fs.writeFileSync(path.join(scratch, 'broken.xml'),
        '<?xml version="1.0"?>\n<tridas xmlns="http://www.tridas.org/1.2.2">\n  <project>\n</tridas>\n', 'latin1');
    const tridasCases = [
      // original, format, verification, format, the series of each ('' for the whole file)
      ['Tridas2.xml', 'R', 'Tridas2.xml', 'A', ''],
      ['ZeroRing.xml', 'A', 'ZeroRing.xml', 'R', ''],
      ['Tridas2.xml', 'R', 'Tridas2.xml', 'R', 'ABA00021'],
      ['ZeroRing.xml', 'R', 'ZeroRing.xml', 'R', 'C-TWT-65-A-B-A'],
      ['broken.xml', 'R', 'ZeroRing.xml', 'R', 'C-TWT-65-A-B-A'],
    ];
    for (const [original, originalFormat, verification, verificationFormat, series] of tridasCases) {
      check(`TRiDaS as remeter-cli: ${original} (${originalFormat}), ${verification} (${verificationFormat})${
        series ? `, series ${series}` : ', --all'}`, () => {
        const input = (name, format) => ({bytes: new Uint8Array(fs.readFileSync(path.join(scratch, name))), name, format,
          series});
        const formats = ['--original-format', originalFormat, '--verification-format', verificationFormat];
        if (series) {
          const cliRun = childProcess.spawnSync(cli, [...formats, '--original-series', series, '--verification-series',
            series, original, verification], {cwd: scratch});
          const r = remeter.run(input(original, originalFormat), input(verification, verificationFormat));
          assert.equal(r.ok, cliRun.status === 0);
          sameBytes(r.report, cliRun.stdout);
          assert.equal(r.messages.map((m) => `remeter-cli: ${m.text}\n`).join(''), cliRun.stderr.toString('latin1'));
          if (original === 'broken.xml') assert.deepEqual(r.messages.map((m) => m.file), ['original']);
          else assert.ok(r.report.length > 0);
        } else {
          const table = childProcess.spawnSync(cli, ['--all', ...formats, original, verification], {cwd: scratch});
          const r = remeter.compareFiles(input(original, originalFormat), input(verification, verificationFormat));
          assert.equal(table.status, 0, table.stderr.toString());
          assert.equal(r.ok, true);
          sameBytes(r.table, table.stdout);
          assert.equal(r.rows.length, original === 'Tridas2.xml' ? 3 : 1);
        }
      });
    }

    // Reconciling: the plan the module proposes is remeter-cli --propose's, and the series
    // it writes for a plan is remeter-cli --reconcile's in every format written (its
    // line naming the plan names the program as the window does).
    fs.copyFileSync(path.join(coreFixtures, 'co021-641121.rwl'), path.join(scratch, 'o.rwl'));
    fs.writeFileSync(path.join(scratch, 'v.rwl'), missedRingPair(fs.readFileSync(path.join(scratch, 'o.rwl'), 'latin1'), 1600));
    const pair = [file(scratch, 'o.rwl', 'D'), file(scratch, 'v.rwl', 'X')];
    const opened = remeter.reconcileOpen(...pair);
    check('reconcile: the proposed plan is remeter-cli --propose\'s', () => {
      const propose = childProcess.spawnSync(cli, ['--propose', '--verification-format', 'X', 'o.rwl', 'v.rwl'],
          {cwd: scratch});
      assert.equal(propose.status, 0, propose.stderr.toString());
      assert.equal(opened.ok, true, opened.message);
      sameBytes(opened.plan, propose.stdout);
      assert.equal(opened.rows.length, JSON.parse(opened.planText).edits.length);
      assert.equal(opened.rows.filter((r) => r.slip).length, 1);
      assert.deepEqual(opened.writers.map((w) => w.code), ['D', 'X', 'H', 'R', 'V']);
      assert.equal(opened.format, 'D');
    });
    const decided = (decide) => {
      const plan = JSON.parse(opened.planText);
      plan.edits.forEach((e, k) => Object.assign(e, {operator: 'A. Tester', date: '2026-12-17T10:00:00Z'}, decide(e, k)));
      return plan;
    };
    const cases = [
      ['the proposals', (e) => ({decision: e.proposed})],
      ['typed, verification, mean, the slip deleted, the rest original', (e, k) =>
        e.why.includes('slip') ? {decision: 'delete'} :
          [{decision: 'typed', width: 1.234}, {decision: 'verification'}, {decision: 'mean'}][k] || {decision: 'original'}],
      ['a ring inserted at the slip, the rest mean', (e) =>
        e.why.includes('slip') ? {decision: 'insert', width: 0.05} : {decision: 'mean', note: 'both count'}],
    ];
    for (const [title, decide] of cases) {
      check(`reconcile as remeter-cli --reconcile: ${title}`, () => {
        const set = remeter.reconcileSet(JSON.stringify(decided(decide)), 'o-plan.json', false);
        assert.equal(set.ok, true, set.message);
        assert.equal(set.undecided, 0);
        assert.match(set.live, /^Reconciled 1250\u2013\d+\.  Against the original: hardwoods /);
        fs.writeFileSync(path.join(scratch, 'o-plan.json'), set.plan);
        for (const code of ['D', 'X', 'H', 'R', 'V']) {
          const written = remeter.reconcileSeries(code, 'o-plan.json');
          assert.equal(written.ok, true, `${code}: ${written.message}`);
          const run = childProcess.spawnSync(cli, ['--reconcile', 'o-plan.json', '--write', code, `cli-${code}.out`],
              {cwd: scratch});
          assert.equal(run.status, 0, run.stderr.toString());
          const expected = fs.readFileSync(path.join(scratch, `cli-${code}.out`), 'latin1')
              .replace(/Reconciled with remeter-cli /, 'Reconciled with Remeter ');
          sameBytes(written.series, Buffer.from(expected, 'latin1'));
        }
      });
    }
    check('reconcile: a plan of other files is refused as remeter-cli refuses it, and the decisions shown are kept', () => {
      const before = remeter.reconcileSet(JSON.stringify(decided(() => ({decision: 'original'}))), 'o-plan.json', false);
      const other = JSON.parse(before.planText);
      other.verification.sha256 = '0'.repeat(64);
      fs.writeFileSync(path.join(scratch, 'other.json'), JSON.stringify(other));
      const refused = remeter.reconcileSet(JSON.stringify(other), 'other.json', true);
      const run = childProcess.spawnSync(cli, ['--reconcile', 'other.json', '--write', 'D', 'out.rwl'], {cwd: scratch});
      assert.equal(run.status, 1);
      assert.equal(refused.ok, false);
      assert.equal(`remeter-cli: ${refused.message}\n`, run.stderr.toString('latin1')
          .replace(/\n$/, '  The decisions shown are kept.\n').replace(/^remeter-cli: /, 'remeter-cli: The plan was not opened: '));
      sameBytes(refused.plan, before.plan);
      const undecided = remeter.reconcileSet(opened.planText, 'o-plan.json', false);
      assert.match(remeter.reconcileSeries('D', 'o-plan.json').message,
          new RegExp(`^${undecided.undecided} of the plan's edits are undecided\\.  Decide them, or press P`));
    });
    fs.rmSync(scratch, {recursive: true});
  } else {
    console.log('skip  comparisons with remeter-cli: no remeter-cli given');
  }

  console.log(failures ? `${failures} failed` : 'all passed');
  process.exitCode = failures ? 1 : 0;
});
