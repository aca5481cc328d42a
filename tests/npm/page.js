// Converts each of window.inputs (set by the test before it loads this
// page, or the README's examples) with the npm package and leaves the results
// as arrays of code units in window.results, or the failure in window.failure.
import { convert } from "./node_modules/yamikaze/index.js";

const units = (text) => Array.from({ length: text.length }, (_, i) => text.charCodeAt(i));
try {
  const inputs = ["ヨロシク", "ミルキー", "ケンカジョウトウ", "よろしく\r\nｶﾞﾝﾊﾞﾚ\n", "\uD800ヨロシク\uDC00", "\uFEFFミルキー"];
  window.results = inputs.map((input) => units(convert(input)));
} catch (error) {
  window.failure = String(error);
}
