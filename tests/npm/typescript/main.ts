// A TypeScript project's use of the package, checked by tsc against its
// declarations and then run: the named and the default import.
import convert, { convert as convertNamed } from "yamikaze";

const result: string = convertNamed("ヨロシク");
if (result !== "夜露死苦" || convert("ミルキー") !== "魅婁鬼威") {
  throw new Error(`converted to ${result}`);
}

// Never called: tsc must refuse a number for the text.
export function misuse(): string {
  // @ts-expect-error
  return convertNamed(42);
}
console.log("converted from TypeScript");
