"use strict";
// The viewer's distances: kilometre text, what an author types in the range and jump boxes, and
// the railway reckoning over a line whose kilometres start again.
const test = require("node:test");
const assert = require("node:assert");
const { kmText, parseKm, reckoning } = require("../../src/toolkit/view_reckoning.js");

test("kmText writes km+mmm with the sign in front", () => {
  const cases = [
    [0, "0+000"], [250, "0+250"], [41550, "41+550"], [-200, "-0+200"], [-1250, "-1+250"],
    [999.5, "1+000"], [1000000, "1000+000"],
  ];
  for (const [metres, text] of cases) assert.strictEqual(kmText(metres), text, String(metres));
});

test("parseKm reads what an author types", () => {
  const cases = [
    ["12", 12000], ["12.5", 12500], ["12,5", 12500], ["12+500", 12500], ["12+5", 12005],
    [" 0+250 ", 250], ["-0+200", -200], ["-1+250", -1250], ["-3", -3000], [".5", 500],
    ["", null], ["abc", null], ["12+", null], ["12+5000", null], ["1e3", null], ["+", null],
  ];
  for (const [text, metres] of cases) assert.strictEqual(parseKm(text), metres, JSON.stringify(text));
});

test("parseKm reads back every text kmText writes", () => {
  for (const metres of [-123456, -1000, -999, -1, 0, 1, 999, 1000, 90800, 1000000]) {
    assert.strictEqual(parseKm(kmText(metres)), metres, String(metres));
  }
});

// A line of 200 km whose reckoning starts again at route 90800 m (railway 0) and is shifted
// by +500 m from route 150000 m.
const line = reckoning([[0, 0], [90800, -90800], [150000, -90300]], 200000);

test("railway metres follow the progressive in force", () => {
  const cases = [[0, 0], [90799, 90799], [90800, 0], [100000, 9200], [150000, 59700]];
  for (const [route, rail] of cases) assert.strictEqual(line.railway(route), rail, String(route));
  assert.strictEqual(line.placeText(91050), "km 0+250 (route 91050 m)");
});

test("the route is cut where the reckoning starts again", () => {
  assert.deepStrictEqual(line.routeSegments,
                         [[0, 90800, 0], [90800, 150000, -90800], [150000, 200000, -90300]]);
});

test("a railway range maps to the stretch that holds most of it", () => {
  const cases = [
    // Railway 90-100 km exists twice: before the reset (90000-90800) and after the shift
    // (whole), which holds more of it.
    [[90000, 100000], [180300, 190300]],
    [[90000, 90500], [90000, 90500]],
    // Held whole twice: the first stretch that holds it.
    [[0, 1000], [0, 1000]],
    // Only after the shift.
    [[95000, 96000], [185300, 186300]],
    [[200000, 300000], null],
  ];
  for (const [[a, b], expected] of cases) {
    assert.deepStrictEqual(line.routeRangeOfRailway(a, b), expected, a + "-" + b);
  }
});
