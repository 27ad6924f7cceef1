// The plot of a finished comparison as SVG, drawn from the module's plot model: both
// series over the common span above, their differences with the band that decides the
// marks below, the marked years in both, and the dating check's shading, slips and
// realigned verification.
(function (root) {
  'use strict';

  const NS = 'http://www.w3.org/2000/svg';
  const WIDTH = 960;
  const HEIGHT = 580; // the viewBox of #plot in index.html
  const LEFT = 64;
  const RIGHT = 16;
  const SERIES = {top: 64, bottom: 300};
  const DIFFERENCES = {top: 340, bottom: 510};

  function element(parent, name, attributes, text) {
    const e = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes || {})) e.setAttribute(key, String(value));
    if (text !== undefined) e.textContent = text;
    parent.appendChild(e);
    return e;
  }

  // About five round steps between low and high.
  function ticks(low, high) {
    const span = high - low || 1;
    const raw = span / 5;
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const out = [];
    for (let v = Math.ceil(low / step) * step; v <= high + step * 1e-9; v += step) out.push(Number(v.toFixed(10)));
    return out;
  }

  function finite(values) {
    return Array.from(values).filter((v) => v !== null && Number.isFinite(v));
  }

  // The path of one series, broken where a value is not a number.
  function pathOf(values, x, y) {
    let d = '';
    let pen = 'M';
    values.forEach((v, k) => {
      if (v === null || !Number.isFinite(v)) {
        pen = 'M';
        return;
      }
      d += `${pen}${x(k).toFixed(1)},${y(v).toFixed(1)}`;
      pen = 'L';
    });
    return d;
  }

  function panel(svg, area, low, high, label, x, years) {
    const y = (v) => area.bottom - ((v - low) / (high - low || 1)) * (area.bottom - area.top);
    for (const t of ticks(low, high)) {
      element(svg, 'line', {class: 'grid', x1: LEFT, x2: WIDTH - RIGHT, y1: y(t), y2: y(t)});
      element(svg, 'text', {x: LEFT - 6, y: y(t) + 4, 'text-anchor': 'end'}, t.toFixed(2));
    }
    element(svg, 'rect', {class: 'axis', x: LEFT, y: area.top, width: WIDTH - LEFT - RIGHT, height: area.bottom - area.top});
    element(svg, 'text', {x: 14, y: (area.top + area.bottom) / 2, transform: `rotate(-90 14 ${(area.top + area.bottom) / 2})`,
      'text-anchor': 'middle'}, label);
    for (const year of ticks(years[0], years[years.length - 1]).filter(Number.isInteger)) {
      const px = x(year - years[0]);
      element(svg, 'line', {class: 'axis', x1: px, x2: px, y1: area.bottom, y2: area.bottom + 5});
      element(svg, 'text', {x: px, y: area.bottom + 18, 'text-anchor': 'middle'}, String(year));
    }
    return y;
  }

  // Draws `plot` (the module's plot answer) into `svg`; returns a sentence that says
  // what the plot shows, for its caption and for screen readers.
  function draw(svg, plot, originalName, verificationName) {
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    const n = plot.lastYear - plot.firstYear + 1;
    const years = Array.from({length: n}, (_, k) => plot.firstYear + k);
    const x = (k) => LEFT + (n === 1 ? 0.5 : k / (n - 1)) * (WIDTH - LEFT - RIGHT);
    const xYear = (year) => Math.min(WIDTH - RIGHT, Math.max(LEFT, x(year - plot.firstYear)));
    const span = `${plot.firstYear}-${plot.lastYear}`;
    const verdict = `Hardwoods (0.05): ${plot.hardwoods}   Conifers (0.01): ${plot.conifers}`;
    const marks = plot.marked.length ? `Marked years: ${plot.marked.join(', ')}.` : 'No year is marked.';
    const slips = plot.slips.length ? ` ${plot.slips.map((slip) => slip.label).join('; ')}.` : '';

    element(svg, 'title', {id: 'plot-title'}, `Ring widths and differences, ${span}`);
    element(svg, 'desc', {id: 'plot-desc'}, `Original ${originalName} and verification ${verificationName}. ${verdict}. ${marks}${slips}`);
    element(svg, 'text', {class: 'heading', x: LEFT, y: 20}, plot.filesHeading);
    element(svg, 'text', {class: 'heading', x: LEFT, y: 38}, plot.verdictHeading);

    const widths = finite(plot.original).concat(finite(plot.verification));
    const top = Math.max(0, ...widths);
    const ySeries = panel(svg, SERIES, 0, top > 0 ? top * 1.05 : 1, 'Width (mm)', x, years);
    const band = Number.isFinite(plot.band) ? plot.band : 0;
    const reach = Math.max(band, ...finite(plot.difference).map(Math.abs)) * 1.1 || 1;
    const yDiff = panel(svg, DIFFERENCES, -reach, reach, 'Difference (mm)', x, years);

    // The dating check: the years the verification lines up at another offset, the
    // years each slip may lie in, in both panels.
    for (const area of [SERIES, DIFFERENCES]) {
      for (const [cls, bands] of [['offset-shading', plot.offsetBands], ['slip-range', plot.slipBands]]) {
        for (const [from, to] of bands) {
          const left = xYear(from);
          element(svg, 'rect', {class: cls, x: left, y: area.top, width: Math.max(1, xYear(to) - left),
            height: area.bottom - area.top});
        }
      }
    }

    element(svg, 'rect', {class: 'band', x: LEFT, y: yDiff(band), width: WIDTH - LEFT - RIGHT,
      height: Math.max(0, yDiff(-band) - yDiff(band))});
    element(svg, 'line', {class: 'axis', x1: LEFT, x2: WIDTH - RIGHT, y1: yDiff(0), y2: yDiff(0)});
    for (const year of plot.marked) {
      const px = x(year - plot.firstYear);
      element(svg, 'line', {class: 'marked-year', x1: px, x2: px, y1: SERIES.top, y2: DIFFERENCES.bottom});
      const d = plot.difference[year - plot.firstYear];
      if (d !== null && Number.isFinite(d)) element(svg, 'circle', {class: 'mark', cx: px, cy: yDiff(d), r: 3.5});
    }
    element(svg, 'path', {class: 'original', d: pathOf(plot.original, x, ySeries)});
    element(svg, 'path', {class: 'verification', d: pathOf(plot.verification, x, ySeries)});
    element(svg, 'path', {class: 'difference', d: pathOf(plot.difference, x, yDiff)});
    if (plot.realigns) element(svg, 'path', {class: 'realigned', d: pathOf(plot.realigned, x, ySeries)});
    plot.slips.forEach((slip, k) => {
      const px = x(slip.year - plot.firstYear);
      element(svg, 'line', {class: 'slip', x1: px, x2: px, y1: SERIES.top, y2: DIFFERENCES.bottom});
      element(svg, 'text', {class: 'slip-label', x: px + 4, y: SERIES.top + 14 + 16 * k}, slip.label);
    });

    const legend = [['original', 'Original'], ['verification', 'Verification'], ['difference', 'Original - verification'],
      ['band', `Band: ±${band.toFixed(3)} mm`]];
    if (plot.realigns) legend.push(['realigned', 'Realigned verification']);
    if (plot.offsetBands.length) legend.push(['offset-shading', 'Verification off by a year or more']);
    legend.forEach(([cls, text], k) => {
      const lx = LEFT + (k % 4) * 220;
      const ly = 545 + 18 * Math.floor(k / 4);
      if (cls === 'band' || cls === 'offset-shading') element(svg, 'rect', {class: cls, x: lx, y: ly - 5, width: 24, height: 10});
      else element(svg, 'line', {class: cls, x1: lx, x2: lx + 24, y1: ly, y2: ly});
      element(svg, 'text', {x: lx + 30, y: ly + 4}, text);
    });
    return `${span}: ${n} years. ${verdict}. ${marks}${slips}`;
  }

  root.RemeterPlot = {draw};
})(globalThis);
