// Texts cross into the engine (engine.js) as arrays of UTF-16 code units:
// the page and its worker both load this script, the page with <script>,
// the worker with importScripts.
'use strict';

const kUnitsPerCall = 8192;  // code units per String.fromCharCode call

function toUnits(text) {
  const units = new Uint16Array(text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  return units;
}

function fromUnits(units) {
  const parts = [];
  for (let at = 0; at < units.length; at += kUnitsPerCall) parts.push(String.fromCharCode.apply(null, units.subarray(at, at + kUnitsPerCall)));
  return parts.join('');
}
