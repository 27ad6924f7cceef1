// The page in a real browser: chromium, headless, loads build-web/site from a server on
// 127.0.0.1; the test chooses files as a user does and checks what the page shows and
// saves against remeter-cli (one pair, and whole files with --all), the dating check,
// the refusals beside their file, the focus order, the time to load and to compare, and
// that no request leaves the page once it has loaded; a pair with a missed ring
// reconciled by keyboard, its plan and series downloaded and held to remeter-cli's.
// Then the page as an installed program: its manifest and icons, its service worker and what it caches, the page and a
// comparison with the server stopped, files handed over as the system opens them with
// Remeter, and a new build replacing the cached one. A proxy catches any request for
// another origin, from the page, its service worker or the browser.
//
//   node tests/web/browser_test.js BUILD_WEB_DIR [REMETER_CLI]
//
// It leaves screenshots in BUILD_WEB_DIR: screenshot.png after the oak pair's run,
// screenshot-whole-files.png after a whole-file run (when ../shared/data/real/cana181.rwl
// is there; the checks that need it are skipped without it), screenshot-reconcile-phone.png
// of the reconcile section at 390×844; and the manual's pictures in docs/images.
//
// Without REMETER_CLI the oak report is compared with tests/web/expected/oak.ver; after
// an intended change of the report, regenerate it with
//   (cd examples && ../build/app/remeter-cli --verification-format X oak-original.rw oak-verification.rwl) > tests/web/expected/oak.ver
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const crypto = require('node:crypto');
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

const types = {'.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml'};

// A static server of a page's folder (the built one unless given) that remembers what it
// served, on the port given or a free one.
function serve(folder = site, port = 0) {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/$/, '/index.html');
    served.push(name);
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({server, served})));
}

function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

// A proxy that every request for another origin goes to (the browser reaches 127.0.0.1
// directly): it answers none and remembers them.
function trapOtherOrigins() {
  const trapped = [];
  const trap = http.createServer((request, response) => {
    trapped.push(request.url);
    response.writeHead(502).end();
  });
  trap.on('connect', (request, socket) => {
    trapped.push(`https://${request.url}`);
    socket.destroy();
  });
  return new Promise((resolve) => trap.listen(0, '127.0.0.1', () => resolve({trap, trapped})));
}
// What headless chromium asks for by itself (updates of its parts, its sign-in), which no
// page can reach for through the proxy's CONNECT without its host showing here.
const browsersOwn = /^https?:\/\/(update\.googleapis\.com|accounts\.google\.com|clients\d*\.google\.com)[:/]/;

// The files of a folder, relative, sorted.
function filesUnder(folder, under = '') {
  return fs.readdirSync(path.join(folder, under), {withFileTypes: true}).flatMap((entry) =>
    entry.isDirectory() ? filesUnder(folder, path.join(under, entry.name)) : [path.join(under, entry.name)]).sort();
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

// The series of a DECADAL file, [{id, firstYear, widths}], widths as written; header
// lines (no year in columns 9-12) are passed over.
function decadalSeries(text) {
  const series = [];
  for (const line of text.split(/\r?\n/)) {
    const year = line.slice(8, 12);
    if (!/^ *-?\d+$/.test(year)) continue;
    const id = line.slice(0, 8).trimEnd();
    let s = series[series.length - 1];
    if (!s || s.id !== id || s.ended) series.push(s = {id, firstYear: Number(year), widths: [], ended: false});
    for (let at = 12; at + 6 <= line.trimEnd().length && !s.ended; at += 6) {
      const value = Number(line.slice(at, at + 6));
      if (value === -9999 || value === 999) s.ended = true;
      else s.widths.push(value);
    }
  }
  return series;
}

// The series as one DECADAL 0.001 mm file, CR LF line ends.
function decadalText(series) {
  let text = '';
  for (const s of series) {
    const last = s.firstYear + s.widths.length - 1;
    for (let year = s.firstYear; year <= last + 1;) {
      text += s.id.padEnd(8) + String(year).padStart(4);
      do {
        text += String(year > last ? -9999 : s.widths[year - s.firstYear]).padStart(6);
        ++year;
      } while (year <= last + 1 && year % 10 !== 0);
      text += '\r\n';
    }
  }
  return text;
}

// A remeasurement of a whole site file as a lab brings it back: every width off by -2 %
// to +2 %, three series not remeasured, a ring missed in the middle of the longest
// series, one series dated out of the original's years, and one series the original
// does not hold. Returns the copy's path and the series with the missed ring.
function remeasuredSite(originalFile, dir) {
  const original = decadalSeries(fs.readFileSync(originalFile, 'latin1'));
  const dropped = new Set([5, 17, 30]);
  const moved = 9;
  let missed = 0;
  original.forEach((s, k) => {
    if (s.widths.length > original[missed].widths.length) missed = k;
  });
  const copy = [];
  original.forEach((s, k) => {
    if (dropped.has(k)) return;
    const widths = s.widths.map((w, i) => {
      const step = (((s.firstYear + i) * 7 + k * 3) % 5 + 5) % 5 - 2;
      return Math.round(w * (1 + 0.01 * step));
    });
    const r = {id: s.id, firstYear: s.firstYear, widths};
    if (k === missed) {
      r.widths.splice(Math.floor(s.widths.length / 2), 1);
      r.firstYear += 1;
    }
    if (k === moved) r.firstYear += s.widths.length + 10;
    copy.push(r);
  });
  copy.push({id: 'k9999z', firstYear: 1900, widths: original[0].widths.slice(0, 50)});
  const file = path.join(dir, 'remeasured.rwl');
  fs.writeFileSync(file, decadalText(copy));
  return {file, missedId: original[missed].id};
}

// The series of tests/fixtures/co021-641121.rwl (DECADAL 0.01 mm) remeasured in 0.001 mm,
// each width off by -2 % to +2 %, with the ring of `missed` left out (the verification
// then starts a year later): the pair of tests/report/reconcile_cli_test.cpp. Writes
// o.rwl and v.rwl into `dir`.
function missedRingPair(dir, missed) {
  const [original] = decadalSeries(fs.readFileSync(path.join(root, 'tests', 'fixtures', 'co021-641121.rwl'), 'latin1'));
  const widths = original.widths.map((w, k) =>
    Math.round(w * 10 * (1 + 0.01 * ((((original.firstYear + k) * 7 + 9) % 5 + 5) % 5 - 2))));
  widths.splice(missed - original.firstYear, 1);
  fs.copyFileSync(path.join(root, 'tests', 'fixtures', 'co021-641121.rwl'), path.join(dir, 'o.rwl'));
  fs.writeFileSync(path.join(dir, 'v.rwl'), decadalText([{id: original.id, firstYear: original.firstYear + 1, widths}]));
  return {original: path.join(dir, 'o.rwl'), verification: path.join(dir, 'v.rwl'), years: original.widths.length};
}

let failures = 0;
// A DECADAL 0.01 mm file of `count` series of 400 years (1600-1999), identifiers
// PREFIX00000 on, widths of a pattern of the series (times a) and the year (times b).
function manySeries(prefix, count, a, b) {
  let text = '';
  for (let k = 0; k < count; ++k) {
    const id = `${prefix}${String(k).padStart(5, '0')}`;
    for (let decade = 1600; decade < 2000; decade += 10) {
      let line = `${id.padEnd(8)}${String(decade).padStart(4)}`;
      for (let year = decade; year < decade + 10; ++year) line += String(100 + ((k * a + year * b) % 200)).padStart(6);
      text += `${line}\r\n`;
    }
    text += `${id.padEnd(8)}2000   999\r\n`;
  }
  return text;
}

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
  await idle(page);
}

// Waits until the module has answered every call (Run is live again).
async function idle(page) {
  await page.waitForFunction(() => !document.getElementById('run').disabled);
}

async function runAndWait(page) {
  await idle(page);
  await page.click('#run');
  await page.waitForFunction(() => !document.getElementById('results').hidden ||
      !document.getElementById('batch-results').hidden ||
      [...document.querySelectorAll('.message')].some((m) => !m.hidden));
}

// The ids focus visits from `start` on, pressing Tab `presses` times, and whether each
// showed its outline.
async function tabOrder(page, start, presses) {
  await page.evaluate(() => document.activeElement.blur());
  await page.focus(`#${start}`);
  const order = [start];
  const outlines = [];
  for (let k = 0; k < presses; ++k) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
    outlines.push(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle));
  }
  assert.ok(outlines.every((o) => o === 'solid'), `outlines: ${outlines}`);
  return order;
}

// A download's bytes once the browser has finished writing them: the file may appear
// before its content does, so wait until it is there, holds bytes, and has stopped
// growing, with no partial download left beside it.
async function downloaded(file) {
  const pause = () => new Promise((r) => setTimeout(r, 50));
  const partial = () => fs.readdirSync(path.dirname(file)).some((f) => f.endsWith('.crdownload'));
  let last = -1;
  for (let k = 0; k < 200; ++k) {
    const size = fs.existsSync(file) ? fs.statSync(file).size : -1;
    if (size > 0 && size === last && !partial()) break;
    last = size;
    await pause();
  }
  return fs.readFileSync(file);
}

async function waitReady(page) {
  await page.waitForFunction(() => window.remeterReadyAt !== undefined, {timeout: 10000, polling: 50});
}

// The page as an installed program, from a server of its own (another origin), on a copy of the built folder that can be stopped and can get a new build: the
// manifest, the service worker and its cache, the page without its server, files handed
// over by the system, and a new version replacing the cached one.
async function installedProgram(browser, expectedOak, scratch, downloads) {
  const first = path.join(scratch, 'site-first');
  const next = path.join(scratch, 'site-next');
  fs.cpSync(site, first, {recursive: true});
  let {server, served} = await serve(first);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const version = (folder) => /^const version = '([^']+)';$/m.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
  const kept = (folder) => filesUnder(folder).filter((f) => f !== 'sw.js').map((f) => url + f.replace(/^index\.html$/, '')).sort();
  const context = browser.defaultBrowserContext();
  const opened = [];
  const problems = [];
  const elsewhere = [];
  const open = async (prepare) => {
    const page = await context.newPage();
    opened.push(page);
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    });
    page.on('request', (r) => {
      if (!r.url().startsWith(url) && !/^(blob|data):/.test(r.url())) elsewhere.push(r.url());
    });
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.goto(url, {waitUntil: 'load'});
    await waitReady(page);
    return page;
  };
  const cachesHeld = (page) => page.evaluate(async () => {
    const held = {};
    for (const name of await caches.keys()) held[name] = (await (await caches.open(name)).keys()).map((r) => r.url).sort();
    return held;
  });
  const compareOak = async (page) => {
    await page.select('#original-format', 'D');
    await page.select('#verification-format', 'X');
    await runAndWait(page);
    assert.equal(await page.$eval('#report', (e) => e.textContent), expectedOak.toString('utf8'));
  };

  try {
    const page = await open();

    await check('installable: the manifest is valid, its icons load and it takes the measurement files', async () => {
      const cdp = await page.createCDPSession();
      const {url: manifestUrl, errors, data} = await cdp.send('Page.getAppManifest');
      assert.equal(manifestUrl, `${url}manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.deepEqual([manifest.name, manifest.short_name, manifest.display, new URL(manifest.start_url, manifestUrl).href,
        new URL(manifest.scope, manifestUrl).href], ['Remeter: verify a remeasurement', 'Remeter', 'standalone', url, url]);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const icons = await page.evaluate((icons) => Promise.all(icons.map(async (icon) => {
        const image = new Image();
        image.src = icon.src;
        await image.decode();
        return icon.sizes === 'any' ? 'any' : `${image.naturalWidth}x${image.naturalHeight}`;
      })), manifest.icons);
      assert.deepEqual(icons, manifest.icons.map((icon) => icon.sizes));
      assert.ok(icons.includes('192x192') && icons.includes('512x512'), `icons: ${icons}`);
      const handlers = manifest.file_handlers;
      assert.deepEqual(handlers.map((h) => new URL(h.action, manifestUrl).href), [url]);
      assert.deepEqual(handlers.flatMap((h) => Object.values(h.accept).flat()).sort(), ['.cat', '.csv', '.d', '.fh', '.raw', '.rw', '.rwl', '.rwm', '.txt', '.xml']);
      return `icons ${icons.join(', ')}`;
    });

    await check('the service worker takes control and keeps exactly the page\'s files', async () => {
      await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 10000});
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller.scriptURL), `${url}sw.js`);
      assert.deepEqual(await cachesHeld(page), {[`remeter ${url} ${version(first)}`]: kept(first)});
      await page.waitForFunction(() => !document.getElementById('app-note').hidden);
      assert.equal(await page.$eval('#app-note', (e) => e.textContent),
          'Remeter is now kept in this browser: it opens and runs without a connection.');
      return `version ${version(first)}, ${kept(first).length} files`;
    });

    await stop(server);
    const servedOnline = served.splice(0);

    await check('without the server, a reload shows the page and the oak pair\'s report is remeter-cli\'s', async () => {
      await page.reload({waitUntil: 'load'});
      await waitReady(page);
      await choose(page, 'original', path.join(examples, 'oak-original.rw'));
      await choose(page, 'verification', path.join(examples, 'oak-verification.rwl'));
      await compareOak(page);
      const cdp = await page.createCDPSession();
      const offline = path.join(downloads, 'offline');
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: offline});
      await page.click('#download');
      assert.ok((await downloaded(path.join(offline, 'oak-original.ver'))).equals(Buffer.from(expectedOak)));
    });

    // Where headless chromium cannot be started from the file manager, a stand-in for the
    // browser's launch queue hands the page the files as the system does.
    const standIn = () => Object.defineProperty(window, 'launchQueue', {
      configurable: true, value: {setConsumer: (consumer) => window.remeterLaunchConsumer = consumer}});
    // A name not among the examples stands for a file gone since it was opened.
    const launch = (page, names) => page.evaluate((files) => window.remeterLaunchConsumer({
      files: files.map(([name, base64]) => ({kind: 'file', name, getFile: async () => {
        if (base64 === null) throw new DOMException('A requested file could not be found.', 'NotFoundError');
        return new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name);
      }})),
    }), names.map((name) => [name, fs.existsSync(path.join(examples, name)) ?
      fs.readFileSync(path.join(examples, name)).toString('base64') : null]));
    const chosen = (page) => page.evaluate(() => ['original', 'verification'].map((role) =>
      document.getElementById(`${role}-chosen`).textContent));

    await check('files opened with Remeter fill the original, then the verification', async () => {
      const launched = await open(standIn);
      await launch(launched, ['oak-original.rw', 'oak-verification.rwl']);
      await launched.waitForFunction(() => !/^(No|Reading)/.test(document.getElementById('verification-chosen').textContent));
      assert.deepEqual(await chosen(launched), ['oak-original.rw', 'oak-verification.rwl'].map((name) =>
        `Chosen: ${name} (${fs.statSync(path.join(examples, name)).size} bytes)`));
      await compareOak(launched);
      await launched.close();

      const three = await open(standIn);
      await launch(three, ['oak-verification.rwl', 'oak-original.rw', 'oak-trims.txt']);
      await three.waitForFunction(() => !/^(No|Reading)/.test(document.getElementById('verification-chosen').textContent));
      const shown = await chosen(three);
      assert.match(shown[0], /^Chosen: oak-verification\.rwl /);
      assert.match(shown[1], /^Chosen: oak-original\.rw /);
      assert.equal(await three.$eval('#app-note', (e) => e.textContent),
          'Remeter compares two files at a time; not opened: oak-trims.txt.');
      await three.close();

      const gone = await open(standIn);
      await launch(gone, ['moved-away.rwl', 'oak-verification.rwl']);
      await gone.waitForFunction(() => !/^(No|Reading)/.test(document.getElementById('verification-chosen').textContent));
      assert.deepEqual((await chosen(gone))[0], 'No file chosen.');
      assert.equal(await gone.$eval('#app-note', (e) => e.textContent),
          'The file "moved-away.rwl" could not be opened: A requested file could not be found.');
      await gone.close();
    });

    await check('without the File Handling API the page works as before', async () => {
      const without = await open(() => Object.defineProperty(window, 'launchQueue', {configurable: true, value: undefined}));
      await choose(without, 'original', path.join(examples, 'oak-original.rw'));
      await choose(without, 'verification', path.join(examples, 'oak-verification.rwl'));
      await compareOak(without);
      await without.close();
    });

    // The service worker's versions as the browser reports them, id -> status.
    const watcher = await context.newPage();
    opened.push(watcher);
    const cdp = await watcher.createCDPSession();
    const versions = new Map();
    cdp.on('ServiceWorker.workerVersionUpdated', ({versions: updated}) => {
      for (const v of updated) if (v.scriptURL === `${url}sw.js`) versions.set(v.versionId, v.status);
    });
    await cdp.send('ServiceWorker.enable');
    await page.bringToFront(); // a page behind another gets no animation frames to wait on
    for (const other of opened) if (other !== page && other !== watcher && !other.isClosed()) await other.close();
    const waitForVersions = async (done) => {
      for (let k = 0; k < 600 && !done(); ++k) await new Promise((r) => setTimeout(r, 50));
      assert.ok(done(), `service worker versions: ${JSON.stringify([...versions])}`);
    };

    // A new build, another page and another version on the same address, first copied in
    // part: its sw.js is there, its index.html not yet.
    fs.cpSync(first, next, {recursive: true});
    const nextIndex = fs.readFileSync(path.join(first, 'index.html'), 'utf8')
        .replace('<title>', '<meta name="remeter-build" content="next">\n<title>');
    const digest = crypto.createHash('sha256').update(nextIndex).digest('base64');
    fs.writeFileSync(path.join(next, 'sw.js'), fs.readFileSync(path.join(next, 'sw.js'), 'utf8')
        .replace(/^const version = '([^']+)';$/m, 'const version = \'$1-next\';')
        .replace(/\['\.\/', 'sha256-[^']+'\]/, `['./', 'sha256-${digest}']`));
    ({server, served} = await serve(next, port));
    const isNext = (p) => p.evaluate(() => document.querySelector('meta[name="remeter-build"]') !== null);

    await check('a new build copied in part is not kept, and the version in use stays', async () => {
      await page.reload({waitUntil: 'load'});
      await waitReady(page);
      await waitForVersions(() => [...versions.values()].includes('redundant'));
      // Listing the caches opens each by name, which makes an empty one anew when the
      // failed version's cache is deleted in between: an empty cache keeps nothing.
      const held = Object.fromEntries(Object.entries(await cachesHeld(page)).filter(([, urls]) => urls.length > 0));
      assert.deepEqual(held, {[`remeter ${url} ${version(first)}`]: kept(first)});
      assert.equal(await page.$eval('#app-note', (e) => e.hidden), true);
      assert.equal(await isNext(page), false);
    });

    fs.writeFileSync(path.join(next, 'index.html'), nextIndex);

    await check('a new build is announced, then replaces the cached one on the next start', async () => {
      await page.reload({waitUntil: 'load'});
      await waitReady(page);
      assert.equal(await isNext(page), false, 'the open window changed version');
      await page.waitForFunction(() => document.getElementById('app-note').textContent.startsWith('A new'),
          {timeout: 30000, polling: 50});
      assert.equal(await page.$eval('#app-note', (e) => e.textContent), 'A new version of Remeter is ready: it ' +
          'starts the next time Remeter is opened (close every Remeter window or tab first).');
      // The next start: the old version's last window closes, the browser lets the new
      // worker take over (as it does once no window of the old one is open), and Remeter
      // is opened again.
      const waiting = [...versions].find(([, status]) => status === 'installed');
      assert.ok(waiting, `service worker versions: ${JSON.stringify([...versions])}`);
      await page.close();
      await waitForVersions(() => versions.get(waiting[0]) === 'activated');
      const restarted = await open();
      assert.equal(await isNext(restarted), true, 'the next start kept the old version');
      await restarted.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 10000});
      assert.deepEqual(await cachesHeld(restarted), {[`remeter ${url} ${version(next)}`]: kept(next)});
      await restarted.close();
    });

    await check('the installed page asked its server for its own files only, and nothing went wrong in it', async () => {
      const own = new Set(['/sw.js', ...filesUnder(first).map((f) => `/${f}`)]);
      assert.deepEqual([...servedOnline, ...served].filter((name) => !own.has(name)), []);
      assert.deepEqual(elsewhere, []);
      assert.deepEqual(problems, []);
    });
  } finally {
    for (const page of opened) if (!page.isClosed()) await page.close();
    await stop(server);
  }
}

async function main() {
  const {trap, trapped} = await trapOtherOrigins();
  const {server, served} = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'remeter-browser-'));
  const downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-default-apps',
      // The browser's own services, which a user sets in the browser: among them the
      // autofill service chromium asks about the kinds of text boxes a page shows (the
      // reconcile section's), never what is typed in them.
      '--disable-features=NetworkTimeServiceQuerying,OptimizationHints,MediaRouter,AutofillServerCommunication',
      `--proxy-server=http://127.0.0.1:${trap.address().port}`],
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
      // The service worker fetches the page's files for its cache once, right after the load.
      await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 10000});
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
      const saved = await downloaded(path.join(downloads, 'oak-original.ver'));
      assert.ok(saved.equals(Buffer.from(expectedOak)), 'the downloaded report differs');
      const marks = await page.$$eval('#plot .mark', (all) => all.length);
      const marked = expectedOak.toString('latin1').split('\r\n').filter((line) => /^\*[ -]?\d/.test(line)).length;
      assert.equal(marks, marked, 'the plot marks the years the report marks');
      await page.screenshot({path: path.join(buildWeb, 'screenshot.png'), fullPage: true});
      return `${expectedOak.length} bytes, ${marks} marked years, screenshot in build-web/screenshot.png`;
    });

    await check('focus moves top to bottom and is seen', async () => {
      assert.deepEqual(await tabOrder(page, 'original-file', 8), ['original-file', 'original-format',
        'verification-file', 'verification-format', 'run', 'download', 'print', 'reconcile-open', 'report']);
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
      // The header lines skipped are said, as the window and remeter-cli say them.
      const status = await page.$eval('#status', (e) => e.textContent);
      assert.match(status, /Skipped 3 header lines at the start of the original file "cana181\.rwl"\./);
      assert.match(status, /Skipped 3 header lines at the start of the verification file "cana181\.rwl"\.$/);
      if (cli) {
        const cliRun = childProcess.spawnSync(cli, ['--original-format', 'X', '--verification-format', 'X',
          '--original-series', 'k001ba', '--verification-series', 'k001ba', 'cana181.rwl', 'cana181.rwl'],
        {cwd: path.dirname(cana)});
        assert.equal(report, cliRun.stdout.toString('latin1'));
      }
      return `${options.length} series`;
    });

    await check('a file\'s refused series are said beside it, and a name in Windows-1252 is compared', async () => {
      // AB01 is refused while reading; Béch01 is written by a Windows program, é one byte.
      const latin = path.join(scratch, 'latin.rwl');
      fs.writeFileSync(latin, Buffer.from('AB01    1950   100   1x0   999\r\n' +
          'B\xe9ch01  1950   100   120   130   140   999\r\nCD02    1950   100   120   999\r\n', 'latin1'));
      await choose(page, 'original', latin, 'D');
      await choose(page, 'verification', latin, 'D');
      assert.equal(await page.$eval('#original-message', (e) => e.hidden ? '' : e.textContent),
          '1 series could not be read: AB01 (latin.rwl, line 1: "1x0" stands where the width of 1951 must stand.).');
      const options = await page.$$eval('#original-series option', (all) => all.map((o) => o.value));
      assert.deepEqual(options, ['B\u00e9ch01', 'CD02']);
      await page.select('#original-series', 'B\u00e9ch01');
      await page.select('#verification-series', 'B\u00e9ch01');
      await runAndWait(page);
      assert.equal(await page.$eval('#results', (e) => e.hidden), false);
      if (cli) {
        const cliRun = childProcess.spawnSync(cli, ['--original-series', 'B\u00e9ch01', '--verification-series',
          'B\u00e9ch01', 'latin.rwl', 'latin.rwl'], {cwd: scratch});
        // The view shows the report's bytes as UTF-8 text: the name's one byte as U+FFFD.
        assert.equal(await page.$eval('#report', (e) => e.textContent), cliRun.stdout.toString('utf8'));
      }
    });

    // Whole files: cana181.rwl against a remeasured copy written here, both under the
    // scratch folder so that remeter-cli, run there, names them as the page does.
    if (fs.existsSync(cana)) fs.copyFileSync(cana, path.join(scratch, 'cana181.rwl'));
    const remeasured = fs.existsSync(cana) && remeasuredSite(path.join(scratch, 'cana181.rwl'), scratch);
    const siteFiles = ['--original-format', 'X', '--verification-format', 'X', 'cana181.rwl', 'remeasured.rwl'];
    await check('whole files: the table shown and the CSV saved byte for byte as remeter-cli --all writes them',
        async () => {
          if (!remeasured) return 'skipped: no cana181.rwl';
          await choose(page, 'original', path.join(scratch, 'cana181.rwl'));
          await choose(page, 'verification', remeasured.file);
          assert.equal(await page.$eval('#mode', (e) => e.hidden), false);
          assert.equal(await page.$eval('#mode-note', (e) => e.textContent),
              'The original file holds 44 series, the verification file 42.');
          await page.click('#mode-whole');
          assert.deepEqual(await page.evaluate(() => [document.getElementById('run').textContent,
            document.getElementById('original-series-row').hidden,
            document.getElementById('verification-series-row').hidden]), ['Compare Whole Files', true, true]);
          await runAndWait(page);
          assert.equal(await page.$eval('#batch-results', (e) => e.hidden), false);
          assert.equal(await page.$eval('#results', (e) => e.hidden), true);
          const shown = await page.$eval('#batch-table', (e) => e.textContent);
          const lines = shown.split('\n');
          assert.equal(lines.length, 1 + 45 + 1 + 1, 'heading, a row per identifier, the counts, and the last line end');
          assert.equal(lines[46], 'Compared: 40   Accepted at 0.05: 39   Accepted at 0.01: 39   With a slip: 1   ' +
              'No common year: 1   Only in one file: 4');
          // The row with the missed ring stands out, and so do the rows not compared.
          const marked = await page.$$eval('#batch-table > span', (all) => all.map((e) => [e.className,
            e.textContent.split(' ')[0]]).filter(([c]) => c && c !== 'heading' && c !== 'counts'));
          assert.deepEqual(marked, [['rejected slip', remeasured.missedId], ['not-compared', 'k9601b'],
            ['not-compared', 'k9902b'], ['not-compared', 'k0007a'], ['not-compared', 'k0021a'],
            ['not-compared', 'k9999z']]);
          await page.click('#download-csv');
          const csv = await downloaded(path.join(downloads, 'cana181-remeasured.csv'));
          const notes = await page.$eval('#batch-notes', (e) => e.textContent);
          if (cli) {
            const table = commandLine(['--all', ...siteFiles], scratch);
            assert.equal(shown, table.stdout.toString('latin1'));
            assert.ok(csv.equals(commandLine(['--all', '--csv', ...siteFiles], scratch).stdout),
                'the downloaded CSV differs');
            assert.equal(notes, table.stderr.toString().trim().replace(/^remeter-cli: note: /, ''));
          } else {
            assert.equal(csv.toString().split('\r\n').length, 1 + 45 + 1);
            assert.equal(notes, 'Skipped 3 header lines at the start of the original file "cana181.rwl".');
          }
          await page.screenshot({path: path.join(buildWeb, 'screenshot-whole-files.png'), fullPage: true});
          const ms = await page.evaluate(() => window.remeterLastRunMilliseconds);
          return `45 rows in ${ms.toFixed(0)} ms, table ${shown.length} bytes, CSV ${csv.length} bytes, ` +
              `${cli ? '' : 'no remeter-cli: rows and counts only, '}` +
              'screenshot in build-web/screenshot-whole-files.png';
        });

    await check('in whole-file mode too, focus moves top to bottom and is seen', async () => {
      if (!remeasured) return 'skipped: no cana181.rwl';
      assert.deepEqual(await tabOrder(page, 'original-file', 8), ['original-file', 'original-format',
        'verification-file', 'verification-format', 'mode-whole', 'run', 'download-csv', 'print-table',
        'batch-table']);
    });

    await check('the dating check shown for a pair with a missed ring is remeter-cli --summary\'s', async () => {
      if (!remeasured) return 'skipped: no cana181.rwl';
      await page.click('#mode-series');
      assert.equal(await page.$eval('#run', (e) => e.textContent), 'Remeter Measurements');
      await page.select('#original-series', remeasured.missedId);
      await page.select('#verification-series', remeasured.missedId);
      await runAndWait(page);
      const shown = await page.$eval('#dating', (e) => e.textContent);
      assert.match(shown, /^Dating check: From \d+ back the verification lines up one year late: a ring looks missed/);
      if (cli) {
        const summary = commandLine(['--summary', '--original-series', remeasured.missedId, '--verification-series',
          remeasured.missedId, ...siteFiles], scratch).stdout.toString('latin1');
        assert.equal(shown, summary.slice(summary.indexOf('Dating check:')));
      }
      return `${cli ? '' : 'no remeter-cli: the first words only; '}${shown.split('\n')[0]}`;
    });

    await check('the plot of that pair shades the years off by one, marks the slip and draws the realigned series',
        async () => {
          if (!remeasured) return 'skipped: no cana181.rwl';
          const plot = await page.evaluate(() => {
            const svg = document.getElementById('plot');
            const count = (selector) => svg.querySelectorAll(selector).length;
            return {shading: count('rect.offset-shading'), ranges: count('rect.slip-range'), lines: count('line.slip'),
              labels: Array.from(svg.querySelectorAll('text.slip-label'), (e) => e.textContent),
              realigned: (svg.querySelector('path.realigned') || {getAttribute: () => ''}).getAttribute('d'),
              caption: document.getElementById('plot-caption').textContent};
          });
          assert.ok(plot.shading >= 2, 'the offset years in both panels');
          assert.ok(plot.ranges >= 2, 'the slip\'s years in both panels');
          assert.equal(plot.lines, 1);
          assert.equal(plot.labels.length, 1);
          assert.match(plot.labels[0], /^ring missing in verification near \d+/);
          assert.ok(plot.realigned.length > 0, 'the realigned verification is drawn');
          assert.ok(plot.caption.includes(plot.labels[0]), 'the caption names the slip');
          return plot.labels[0];
        });

    await check('whole files: a refused file shows remeter-cli --all\'s message beside it', async () => {
      if (!remeasured) return 'skipped: no cana181.rwl';
      const refused = path.join(root, 'tests', 'fixtures', 'decadal-no-marker.rw');
      await choose(page, 'original', refused, 'D');
      await page.click('#mode-whole');
      await runAndWait(page);
      const expected = cli ?
        commandLine(['--all', '--verification-format', 'X', refused, 'remeasured.rwl'], scratch).stderr.toString()
            .replace(/^remeter-cli: /, '').replace(refused, 'decadal-no-marker.rw').trim() :
        'The original file "decadal-no-marker.rw" has no end marker: 999 must follow its last value.';
      const shown = await page.evaluate(() => ({
        original: document.getElementById('original-message').textContent,
        verification: document.getElementById('verification-message').hidden,
        results: document.getElementById('batch-results').hidden,
        status: document.getElementById('status').textContent,
      }));
      assert.deepEqual(shown, {original: expected, verification: true, results: true,
        status: 'No table: see the message above.'});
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
      // The fastest of three: what the page can do, not what another program running
      // beside it on a loaded machine leaves it.
      times.sort((a, b) => a - b);
      assert.ok(times[0] < 50, `fastest of three runs: ${times[0].toFixed(1)} ms`);
      return `runs of ${times.map((t) => t.toFixed(1)).join(', ')} ms (report, plot and view)`;
    });

    const fixtures = path.join(root, 'tests', 'fixtures');
    const shownText = (id) => page.$eval(`#${id}`, (e) => (e.hidden ? '' : e.textContent));

    await check('the format lists offer the registry\'s formats, the three older ones first, and a file sets its own',
        async () => {
      const lists = await page.$$eval('select[id$="-format"]',
          (all) => all.map((s) => [...s.options].map((o) => `${o.value} ${o.text}`)));
      assert.deepEqual(lists[0], lists[1]);
      assert.deepEqual(lists[0].slice(0, 3), ['T TRIMS', 'D DECADAL 0.01 mm', 'X DECADAL 0.001 mm']);
      assert.ok(lists[0].length > 3, lists[0].join(', '));
      await choose(page, 'original', path.join(root, 'tests', 'data', 'formats', 'heidelberg', 'SET01.FH'));
      const set = await page.$eval('#original-format', (e) => e.selectedOptions[0].text);
      assert.ok(!['TRIMS', 'DECADAL 0.01 mm', 'DECADAL 0.001 mm'].includes(set), set);
      assert.equal(await shownText('original-message'), '');
      // A TRiDaS file of three series (the module has its XML parser): its series to choose from.
      await choose(page, 'original', path.join(root, 'tests', 'data', 'formats', 'tridas', 'Tridas2.xml'));
      assert.equal(await page.$eval('#original-format', (e) => e.selectedOptions[0].text), 'TRiDaS');
      assert.equal(await shownText('original-message'), '');
      const tridas = await page.$$eval('#original-series option', (all) => all.map((o) => o.value));
      assert.deepEqual(tridas, ['ABA00021', 'ABA00011', 'ABA00032']);
      return `${lists[0].join(', ')}; TRiDaS series ${tridas.join(', ')}`;
    });

    await check('a chosen file is said at once to be empty, not text, or without ring widths', async () => {
      fs.writeFileSync(path.join(scratch, 'notes.txt'), 'Sampled in May.\nCores kept in box 4.\n');
      fs.writeFileSync(path.join(scratch, 'weights.csv'), 'name;weight\nbox;12.5\n');
      const cases = [
        [path.join(fixtures, 'empty.rw'), 'empty.rw: empty.'],
        [path.join(fixtures, 'binary.bin'), 'binary.bin: not a text file.'],
        // The reader's own refusal, naming the file and the reason.
        [path.join(scratch, 'notes.txt'),
          'The verification file "notes.txt" holds no series: no line of ring widths was found.'],
        [path.join(scratch, 'weights.csv'),
          'The verification file "weights.csv" holds no series: no line of ring widths was found.'],
        [path.join(examples, 'oak-original.rw'), ''],
      ];
      for (const [file, expected] of cases) {
        await choose(page, 'verification', file);
        assert.equal(await shownText('verification-message'), expected, file);
      }
      // The same file chosen again after it changed on disk is read again.
      const changing = path.join(scratch, 'changing.rwl');
      fs.copyFileSync(path.join(examples, 'oak-original.rw'), changing);
      await choose(page, 'verification', changing);
      fs.appendFileSync(changing, '\n');
      const size = fs.statSync(changing).size;
      await (await page.$('#verification-file')).uploadFile(changing);
      await page.waitForFunction((size) => document.getElementById('verification-chosen').textContent
        .includes(`(${size} bytes)`), {}, size);
      // A DECADAL file whose content leaves its unit open (series ending in 999 and in
      // -9999) chosen after a Heidelberg file: the list goes to DECADAL, as automatic
      // reading takes it, not Heidelberg.
      await choose(page, 'verification', path.join(root, 'tests', 'data', 'formats', 'heidelberg', 'UAKK0530.fh'));
      await choose(page, 'verification', path.join(root, 'tests', 'data', 'real', 'chn086.rwl'));
      assert.equal(await page.$eval('#verification-format', (e) => e.selectedOptions[0].text), 'DECADAL 0.01 mm');
      assert.equal(await shownText('verification-message'), '');
      // A binary format is told from its bytes: no "not a text file" for a CATRAS file.
      await choose(page, 'verification', path.join(root, 'tests', 'data', 'formats', 'catras', 'UAKK0530.CAT'));
      assert.equal(await shownText('verification-message'), '');
      assert.equal(await page.$eval('#verification-format', (e) => e.selectedOptions[0].text), 'CATRAS');
    });

    await check('a refusal names the format list\'s entry to choose', async () => {
      await choose(page, 'original', path.join(fixtures, 'site-three.rwl'), 'T');
      await choose(page, 'verification', path.join(fixtures, 'site-three.rwl'), 'X');
      await runAndWait(page);
      const message = await shownText('original-message');
      assert.match(message, /: choose DECADAL 0\.001 mm in the Format list\.$/);
      assert.doesNotMatch(message, /choose X/);
    });

    await check('the verification follows the original\'s series; different ones are said and confirmed; ' +
        'the verdict and the series\' name', async () => {
      // The same three series in another order, the first with one more ring.
      const text = fs.readFileSync(path.join(fixtures, 'site-three.rwl'), 'latin1').split('\n');
      const reordered = path.join(scratch, 'site-three-again.rwl');
      fs.writeFileSync(reordered, [...text.slice(0, 2), ...text.filter((l) => l.startsWith('LMO01A')),
        ...text.filter((l) => l.startsWith('LMO03C')), ...text.filter((l) => l.startsWith('LMO02B')), ''].join('\n'),
      'latin1');
      await choose(page, 'original', path.join(fixtures, 'site-three.rwl'), 'X');
      await runAndWait(page); // the verification is still site-three.rwl: a report, a status
      assert.match(await shownText('status'), /^Report written/);
      await choose(page, 'verification', reordered);
      assert.equal(await shownText('status'), '', 'the last run\'s status is gone');
      assert.equal(await shownText('verdict'), '');
      const pick = async (role, id) => {
        await page.select(`#${role}-series`, id);
        return page.evaluate(() => [document.getElementById('original-series').value,
          document.getElementById('verification-series').value, document.getElementById('pair-note').hidden ? '' :
            document.getElementById('pair-note').textContent]);
      };
      assert.deepEqual(await pick('original', 'LMO02B'), ['LMO02B', 'LMO02B', '']);
      assert.deepEqual(await pick('original', 'LMO03C'), ['LMO03C', 'LMO03C', '']);
      const differ = 'The series differ: LMO03C in the original, LMO01A in the verification.';
      assert.deepEqual(await pick('verification', 'LMO01A'), ['LMO03C', 'LMO01A', differ]);
      let asked = '';
      const answer = (accept) => page.once('dialog', (d) => {
        asked = d.message();
        return accept ? d.accept() : d.dismiss();
      });
      answer(false);
      await page.click('#run');
      assert.equal(asked, `${differ} Compare them all the same?`);
      assert.equal(await page.$eval('#results', (e) => e.hidden), true, 'declined: nothing ran');
      await pick('verification', 'LMO03C');
      asked = '';
      await runAndWait(page);
      assert.equal(asked, '', 'the same identifier is not asked about');
      assert.match(await shownText('verdict'), /^Hardwoods \(0\.05\): (ACCEPT|REJECT)\. Conifers \(0\.01\): (ACCEPT|REJECT)\. ./);
      const dating = await page.$eval('#dating', (e) => e.textContent);
      assert.ok((await shownText('verdict')).endsWith(dating));
      await page.click('#download');
      await downloaded(path.join(downloads, 'site-three-LMO03C.ver'));
      // Another series chosen: the verdict and the status of the run before go with its results.
      await pick('original', 'LMO02B');
      assert.equal(await shownText('verdict'), '');
      assert.doesNotMatch(await shownText('status'), /^Report written/);
    });

    await check('a missing width breaks the plot\'s lines instead of joining across it', async () => {
      const write = (name, widths) => {
        fs.writeFileSync(path.join(scratch, name),
            `GAP01   1901${widths.map((w) => String(w).padStart(6)).join('')}   999\r\n`);
        return path.join(scratch, name);
      };
      await choose(page, 'original', write('gap-original.rw', [100, 110, 120, -999, 140, 150, 160, 170]), 'D');
      await choose(page, 'verification', write('gap-verification.rw', [101, 111, 121, 131, 141, 151, 161, 171]), 'D');
      await runAndWait(page);
      const message = await shownText('original-message');
      if (message) return `skipped: the reader refuses a missing width (${message})`;
      const moves = await page.$$eval('#plot path.original, #plot path.difference',
          (all) => all.map((p) => (p.getAttribute('d').match(/M/g) || []).length));
      assert.deepEqual(moves, [2, 2], 'each line starts again after the missing year');
      assert.equal(await page.$$eval('#plot circle', (all) => all.filter((c) => c.getAttribute('cy') === 'NaN').length), 0);
    });

    await check('opened from a file, the page says it must be served and how', async () => {
      const local = await browser.newPage();
      await local.goto(`file://${path.join(site, 'index.html')}`, {waitUntil: 'load'});
      const status = await local.$eval('#status', (e) => e.textContent);
      await local.close();
      assert.match(status, /^This page must be served, not opened from a file: run scripts\/serve-web\.sh/);
      assert.match(status, /python3 -m http\.server/);
    });

    await check('at 390×844 the boxes fit, the table scrolls under a fixed identifier column, the plot text is readable',
        async () => {
      await page.setViewport({width: 390, height: 844});
      const wider = await page.$$eval('fieldset.file, .run, #results, #batch-results', (all) =>
        all.filter((e) => !e.hidden && e.getBoundingClientRect().right > window.innerWidth).map((e) => e.id || e.className));
      assert.deepEqual(wider, []);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
      const smallest = await page.$$eval('#plot text', (all) => Math.min(...all.map((t) => t.getBoundingClientRect().height)));
      assert.equal(await page.$eval('#results', (e) => e.hidden), false, 'a report and its plot are shown');
      assert.ok(smallest >= 10, `plot text ${smallest.toFixed(1)} px high`);
      await page.screenshot({path: path.join(root, 'docs', 'images', 'web-phone.png'), fullPage: true});
      {
        await choose(page, 'original', path.join(fixtures, 'site-three.rwl'), 'X');
        await choose(page, 'verification', path.join(scratch, 'site-three-again.rwl'), 'X');
        await page.click('#mode-whole');
        await runAndWait(page);
        const scrolled = await page.$eval('#batch-table', (view) => {
          view.scrollLeft = view.scrollWidth;
          const id = view.querySelector('.identifier').getBoundingClientRect();
          return {scrolls: view.scrollWidth > view.clientWidth, idLeft: id.left - view.getBoundingClientRect().left,
          };
        });
        assert.equal(scrolled.scrolls, true);
        assert.ok(Math.abs(scrolled.idLeft) < 2, `identifier column at ${scrolled.idLeft} px`);
      }
      await page.setViewport({width: 1200, height: 900});
      return `smallest plot text ${smallest.toFixed(1)} px`;
    });

    await check('reconcile by keyboard: the plan and the series downloaded are those remeter-cli makes of them',
        async () => {
      const pair = missedRingPair(scratch, 1600);
      await choose(page, 'original', pair.original, 'D');
      await choose(page, 'verification', pair.verification, 'X');
      await runAndWait(page);
      await page.click('#reconcile-open');
      await page.waitForFunction(() => !document.getElementById('reconcile').hidden &&
          document.querySelectorAll('#plan-table tbody tr').length > 0);
      const table = () => page.$$eval('#plan-table tbody tr', (all) => all.map((tr) =>
        Array.from(tr.cells, (c) => c.textContent)));
      const rows = await table();
      assert.deepEqual(await page.$$eval('#plan-table th', (all) => all.map((th) => th.textContent)),
          ['Year', 'Original', 'Verification', 'Diff. mm', 'Diff. %', 'Listed for', 'Decision', 'Note']);
      const slip = rows.findIndex((r) => r[5].startsWith('slip (missing in verification)'));
      assert.ok(slip > 3, `the slip's row: ${slip}`);
      assert.match(await page.$eval('#live', (e) => e.textContent),
          new RegExp(`^Reconciled 1250\u20131963, with the proposals for ${rows.length} undecided edits\\.  ` +
            'Against the original: hardwoods ACCEPT, conifers ACCEPT, 100\\.0 % within tolerance, no slip\\.  ' +
            'Against the verification: hardwoods \\w+, conifers \\w+, [\\d.]+ % within tolerance, 1 slip\\.$'));

      // As a user: the operator's name once, then down the list.
      await page.click('#operator', {clickCount: 3});
      await page.type('#operator', 'A. Tester');
      await page.focus('#plan-table');
      await page.keyboard.press('v'); // row 0: the verification
      await page.keyboard.type('1.234'); // row 1: a width typed
      await page.keyboard.press('Enter');
      await page.keyboard.press('m'); // row 2: the mean
      await page.keyboard.press('n'); // row 3: a note, still undecided
      await page.keyboard.type('remeasure');
      await page.keyboard.press('Enter');
      await page.keyboard.press('d'); // no slip here: refused
      await page.waitForFunction(() => /^A ring is inserted or deleted only at a slip; \d+ is no slip\.$/
          .test(document.getElementById('reconcile-message').textContent));
      for (let k = 3; k < slip; ++k) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('d'); // the slip: the original's ring deleted
      await page.keyboard.press('p'); // the proposals for the rest
      await page.waitForFunction(() => /^Reconciled 1250\u20131962\.  Against/.test(document.getElementById('live').textContent));
      await idle(page);
      const decided = await table();
      assert.deepEqual(decided.slice(0, 4).map((r) => [r[6], r[7]]),
          [['verification', ''], ['typed 1.234 mm', ''], ['mean', ''], [rows[3][6].replace(/^undecided \(proposed: (.*)\)$/, '$1'),
            'remeasure']]);
      assert.equal(decided[slip][6], 'delete');
      // Reconcile… again for the same pair shows the decisions made, not a new proposal.
      await page.click('#reconcile-open');
      await idle(page);
      assert.deepEqual(await table(), decided);

      const cdp = await page.createCDPSession();
      const saved = path.join(downloads, 'reconcile');
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: saved});
      await page.click('#download-series');
      const planBytes = await downloaded(path.join(saved, 'o-plan.json'));
      const series = await downloaded(path.join(saved, 'o-reconciled.rwl'));
      const plan = JSON.parse(planBytes.toString('utf8'));
      assert.deepEqual([plan.original.file, plan.verification.file, plan.original.format, plan.verification.format],
          ['o.rwl', 'v.rwl', 'D', 'X']);
      assert.equal(plan.original.sha256, crypto.createHash('sha256').update(fs.readFileSync(pair.original)).digest('hex'));
      assert.deepEqual(plan.edits.slice(0, 3).map((e) => [e.decision, e.width]),
          [['verification', undefined], ['typed', 1.234], ['mean', undefined]]);
      assert.equal(plan.edits[3].note, 'remeasure');
      assert.equal(plan.edits[slip].decision, 'delete');
      assert.ok(plan.edits.every((e) => e.decision !== 'undecided' && e.operator === 'A. Tester' &&
          /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/.test(e.date)), 'every edit decided, by whom and when');
      assert.ok(plan.edits.slice(4).every((e, k) => k + 4 === slip || e.decision === e.proposed));
      const version = /project\(Remeter VERSION ([\d.]+)/.exec(fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8'))[1];
      const header = `Reconciled with Remeter ${version} by the plan o-plan.json ` +
        `(SHA-256 ${crypto.createHash('sha256').update(planBytes).digest('hex')})`;
      assert.equal(series.toString('latin1').split('\r\n')[0], header);
      const [reconciled] = decadalSeries(series.toString('latin1'));
      assert.deepEqual([reconciled.id, reconciled.firstYear, reconciled.widths.length], ['641121', 1250, pair.years - 1]);
      if (cli) {
        fs.copyFileSync(path.join(saved, 'o-plan.json'), path.join(scratch, 'o-plan.json'));
        const run = commandLine(['--reconcile', 'o-plan.json', '--write', 'D', 'cli-reconciled.rwl'], scratch);
        assert.equal(run.status, 0, run.stderr.toString());
        assert.equal(series.toString('latin1'), fs.readFileSync(path.join(scratch, 'cli-reconciled.rwl'), 'latin1')
            .replace(/^Reconciled with remeter-cli /, 'Reconciled with Remeter '));
      }

      // A saved plan opens again; one of other files is refused and the decisions stay.
      const other = path.join(scratch, 'other-plan.json');
      fs.writeFileSync(other, planBytes.toString('utf8').replace(/"sha256": "[0-9a-f]{64}"/, `"sha256": "${'0'.repeat(64)}"`));
      await (await page.$('#open-plan')).uploadFile(other);
      await page.waitForFunction(() => !document.getElementById('reconcile-message').hidden);
      assert.match(await page.$eval('#reconcile-message', (e) => e.textContent),
          /^The plan was not opened: The plan "other-plan\.json": the original file "o\.rwl" is not the one the plan was made from, "[^"]+" \(its SHA-256 .*The decisions shown are kept\.$/);
      assert.deepEqual(await table(), decided);
      await (await page.$('#open-plan')).uploadFile(path.join(saved, 'o-plan.json'));
      await page.waitForFunction(() => document.getElementById('status').textContent === 'Opened the plan o-plan.json.');
      assert.deepEqual(await table(), decided);
      assert.equal(await page.$eval('#reconcile-message', (e) => e.hidden), true);

      // The picture of the manual: the slip kept as proposed, selected in the middle of its box.
      await page.click(`#plan-table tbody tr:nth-child(${slip + 1})`);
      await page.keyboard.press('o');
      await page.keyboard.press('ArrowUp');
      await page.waitForFunction(() => /^Reconciled 1250\u20131963\.  Against/.test(document.getElementById('live').textContent));
      await idle(page);
      await page.$eval('.plan-box', (box) => {
        const row = box.querySelector('tr.selected');
        box.scrollTop = row.offsetTop - box.clientHeight / 2;
      });
      await (await page.$('#reconcile')).screenshot({path: path.join(root, 'docs', 'images', 'web-reconcile.png')});
      await page.setViewport({width: 390, height: 844});
      const phone = await page.evaluate(() => {
        const box = document.querySelector('.plan-box');
        const wider = Array.from(document.querySelectorAll('#reconcile *'))
            .filter((e) => !box.contains(e) && e.getBoundingClientRect().right > window.innerWidth + 0.5)
            .map((e) => e.id || e.tagName);
        return {wider, page: document.documentElement.scrollWidth <= window.innerWidth,
          boxRight: box.getBoundingClientRect().right, scrolls: box.scrollWidth > box.clientWidth};
      });
      assert.deepEqual(phone.wider, []);
      assert.equal(phone.page, true);
      assert.ok(phone.boxRight <= 390, `the table's box ends at ${phone.boxRight} px`);
      assert.equal(phone.scrolls, true, 'the table scrolls inside its box');
      await page.$eval('#reconcile', (e) => e.scrollIntoView());
      await page.screenshot({path: path.join(buildWeb, 'screenshot-reconcile-phone.png')});
      await page.setViewport({width: 1200, height: 900});
      return `${rows.length} edits, screenshots in docs/images/web-reconcile.png and build-web/screenshot-reconcile-phone.png`;
    });

    await check('no request left the page after it had loaded, and nothing went wrong in it', async () => {
      assert.deepEqual(afterLoad, []);
      assert.deepEqual(served, []);
      assert.deepEqual(problems, []);
    });

    await check('after Cancel, the next decision (by mouse) gives the module started again its pair and plan', async () => {
      await page.$eval('#cancel', (button) => button.click());
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Stopped.'));
      const slip = await page.$$eval('#plan-table tbody tr', (all) => all.findIndex((tr) => tr.classList.contains('selected')));
      assert.match(await page.$eval(`#plan-table tbody tr:nth-child(${slip + 1}) .why`, (e) => e.textContent), /^slip /);
      await page.click('#decide-undecided'); // by mouse
      await page.waitForFunction(() => /^Reconciled 1250\u20131963, with the proposals for 1 undecided edit\.  Against/
          .test(document.getElementById('live').textContent));
      await idle(page);
      assert.equal(await page.$eval(`#plan-table tbody tr:nth-child(${slip + 1}) .decision`, (e) => e.textContent),
          'undecided (proposed: original)');
      assert.equal(await page.$eval('#reconcile-message', (e) => e.hidden), true);
    });

    await check('decisions not downloaded are not lost without asking', async () => {
      const decisions = () => page.$$eval('#plan-table tbody tr .decision', (all) => all.map((c) => c.textContent));
      const decided = await decisions();
      const format = await page.$eval('#verification-format', (e) => e.value);
      let asked = '';
      const answer = (accept) => page.once('dialog', (d) => {
        asked = d.message();
        return accept ? d.accept() : d.dismiss();
      });
      answer(false);
      await page.select('#verification-format', 'D');
      assert.match(asked, /^The plan holds decisions that are not saved/);
      assert.equal(await page.$eval('#verification-format', (e) => e.value), format, 'the list shows its format again');
      assert.equal(await page.$eval('#reconcile', (e) => e.hidden), false);
      assert.deepEqual(await decisions(), decided);
      asked = '';
      answer(true);
      await page.click('#run'); // a new run, the decisions let go
      assert.match(asked, /^The plan holds decisions that are not saved/);
      await idle(page);
      assert.equal(await page.$eval('#reconcile', (e) => e.hidden), true);
    });

    await installedProgram(browser, expectedOak, scratch, downloads);

    await check('a long whole-file run: the page stays responsive, says how far it is, keeps Run off and can be cancelled',
        async () => {
      // 5000 series of 400 years each, against the same file: long enough to see and stop.
      const text = manySeries('S', 5000, 7, 13);
      const big = path.join(scratch, 'big.rwl');
      fs.writeFileSync(big, text);
      await page.setViewport({width: 1200, height: 900});
      await choose(page, 'original', big, 'D');
      await choose(page, 'verification', big, 'D');
      await page.waitForFunction(() => !document.getElementById('run').disabled);
      await page.click('#mode-whole');
      await page.click('#run');
      await page.waitForFunction(() => /^Comparing… \d+ of 5000$/.test(document.getElementById('status').textContent) &&
          document.getElementById('progress').value > 20, {polling: 20, timeout: 20000});
      const started = Date.now();
      const state = await page.evaluate(() => ({run: document.getElementById('run').disabled,
        cancel: document.getElementById('cancel').hidden, progress: document.getElementById('progress').hidden}));
      const answered = Date.now() - started;
      assert.deepEqual(state, {run: true, cancel: false, progress: false});
      assert.ok(answered < 200, `the page answered after ${answered} ms`);
      await page.screenshot({path: path.join(root, 'docs', 'images', 'web-long-run.png')});
      await page.$eval('#run', (run) => run.click()); // disabled: no second run
      await page.click('#cancel');
      const after = await page.evaluate(() => ({status: document.getElementById('status').textContent,
        run: document.getElementById('run').disabled, table: document.getElementById('batch-results').hidden}));
      assert.deepEqual(after, {status: 'Stopped. Choose again or run again.', run: false, table: true});
      // The new worker compares as before.
      await page.click('#mode-series');
      await choose(page, 'original', path.join(examples, 'oak-original.rw'), 'D');
      await choose(page, 'verification', path.join(examples, 'oak-verification.rwl'), 'X');
      await runAndWait(page);
      assert.equal(await page.$eval('#report', (e) => e.textContent), expectedOak.toString('utf8'));
      return `${(text.length / 1e6).toFixed(1)} MB each, page answered in ${answered} ms`;
    });

    await check('a run whose inputs change while it is under way shows nothing of them', async () => {
      const big = path.join(scratch, 'race.rwl');
      fs.writeFileSync(big, manySeries('R', 1500, 5, 11));
      await choose(page, 'original', big, 'D');
      await choose(page, 'verification', big, 'D');
      await page.waitForFunction(() => !document.getElementById('run').disabled);
      await page.click('#mode-whole');
      await page.click('#run');
      await page.waitForFunction(() => /^Comparing… \d+ of 1500$/.test(document.getElementById('status').textContent),
          {polling: 20, timeout: 20000});
      await page.select('#verification-format', 'X');
      await page.waitForFunction(() => !document.getElementById('run').disabled, {polling: 50, timeout: 60000});
      const after = await page.evaluate(() => ({table: document.getElementById('batch-results').hidden,
        status: document.getElementById('status').textContent}));
      assert.equal(after.table, true, 'the table of the files as they were is not shown');
      assert.doesNotMatch(after.status, /^Table written/);
      await page.click('#mode-series');

      // Another file chosen and its reading cancelled: nothing of the file before is left.
      await (await page.$('#original-file')).uploadFile(path.join(scratch, 'big.rwl'));
      await page.waitForFunction(() => document.getElementById('original-chosen').textContent === 'Reading\u2026',
          {polling: 5});
      await page.$eval('#cancel', (button) => button.click());
      const left = await page.evaluate(() => ({chosen: document.getElementById('original-chosen').textContent,
        series: document.getElementById('original-series').options.length}));
      assert.deepEqual(left, {chosen: 'No file chosen.', series: 0});
    });

    await check('no request went to another origin, before or after the page was kept as a program', async () => {
      assert.deepEqual(trapped.filter((url) => !browsersOwn.test(url)), []);
    });
  } finally {
    await browser.close();
    server.close();
    trap.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exitCode = failures ? 1 : 0;
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
