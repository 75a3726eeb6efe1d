#!/usr/bin/env bash
# The device-sync model test with many seeds and long runs, as part of the bench routine:
#   bench/sync-model.sh [SEEDS] [OPS]    (default 200 seeds of 150 steps)
# Prints the test runner's summary; a failing seed prints its replay line and steps.
set -uo pipefail
seeds=${1:-200}
ops=${2:-150}
echo "sync model: ${seeds} seeds x ${ops} steps"
SYNC_MODEL_SEEDS=$seeds SYNC_MODEL_OPS=$ops npx vitest run ui/service/sync/sync-model.test.ts
