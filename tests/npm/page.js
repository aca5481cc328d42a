// The npm package imported as a browser imports it, from the project's
// node_modules, without a bundler.
import { convert } from "./node_modules/yamikaze/index.js";
import { convertExamples } from "./conversions.js";

convertExamples(convert);
