// Times @node-rs/jieba (a Rust port of jieba, from npm) on the same files as
// osken_throughput, for bench/osken_vs_peers.sh: its cut and its tag, Markov
// model on, each over each whole file (decoded once, not timed), best of N.
//
//   NODE_PATH=DIR/node_modules node bench/osken_node_jieba.js DICT REPEAT FILE...
//
// DICT is the dict.txt all sides use. Prints "load_ms MS", then per file
// "file PATH cut_mb_per_s R tag_mb_per_s R" (megabytes of the file as
// stored, per second).
'use strict';
const fs = require('fs');
const { Jieba } = require('@node-rs/jieba');

const [dictPath, repeatText, ...files] = process.argv.slice(2);
const repeat = Math.max(1, parseInt(repeatText, 10) || 1);

const loadStart = process.hrtime.bigint();
const jieba = Jieba.withDict(fs.readFileSync(dictPath));
console.log(`load_ms ${(Number(process.hrtime.bigint() - loadStart) / 1e6).toFixed(1)}`);

function best(run) {
  let seconds = Infinity;
  for (let i = 0; i < repeat; ++i) {
    const start = process.hrtime.bigint();
    run();
    seconds = Math.min(seconds, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return seconds;
}

for (const path of files) {
  const bytes = fs.readFileSync(path);
  const text = bytes.toString('utf8');
  let words = 0;
  const cut = best(() => { words = jieba.cut(text, true).length; });
  const tag = best(() => { words = jieba.tag(text, true).length; });
  const mb = bytes.length / 1e6;
  console.log(`file ${path} cut_mb_per_s ${(mb / cut).toFixed(3)} tag_mb_per_s ${(mb / tag).toFixed(3)} words ${words}`);
}
