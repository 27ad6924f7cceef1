// The page in a real browser: chromium, headless, loads build-web/site from a server on
// 127.0.0.1; the test chooses files as a user does and checks what the page shows and
// saves against remeter-cli, the refusals beside their file, the focus order, the time
// to load and to compare, and that no request leaves the page once it has loaded.
//
//   node tests/web/browser_test.js BUILD_WEB_DIR [REMETER_CLI]
//
// Without REMETER_CLI the oak report is compared with tests/web/expected/oak.ver; after
// an intended change of the report, regenerate it with
//   (cd examples && ../build/app/remeter-cli --verification-format X oak-original.rw oak-verification.rwl) > tests/web/expected/oak.ver
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [buildWebArgument, cliArgument] = process.argv.slice(2);
const buildWeb = path.resolve(buildWebArgument);
const cli = cliArgument && path.resolve(cliArgument);
const site = path.join(buildWeb, 'site');
const root = path.resolve(__dirname, '..', '..');
const examples = path.join(root, 'examples');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const types = {'.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// A static server of the page's folder that remembers what it served.
function serve() {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/$/, '/index.html');
    served.push(name);
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({server, served})));
}

function commandLine(args, cwd) {
  const run = childProcess.spawnSync(cli, args, {cwd});
  assert.equal(run.error, undefined);
  return run;
}

// Two series of `years` years from 501 on, in DECADAL 0.01 mm, the second a slightly
// different remeasurement of the first.
function longPair(dir, years) {
  const write = (name, offset) => {
    let text = '';
    let seed = 7;
    for (let year = 501; year < 501 + years; ++year) {
      if (year === 501 || year % 10 === 0) text += `${text ? '\r\n' : ''}LONG    ${String(year).padStart(4)}`;
      seed = (seed * 1103515245 + 12345) % 2147483648;
      const value = 50 + (seed % 250) + (year % 37 === 0 ? offset * 20 : offset);
      text += String(value).padStart(6);
    }
    text += '   999\r\n';
    fs.writeFileSync(path.join(dir, name), text);
    return path.join(dir, name);
  };
  return [write('long-original.rw', 0), write('long-verification.rw', 1)];
}

let failures = 0;
async function check(title, body) {
  try {
    const note = await body();
    console.log(`ok    ${title}${note ? `: ${note}` : ''}`);
  } catch (e) {
    failures += 1;
    console.log(`FAIL  ${title}\n${e.stack || e.message}`);
  }
}

async function choose(page, role, file, format) {
  const input = await page.$(`#${role}-file`);
  await input.uploadFile(file);
  await page.waitForFunction((role, name) => document.getElementById(`${role}-chosen`).textContent.includes(name),
      {}, role, path.basename(file));
  if (format) await page.select(`#${role}-format`, format);
}

async function runAndWait(page) {
  await page.click('#run');
  await page.waitForFunction(() => !document.getElementById('results').hidden ||
      [...document.querySelectorAll('.message')].some((m) => !m.hidden));
}

async function main() {
  const {server, served} = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'remeter-browser-'));
  const downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-default-apps'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1200, height: 900});
    const problems = [];
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    });
    let loaded = false;
    const afterLoad = [];
    page.on('request', (r) => {
      if (loaded && !/^(blob|data):/.test(r.url())) afterLoad.push(r.url());
    });

    await check('the page is interactive within 1 s', async () => {
      await page.goto(url, {waitUntil: 'load'});
      await page.waitForFunction(() => window.remeterReadyAt !== undefined, {timeout: 10000});
      const readyAt = await page.evaluate(() => window.remeterReadyAt);
      loaded = true;
      served.length = 0;
      assert.ok(readyAt < 1000, `interactive after ${readyAt.toFixed(0)} ms`);
      const wasm = fs.statSync(path.join(site, 'remeter-web.wasm')).size;
      assert.ok(wasm < 1024 * 1024, `module of ${wasm} bytes`);
      return `${readyAt.toFixed(0)} ms, module ${wasm} bytes`;
    });

    await check('every control has a label', async () => {
      const unlabelled = await page.$$eval('input, select, button',
          (all) => all.filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim()).map((e) => e.id));
      assert.deepEqual(unlabelled, []);
    });

    const expectedOak = cli ?
      commandLine(['--verification-format', 'X', 'oak-original.rw', 'oak-verification.rwl'], examples).stdout :
      fs.readFileSync(path.join(__dirname, 'expected', 'oak.ver'));
    await check('the oak pair: shown and downloaded report byte for byte as remeter-cli writes it', async () => {
      await choose(page, 'original', path.join(examples, 'oak-original.rw'), 'D');
      await choose(page, 'verification', path.join(examples, 'oak-verification.rwl'), 'X');
      await runAndWait(page);
      const shown = await page.$eval('#report', (e) => e.textContent);
      assert.equal(shown, expectedOak.toString('utf8'));
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      await page.click('#download');
      const saved = path.join(downloads, 'oak-original.ver');
      for (let k = 0; k < 100 && !fs.existsSync(saved); ++k) await new Promise((r) => setTimeout(r, 50));
      assert.ok(Buffer.from(fs.readFileSync(saved)).equals(Buffer.from(expectedOak)), 'the downloaded report differs');
      const marks = await page.$$eval('#plot .mark', (all) => all.length);
      const marked = expectedOak.toString('latin1').split('\r\n').filter((line) => /^\*[ -]?\d/.test(line)).length;
      assert.equal(marks, marked, 'the plot marks the years the report marks');
      await page.screenshot({path: path.join(buildWeb, 'screenshot.png'), fullPage: true});
      return `${expectedOak.length} bytes, ${marks} marked years, screenshot in build-web/screenshot.png`;
    });

    await check('focus moves top to bottom and is seen', async () => {
      await page.evaluate(() => document.activeElement.blur());
      await page.focus('#original-file');
      const order = ['original-file'];
      const outlines = [];
      for (let k = 0; k < 7; ++k) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => document.activeElement.id));
        outlines.push(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle));
      }
      assert.deepEqual(order, ['original-file', 'original-format', 'verification-file', 'verification-format', 'run',
        'download', 'print', 'report']);
      assert.ok(outlines.every((o) => o === 'solid'), `outlines: ${outlines}`);
    });

    await check('a refusal shows the command line\'s message beside its file', async () => {
      const refused = path.join(root, 'tests', 'fixtures', 'decadal-no-marker.rw');
      await choose(page, 'original', refused, 'D');
      await runAndWait(page);
      const expected = cli ?
        commandLine([refused, path.join(examples, 'oak-original.rw')], scratch).stderr.toString()
            .replace(/^remeter-cli: /, '').replace(refused, 'decadal-no-marker.rw').trim() :
        'The original file "decadal-no-marker.rw" has no end marker: 999 must follow its last value.';
      const shown = await page.evaluate(() => ({
        original: document.getElementById('original-message').textContent,
        verification: document.getElementById('verification-message').hidden,
        results: document.getElementById('results').hidden,
      }));
      assert.deepEqual(shown, {original: expected, verification: true, results: true});
    });

    const cana = path.join(root, '..', 'shared', 'data', 'real', 'cana181.rwl');
    await check('a file of several series asks which to compare', async () => {
      if (!fs.existsSync(cana)) return 'skipped: no cana181.rwl';
      // No format given: the page sets DECADAL 0.001 mm from the file's content.
      await choose(page, 'original', cana);
      assert.equal(await page.$eval('#original-format', (e) => e.value), 'X');
      const options = await page.$$eval('#original-series option', (all) => all.map((o) => o.value));
      assert.equal(options.length, 44);
      assert.equal(await page.$eval('#original-series-row', (e) => e.hidden), false);
      await choose(page, 'verification', cana);
      await page.select('#original-series', 'k001ba');
      await page.select('#verification-series', 'k001ba');
      await runAndWait(page);
      assert.equal(await page.$eval('#results', (e) => e.hidden), false);
      const report = await page.$eval('#report', (e) => e.textContent);
      assert.match(report.split('\r\n')[2], /ORIGINAL FILE {4}: cana181\.rwl \(series k001ba\)$/);
      if (cli) {
        const cliRun = childProcess.spawnSync(cli, ['--original-format', 'X', '--verification-format', 'X',
          '--original-series', 'k001ba', '--verification-series', 'k001ba', 'cana181.rwl', 'cana181.rwl'],
        {cwd: path.dirname(cana)});
        assert.equal(report, cliRun.stdout.toString('latin1'));
      }
      return `${options.length} series`;
    });

    await check('two 1500-year files are compared in under 50 ms', async () => {
      const [original, verification] = longPair(scratch, 1500);
      await choose(page, 'original', original, 'D');
      await choose(page, 'verification', verification, 'D');
      const times = [];
      for (let k = 0; k < 3; ++k) {
        await runAndWait(page);
        assert.equal(await page.$eval('#results', (e) => e.hidden), false);
        times.push(await page.evaluate(() => window.remeterLastRunMilliseconds));
      }
      const lines = (await page.$eval('#report', (e) => e.textContent)).split('\r\n').length - 1;
      assert.equal(lines, 65 + 1500);
      times.sort((a, b) => a - b);
      assert.ok(times[1] < 50, `median of three runs: ${times[1].toFixed(1)} ms`);
      return `runs of ${times.map((t) => t.toFixed(1)).join(', ')} ms (report, plot and view)`;
    });

    await check('no request left the page after it had loaded, and nothing went wrong in it', async () => {
      assert.deepEqual(afterLoad, []);
      assert.deepEqual(served, []);
      assert.deepEqual(problems, []);
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exitCode = failures ? 1 : 0;
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
