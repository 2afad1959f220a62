#!/usr/bin/env bash
# The main command: installs what is missing, builds the default preset and
# runs the command-line host, which loads the module into the host stand-in.
# Without arguments it runs the tour (examples/tour.vh); any arguments go to
# velk-host as they are (e.g. `scripts/run.sh --describe`).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 8)
cmake --preset default
cmake --build --preset default -j "$jobs"

if [[ $# -eq 0 ]]; then
  set -- examples/tour.vh
fi
exec build/default/bin/velk-host "$@"
