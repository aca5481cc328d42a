#!/usr/bin/env bash
# Installs the npm packages a test uses as tools (TOOLS_DIR/package.json, at
# the versions of its package-lock.json) from the npm registry into
# DEST_DIR/node_modules, once: again only when the lock file has changed.
# Usage: install_test_tools.sh TOOLS_DIR DEST_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TOOLS_DIR DEST_DIR" >&2; exit 2; }
tools=$(realpath "$1") dest=$2
mkdir -p "$dest"
if cmp -s "$tools/package-lock.json" "$dest/package-lock.json" && [ -d "$dest/node_modules" ]; then
  exit 0
fi
cp "$tools/package.json" "$tools/package-lock.json" "$dest/"
cd "$dest"
export npm_config_update_notifier=false npm_config_audit=false npm_config_fund=false
npm ci --silent || {
  rm -f package-lock.json  # so that the next run tries again
  echo "could not install the tests' tools from the npm registry ($tools/package.json)" >&2
  exit 1
}
