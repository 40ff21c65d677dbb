#!/bin/bash
# Prints the trainer's arguments for the shipped model's training set, chosen
# by cross-validation (see the parser section of the README), so that
# train_parser.sh and cv_parser.sh train alike.
#
#   bash scripts/parser_training_set.sh CORPORA SIMPLIFIED
#
# CORPORA holds zh_gsdsimp-ud-dev.conllu, SIMPLIFIED the converted zh_pud,
# zh_hk and zh_cfl treebanks and uner_train.iob2 (Universal NER's GSD train
# split: gold words, no trees, for self-training).
set -euo pipefail
corpora=$1
simplified=$2
echo --gsd "$corpora/zh_gsdsimp-ud-dev.conllu" --gsd-weight 3 \
  --other "$simplified/zh_pud.conllu" --other "$simplified/zh_hk.conllu" \
  --other "$simplified/zh_cfl.conllu" --self-train "$simplified/uner_train.iob2" \
  --network --views gold --iterations 12 --min-weight 1.0
