// Converts the README's examples and texts with lone surrogates and a BOM
// with the convert it is given, and leaves the results as arrays of code
// units in window.results, or the failure in window.failure.
export function convertExamples(convert) {
  const units = (text) => Array.from({ length: text.length }, (_, i) => text.charCodeAt(i));
  try {
    const inputs = ["ヨロシク", "ミルキー", "ケンカジョウトウ", "よろしく\r\nｶﾞﾝﾊﾞﾚ\n", "\uD800ヨロシク\uDC00", "\uFEFFミルキー"];
    window.results = inputs.map((input) => units(convert(input)));
  } catch (error) {
    window.failure = String(error);
  }
}
