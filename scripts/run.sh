#!/usr/bin/env bash
# The main command: installs what is missing, builds the default preset and
# runs the command-line host, which loads the module and describes what it
# registered.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 8)
cmake --preset default
cmake --build --preset default -j "$jobs"

exec build/default/bin/velk-host --describe
