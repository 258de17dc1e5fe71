#!/usr/bin/env bash
# Decoding plus leaf measurement of A4 300 dpi scans in PNG, TIFF (LZW and Group 4) and JPEG,
# side by side with OpenCV's cv2.imread of the same files. python3-opencv is needed here only;
# as root this script installs it. Usage: bench/formatos.sh OUT_DIR (bench/run passes bench/out)
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own Python, the one python3-opencv installs into.
if ! /usr/bin/python3 -c 'import cv2' 2>/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-opencv >/dev/null
  else
    echo "Falta o python3-opencv. Execute como root: apt-get install python3-opencv" >&2
    exit 1
  fi
fi
[ -x build/bench/formatos_cv ] || cmake --build build --target formatos_cv >/dev/null
build/bench/formatos_cv "${1:-bench/out}"
