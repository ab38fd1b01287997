#!/usr/bin/env bash
# Renders the main window (connected to a local vsftpd, with a listing, a
# queue and a download under way), the remote pane (Korean names in UTF-8 and
# CP949, a selection, a search match, its menu) and every dialog to PNG files for review,
# on Qt's offscreen platform: build/screenshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen VELKARO_SCREENSHOT_DIR="$out"
"$dir/tests/test_ui" --gtest_filter='*Render*' --gtest_brief=1
echo "Pictures in $out:"
ls "$out"
