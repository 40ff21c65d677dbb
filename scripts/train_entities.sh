#!/usr/bin/env bash
# Rebuilds models/entities_gsd.qent from the shared corpora, byte for byte:
# converts the Universal NER training split to simplified characters with
# OpenCC into a temporary folder, then trains the entity layer on it.
#   scripts/train_entities.sh [OUTPUT]      (default models/entities_gsd.qent)
# QUORL_CORPORA points elsewhere than ../shared/corpora, QUORL_BUILD_DIR
# elsewhere than build/.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpora=${QUORL_CORPORA:-$repo/../shared/corpora}
build=${QUORL_BUILD_DIR:-$repo/build}
out=${1:-$repo/models/entities_gsd.qent}

# The options every figure in models/README.md and the report comes from,
# chosen by cross-validation on the training split (train_entities --cv).
# Two members from two seeds, trained side by side on two threads (each on
# one thread, so the bytes do not depend on the thread count).
options=(--epochs 10 --lr 2e-3 --sparse-lr 2e-3 --batch 8 --buckets 32768 --templates 15
         --average --dropout 0.2 --network-emission --ensemble 2 --seed 20260815)

[ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target train_entities -j 8 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
opencc -c t2s.json -i "$corpora/uner_zh_gsd-train.iob2" -o "$tmp/train.iob2"
"$build/tools/train_entities" --train "$tmp/train.iob2" --out "$out" "${options[@]}"
