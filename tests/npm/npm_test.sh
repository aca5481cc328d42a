#!/usr/bin/env bash
# The npm package as a project gets it: packed from the web build's npm/
# folder with `npm pack`, installed offline from the tarball into a scratch
# project, then tried in node (MODE node: imported, with the README's
# examples, the shared conversion examples and the engine's differential
# cases; required; its memory over many conversions; the documents' examples), in TypeScript projects
# of each module kind checked by tsc and run (MODE typescript) or in headless
# Chromium, imported and bundled by esbuild, and against the differential
# cases (MODE browser). tsc and esbuild
# come from TOOLS_DIR/node_modules (install_test_tools.sh).
# Usage: npm_test.sh MODE WEB_BUILD_DIR DIFFERENTIAL_CASES_PROGRAM TOOLS_DIR
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 node|typescript|browser WEB_BUILD_DIR CASES_PROGRAM TOOLS_DIR" >&2; exit 2; }
mode=$1 build=$(realpath "$2") cases=$(realpath "$3") tools=$(realpath "$4")/node_modules/.bin
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# npm's cache and settings stay in the scratch folder.
export npm_config_cache=$work/cache npm_config_userconfig=$work/npmrc npm_config_update_notifier=false
export npm_config_audit=false npm_config_fund=false

npm pack --offline --silent --pack-destination "$work" "$build/npm" >/dev/null
tarball=$(ls "$work"/yamikaze-*.tgz)
mkdir "$work/project"
cd "$work/project"
echo '{"name": "scratch", "version": "1.0.0", "private": true, "type": "module"}' >package.json
npm install --offline --silent "$tarball"
for file in index.d.ts index.d.cts; do
  [ -f node_modules/yamikaze/$file ] || { echo "the package has no TypeScript declarations $file" >&2; exit 1; }
done

case $mode in
  node)
    cp "$here/package_test.mjs" .
    node "$cases" >cases.jsonl
    node package_test.mjs cases.jsonl "$here/../data/conversion_examples.txt"
    node package_test.mjs cases.jsonl "$here/../data/conversion_examples.txt" no-buffer
    cp "$here/require_test.cjs" "$here/memory_test.mjs" .
    node require_test.cjs
    node --expose-gc memory_test.mjs
    # The JavaScript of the package's README and of docs/library.md, as it stands.
    /usr/bin/python3 "$here/../library/code_blocks.py" . js "$build/npm/README.md" "$here/../../docs/library.md" >examples.txt
    [ -s examples.txt ] || { echo "the documents have no JavaScript examples" >&2; exit 1; }
    while read -r name; do
      node "$name" || { echo "the documents' example $name failed" >&2; exit 1; }
    done <examples.txt
    echo "the documents' $(wc -l <examples.txt) JavaScript examples run"
    ;;
  typescript)
    for kind in commonjs module; do
      mkdir "ts-$kind"
      cp "$here/typescript/main.ts" "$here/typescript/tsconfig.json" "ts-$kind/"
      echo "{\"type\": \"$kind\"}" >"ts-$kind/package.json"
      "$tools/tsc" -p "ts-$kind" --listFiles >"ts-$kind/files.txt"
      declarations=$([ $kind = module ] && echo index.d.ts || echo index.d.cts)
      grep -q "node_modules/yamikaze/$declarations\$" "ts-$kind/files.txt" \
        || { echo "tsc in a $kind project did not read $declarations" >&2; exit 1; }
      echo -n "a $kind TypeScript project: "
      node "ts-$kind/out/main.js"
    done
    ;;
  browser)
    cp "$here/page.js" "$here/conversions.js" "$here/bundle_entry.js" "$here/differential_page.js" .
    node "$cases" >cases.jsonl
    "$tools/esbuild" bundle_entry.js --bundle --log-level=warning --outfile=bundle.js
    "$tools/esbuild" bundle_entry.js --bundle --log-level=warning --format=esm --outfile=bundle-esm.js
    /usr/bin/python3 "$here/browser_test.py" "$work/project"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
