#!/bin/bash
# Prints the trainer's arguments for the shipped model's training set, chosen
# by cross-validation (see the parser section of the README), so that
# train_parser.sh and cv_parser.sh train alike.
#
#   bash scripts/parser_training_set.sh CORPORA SIMPLIFIED
#
# CORPORA holds zh_gsdsimp-ud-dev.conllu, SIMPLIFIED the converted zh_pud,
# zh_hk and zh_cfl files.
set -euo pipefail
corpora=$1
simplified=$2
echo --gsd "$corpora/zh_gsdsimp-ud-dev.conllu" --gsd-weight 3 \
  --other "$simplified/zh_pud.conllu" \
  --tagger-only "$simplified/zh_hk.conllu" --tagger-only "$simplified/zh_cfl.conllu" \
  --views gold --iterations 12
