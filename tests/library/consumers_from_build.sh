#!/usr/bin/env bash
# The consumers against this build's library, installed as its two Debian
# packages install it (the components library and development) into a
# scratch root.
# Usage: consumers_from_build.sh BUILD PREFIX LIBDIR
set -euo pipefail
build=$1 prefix=$2 libdir=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for component in library development; do
  DESTDIR=$root cmake --install "$build" --component "$component" >/dev/null
done
"$(dirname "$0")/build_consumers.sh" "$root" "$prefix" "$libdir"
