#!/usr/bin/env bash
# Installs what is missing, builds the program as shipped and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target nebulor
exec build/release/nebulor "$@"
