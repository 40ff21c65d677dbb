#!/bin/bash
# Prints the trainer's arguments for the shipped model's training set and
# shape, chosen by cross-validation (see the parser section of the README),
# so that train_parser.sh and cv_parser.sh train alike.
#
#   bash scripts/parser_training_set.sh CORPORA SIMPLIFIED
#
# CORPORA holds zh_gsdsimp-ud-dev.conllu, SIMPLIFIED the converted zh_pud,
# zh_hk and zh_cfl treebanks.
set -euo pipefail
corpora=$1
simplified=$2
echo --gsd "$corpora/zh_gsdsimp-ud-dev.conllu" --gsd-weight 6 \
  --other "$simplified/zh_pud.conllu" --other "$simplified/zh_hk.conllu" \
  --other "$simplified/zh_cfl.conllu" \
  --network --views gold --iterations 12 --min-weight 1.0 \
  --scorer --scorer-epochs 20 --scorer-layers last-span --scorer-gru 128 --scorer-hidden 0 \
  --scorer-arc 256 --scorer-rel 64
