// The npm package as a project that bundles it with esbuild imports it.
import { convert } from "yamikaze";
import { convertExamples } from "./conversions.js";

convertExamples(convert);
