/**
 * The conversion of `text`: its hiragana, katakana and half-width katakana
 * become showy ateji kanji (ヨロシク → 夜露死苦), and every other UTF-16 code
 * unit, a lone surrogate too, stays as it is.
 */
export declare function convert(text: string): string;

export default convert;
