#!/bin/sh
# Installs the locked npm packages into node_modules beside this script, unless
# the copy there was made from this very lock file. Several build directories
# may run the suite at once, so installs take turns on the lock file.
set -eu
cd "$(dirname "$0")"
exec 9<package-lock.json
flock 9
stamp=node_modules/.installed-from-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then
  exit 0
fi
# playwright-core drives the system Chromium: nothing may fetch a browser.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
cp package-lock.json "$stamp"
