"use strict";
// The viewer's series: runs, elevation, the speed envelope, cab codes and the per pixel column
// downsampling that keeps the longest line as cheap to draw as a short one.
const test = require("node:test");
const assert = require("node:assert");
const s = require("../../src/toolkit/view_series.js");

test("runs of cells become metre ranges and are looked up by metre", () => {
  const r = s.runArrays([[0, 1, 5], [4, 4, -3]], 50);
  assert.deepStrictEqual(r, { from: [0, 200], to: [100, 250], value: [5, -3] });
  const cases = [[0, 5], [99, 5], [100, null], [150, null], [200, -3], [249, -3], [250, null]];
  for (const [m, v] of cases) assert.strictEqual(s.valueAt(r, m), v, String(m));
});

test("elevation integrates the gradients at every run boundary", () => {
  const gradient = s.runArrays([[0, 19, 10], [20, 39, -5]], 50);
  assert.deepStrictEqual(s.elevationPoints(gradient), { m: [0, 1000, 2000], v: [0, 10, 5] });
  assert.deepStrictEqual(s.elevationPoints(s.runArrays([], 50)), { m: [], v: [] });
});

test("the speed envelope is the lowest of line speed, boards and slowdowns", () => {
  const lineSpeed = s.runArrays([[0, 9, 120]], 50);
  const boards = [{ cell: 2, speeds: [100] }, { cell: 6, speeds: [140] }];
  const slowdowns = [{ cell: 4, end_m: 250, speed: 30 }];
  const e = s.speedEnvelope(10, 50, lineSpeed, boards, slowdowns);
  assert.deepStrictEqual(e.lowest, s.runArrays([[0, 1, 120], [2, 3, 100], [4, 4, 30],
                                                [5, 5, 100], [6, 9, 120]], 50));
  assert.deepStrictEqual(e.boards, s.runArrays([[2, 5, 100], [6, 9, 140]], 50));
  // Nothing limits the speed: 0, as the band draws it.
  assert.deepStrictEqual(s.speedEnvelope(2, 50, s.runArrays([], 50), [], []).lowest,
                         s.runArrays([[0, 1, 0]], 50));
});

test("a cab code holds from its point to the next code or code-off point", () => {
  const objects = [
    { kind: "code_point", m: 100, code: 180 }, { kind: "signal", m: 150 },
    { kind: "code_off_point", m: 300 }, { kind: "code_point", m: 400, code: 75 },
  ];
  assert.deepStrictEqual(s.codeRuns(objects, 1000),
                         { from: [100, 400], to: [300, 1000], value: [180, 75] });
});

test("tick steps are 1, 2 or 5 times a power of ten", () => {
  const cases = [[1000, 10, 100], [1000, 4, 500], [188000, 10, 20000], [7, 3, 5], [0.3, 3, 0.1]];
  for (const [span, ticks, step] of cases) {
    assert.ok(Math.abs(s.niceStep(span, ticks) - step) < 1e-12, span + "/" + ticks);
  }
});

test("runs are downsampled to each column's lowest and highest value", () => {
  // 10 columns over 0-1000 m: 100 m per column.
  const r = s.runArrays([[0, 2, 1], [3, 3, 7], [4, 19, 2]], 50);
  const cols = s.columnsOfRuns(r, 0, 1000, 10);
  assert.deepStrictEqual(Array.from(cols.min), [1, 1, 2, 2, 2, 2, 2, 2, 2, 2]);
  assert.deepStrictEqual(Array.from(cols.max), [1, 7, 2, 2, 2, 2, 2, 2, 2, 2]);
  assert.deepStrictEqual(s.columnRange(cols), [1, 7]);
  // A view past every run: empty columns, and the range of nothing.
  const empty = s.columnsOfRuns(r, 5000, 6000, 10);
  assert.ok(Array.from(empty.first).every(Number.isNaN));
  assert.deepStrictEqual(s.columnRange(empty), [0, 1]);
});

test("a dense series folds into as many columns as the view is wide", () => {
  const m = [], v = [];
  for (let i = 0; i <= 100000; ++i) { m.push(i); v.push(i % 2 ? 1 : -1); }
  const cols = s.columnsOfPoints({ m, v }, 0, 100000, 800);
  assert.strictEqual(cols.min.length, 800);
  assert.ok(Array.from(cols.min).every((x) => x === -1));
  assert.ok(Array.from(cols.max).every((x) => x === 1));
});

test("points are joined by straight lines between samples", () => {
  const cols = s.columnsOfPoints({ m: [0, 100], v: [0, 10] }, 0, 100, 4);
  assert.deepStrictEqual(Array.from(cols.first), [0, 2.5, 5, 7.5]);
  assert.deepStrictEqual(Array.from(cols.last), [2.5, 5, 7.5, 10]);
});
