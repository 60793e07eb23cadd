"use strict";
// The route viewer's series: the page data turned into the forms the bands draw, and each pixel
// column's lowest and highest value. Pure functions (no page, no canvas), so they run under
// Node's test runner as they run in the page.
const viewSeries = (() => {
  // The first index whose value is not below v in an ascending array.
  function lowerBound(arr, v) {
    let lo = 0, hi = arr.length;
    while (lo < hi) { const mid = (lo + hi) >> 1; if (arr[mid] < v) lo = mid + 1; else hi = mid; }
    return lo;
  }

  // Runs of [first cell, last cell, value] as metre arrays.
  function runArrays(runs, cellM) {
    const r = { from: [], to: [], value: [] };
    for (const [a, b, v] of runs || []) {
      r.from.push(a * cellM); r.to.push((b + 1) * cellM); r.value.push(v);
    }
    return r;
  }

  // The value of the run holding m, or null between and outside runs.
  function valueAt(r, m) {
    const i = lowerBound(r.to, m + 1e-9);
    return i < r.from.length && r.from[i] <= m ? r.value[i] : null;
  }

  // Elevation integrated from the gradients (per mille), in metres, at every run boundary.
  function elevationPoints(gradient) {
    const m = [], v = [];
    let h = 0;
    for (let i = 0; i < gradient.from.length; ++i) {
      if (i === 0) { m.push(gradient.from[0]); v.push(0); }
      h += gradient.value[i] / 1000 * (gradient.to[i] - gradient.from[i]);
      m.push(gradient.to[i]); v.push(Math.round(h * 10) / 10);
    }
    return { m, v };
  }

  // Cell values as runs of equal neighbours; cells without a value (not finite) start none.
  function runsOfCells(values) {
    const runs = [];
    for (let c = 0; c < values.length; ++c) {
      if (!isFinite(values[c])) continue;
      const last = runs[runs.length - 1];
      if (last && last[2] === values[c] && last[1] === c - 1) last[1] = c;
      else runs.push([c, c, values[c]]);
    }
    return runs;
  }

  // The speed envelope cell by cell: the line speed, the last board's (category A) speed and the
  // slowdowns; the lowest of them is what the train may run at (0 where nothing limits it).
  function speedEnvelope(cells, cellM, lineSpeed, speedBoards, slowdownStarts) {
    const board = new Array(cells).fill(Infinity), slow = new Array(cells).fill(Infinity);
    for (let i = 0; i < speedBoards.length; ++i) {
      const end = i + 1 < speedBoards.length ? speedBoards[i + 1].cell : cells;
      for (let c = Math.max(0, speedBoards[i].cell); c < Math.min(end, cells); ++c) {
        board[c] = speedBoards[i].speeds[0];
      }
    }
    for (const s of slowdownStarts) {
      for (let c = Math.max(0, s.cell); c < Math.min(cells, s.end_m / cellM); ++c) {
        slow[c] = Math.min(slow[c], s.speed);
      }
    }
    const lowest = new Array(cells);
    let li = 0;
    for (let c = 0; c < cells; ++c) {
      while (li + 1 < lineSpeed.from.length && lineSpeed.to[li] <= c * cellM) ++li;
      const line = lineSpeed.from.length ? lineSpeed.value[li] : Infinity;
      const v = Math.min(line > 0 ? line : Infinity, board[c], slow[c]);
      lowest[c] = isFinite(v) ? v : 0;
    }
    return { lowest: runArrays(runsOfCells(lowest), cellM),
             boards: runArrays(runsOfCells(board), cellM) };
  }

  // The cab code in force from each code point to the next code or code-off point.
  function codeRuns(objects, extent) {
    const r = { from: [], to: [], value: [] };
    const points = objects.filter((o) => o.kind === "code_point" || o.kind === "code_off_point");
    for (let i = 0; i < points.length; ++i) {
      if (points[i].kind !== "code_point") continue;
      r.from.push(points[i].m);
      r.to.push(i + 1 < points.length ? points[i + 1].m : extent);
      r.value.push(points[i].code);
    }
    return r;
  }

  // A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks over span.
  function niceStep(span, ticks) {
    const raw = span / ticks;
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const k of [1, 2, 5, 10]) if (k * p >= raw) return k * p;
    return 10 * p;
  }

  // Per pixel column of a view [from, to) drawn `width` pixels wide: each column's first,
  // lowest, highest and last value (NaN / Infinity where the column holds none).
  function emptyColumns(width) {
    const w = Math.max(0, Math.ceil(width));
    return { first: new Float64Array(w).fill(NaN), min: new Float64Array(w).fill(Infinity),
             max: new Float64Array(w).fill(-Infinity), last: new Float64Array(w).fill(NaN) };
  }
  function put(cols, c, v) {
    if (isNaN(cols.first[c])) cols.first[c] = v;
    cols.last[c] = v;
    if (v < cols.min[c]) cols.min[c] = v;
    if (v > cols.max[c]) cols.max[c] = v;
  }

  // Runs over metre ranges: every column a run touches holds its value.
  function columnsOfRuns(r, from, to, width) {
    const cols = emptyColumns(width);
    const w = cols.min.length;
    const col = (m) => (m - from) / (to - from) * width;
    for (let i = lowerBound(r.to, from); i < r.from.length && r.from[i] < to; ++i) {
      const c0 = Math.max(0, Math.floor(col(r.from[i])));
      const c1 = Math.min(w - 1, Math.floor(col(r.to[i]) - 1e-9));
      for (let c = c0; c <= c1; ++c) put(cols, c, r.value[i]);
    }
    return cols;
  }

  // Samples joined by straight lines: each column holds the line at its two edges and every
  // sample inside it.
  function columnsOfPoints(p, from, to, width) {
    const cols = emptyColumns(width);
    if (p.m.length === 0) return cols;
    const at = (m, i) => {
      if (i <= 0) return p.v[0];
      if (i >= p.m.length) return p.v[p.m.length - 1];
      const t = (m - p.m[i - 1]) / (p.m[i] - p.m[i - 1]);
      return p.v[i - 1] + t * (p.v[i] - p.v[i - 1]);
    };
    const metreOf = (c) => from + c / width * (to - from);
    let i = lowerBound(p.m, from);
    for (let c = 0; c < cols.min.length; ++c) {
      const m0 = metreOf(c), m1 = metreOf(c + 1);
      if (m0 < p.m[0] || m0 > p.m[p.m.length - 1]) continue;
      put(cols, c, at(m0, i));
      while (i < p.m.length && p.m[i] < m1) put(cols, c, p.v[i++]);
      put(cols, c, at(m1, i));
    }
    return cols;
  }

  // The lowest and highest value over all columns; [0, 1] when no column holds one.
  function columnRange(cols) {
    let lo = Infinity, hi = -Infinity;
    for (let c = 0; c < cols.min.length; ++c) {
      if (cols.min[c] < lo) lo = cols.min[c];
      if (cols.max[c] > hi) hi = cols.max[c];
    }
    return isFinite(lo) ? [lo, hi] : [0, 1];
  }

  return { lowerBound, runArrays, valueAt, elevationPoints, runsOfCells, speedEnvelope, codeRuns,
           niceStep, columnsOfRuns, columnsOfPoints, columnRange };
})();
if (typeof module === "object") module.exports = viewSeries;
