#!/usr/bin/env bash
# Test fixture: installs the build into ROOT/usr as the package lays it out, for the checks of
# the installed files. Usage: install_for_tests.sh BUILD_DIR ROOT
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
cmake --install "$build" --prefix "$root/usr" >/dev/null
