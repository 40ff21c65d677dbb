#!/usr/bin/env bash
# Entity F1 (strict PER/LOC/ORG character spans, overall and per type with
# precision and recall) on a CoNLL-U file with ner= gold, through the
# segmenter's words, for the rules, the lexical network alone and the trained
# layer.
#   scripts/measure_entities.sh [GOLD_FILE [MODEL]]
# Defaults: ../shared/corpora/zh_gsdsimp-ud-dev.conllu, models/entities_gsd.qent.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORL_BUILD_DIR:-$repo/build}
gold=${1:-$repo/../shared/corpora/zh_gsdsimp-ud-dev.conllu}
model=${2:-$repo/models/entities_gsd.qent}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target measure_entities -j 8 >/dev/null
"$build/tools/measure_entities" "$gold" "$model"
