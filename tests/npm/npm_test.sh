#!/usr/bin/env bash
# The npm package as a project gets it: packed from the web build's npm/
# folder with `npm pack`, installed offline from the tarball into a scratch
# project, then tried in node (MODE node: the README's examples, the shared
# conversion examples and the engine's differential cases) or in headless
# Chromium (MODE browser).
# Usage: npm_test.sh MODE WEB_BUILD_DIR DIFFERENTIAL_CASES_PROGRAM
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 node|browser WEB_BUILD_DIR CASES_PROGRAM" >&2; exit 2; }
mode=$1 build=$(realpath "$2") cases=$(realpath "$3")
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
[ -f node_modules/yamikaze/index.d.ts ] || { echo "the package has no TypeScript declarations" >&2; exit 1; }

case $mode in
  node)
    cp "$here/package_test.mjs" .
    node "$cases" >cases.jsonl
    node package_test.mjs cases.jsonl "$here/../data/conversion_examples.txt"
    ;;
  browser)
    cp "$here/page.html" "$here/page.js" .
    /usr/bin/python3 "$here/browser_test.py" "$work/project"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
