#!/usr/bin/python3
"""Writes prose-like Chinese text that hardly repeats, for benchmarks.

A character model of order three (each character drawn given the two
before it) is learned from the given texts, and lines are drawn from it
until the size is reached: the local statistics of real prose (words,
punctuation, sentence lengths), but sentences that are almost never the
same twice, so that nothing a pass remembers of a sentence is met again.
The same seed gives the same text.

  novel_text.py MEGABYTES OUT SOURCE... [--encoding gbk|utf-8] [--seed N]
"""
import argparse
import bisect
import collections
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("megabytes", type=float)
    parser.add_argument("out")
    parser.add_argument("sources", nargs="+", help="UTF-8 texts to learn from")
    parser.add_argument("--encoding", default="gbk")
    parser.add_argument("--seed", type=int, default=20261229)
    args = parser.parse_args()

    follow = collections.defaultdict(collections.Counter)
    starts = collections.Counter()
    for path in args.sources:
        with open(path, encoding="utf-8") as source:
            for line in source:
                line = line.strip()
                if len(line) < 3:
                    continue
                try:
                    line.encode(args.encoding)
                except UnicodeEncodeError:
                    continue
                starts[line[:2]] += 1
                text = line + "\n"
                for i in range(2, len(text)):
                    follow[text[i - 2:i]][text[i]] += 1
    # Cumulative weights, in a fixed order, for reproducible draws.
    table = {}
    for context in sorted(follow):
        chars = sorted(follow[context])
        total, weights = 0, []
        for c in chars:
            total += follow[context][c]
            weights.append(total)
        table[context] = (chars, weights, total)
    start_list = sorted(starts)

    rng = random.Random(args.seed)
    target = int(args.megabytes * 1024 * 1024)
    size = 0
    with open(args.out, "wb") as out:
        while size < target:
            line = rng.choice(start_list)
            while len(line) < 400:
                entry = table.get(line[-2:])
                if entry is None:
                    break
                chars, weights, total = entry
                c = chars[bisect.bisect_right(weights, rng.randrange(total))]
                if c == "\n":
                    break
                line += c
            data = (line + "\n").encode(args.encoding)
            out.write(data)
            size += len(data)


if __name__ == "__main__":
    main()
