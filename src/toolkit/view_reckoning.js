"use strict";
// Distances on the route viewer's page: route metres against the railway kilometre reckoning,
// which starts again where a progressive resets it. Pure functions of the page data, so they run
// under Node's test runner as they run in the page.
const viewReckoning = (() => {
  // "km+mmm", the metres always three digits; a negative value has its sign in front
  // ("-0+250"), as the program writes it.
  function kmText(metres) {
    const v = Math.round(metres);
    const mag = Math.abs(v);
    const rest = String(mag % 1000).padStart(3, "0");
    return (v < 0 ? "-" : "") + Math.floor(mag / 1000) + "+" + rest;
  }

  // What an author types for a place, in metres: "12" or "12.5" (kilometres), "12+500" and
  // "-0+250" (the form kmText writes, read back to the same value); null for anything else.
  function parseKm(text) {
    const t = String(text).trim();
    const plus = /^(-?)(\d+)\+(\d{1,3})$/.exec(t);
    if (plus) {
      const metres = Number(plus[2]) * 1000 + Number(plus[3]);
      return plus[1] === "-" ? -metres : metres;
    }
    if (!/^-?(\d+([.,]\d*)?|[.,]\d+)$/.test(t)) return null;
    return Number(t.replace(",", ".")) * 1000;
  }

  // The reckoning of one line: progressives are [start, offset] pairs in route metres; extent is
  // the route grid's length in metres.
  function reckoning(progressives, extent) {
    // The offset of the progressive with the greatest start at or before m (the first of equal
    // starts), none before the first.
    function offsetAt(m) {
      let best = null;
      for (const p of progressives) {
        if (p[0] <= m && (best === null || p[0] > best[0])) best = p;
      }
      return best === null ? 0 : best[1];
    }
    const railway = (m) => m + offsetAt(m);
    const placeText = (m) => "km " + kmText(railway(m)) + " (route " + Math.round(m) + " m)";
    // Stretches of route with one offset each: [from, to, offset].
    function segments() {
      const cuts = [0];
      for (const p of progressives) if (p[0] > 0 && p[0] < extent) cuts.push(p[0]);
      cuts.sort((a, b) => a - b);
      const out = [];
      for (let i = 0; i < cuts.length; ++i) {
        const to = i + 1 < cuts.length ? cuts[i + 1] : extent;
        if (to > cuts[i]) out.push([cuts[i], to, offsetAt(cuts[i])]);
      }
      return out;
    }
    const routeSegments = segments();
    // A railway range in route metres: where the line holds most of it (a reckoning that starts
    // again can hold the same kilometres twice); null where it holds none of it.
    function routeRangeOfRailway(a, b) {
      let best = null, bestOverlap = -1;
      for (const [from, to, off] of routeSegments) {
        const lo = Math.max(a, from + off), hi = Math.min(b, to + off);
        if (hi - lo > bestOverlap) { bestOverlap = hi - lo; best = [lo - off, hi - off]; }
      }
      return bestOverlap > 0 ? best : null;
    }
    return { offsetAt, railway, placeText, routeSegments, routeRangeOfRailway };
  }

  return { kmText, parseKm, reckoning };
})();
if (typeof module === "object") module.exports = viewReckoning;
