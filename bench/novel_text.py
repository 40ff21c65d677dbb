#!/usr/bin/python3
"""Writes prose-like Chinese text that hardly repeats, for benchmarks.

Words are drawn from jieba's dictionary by frequency (so common words are
common and the vocabulary is wide), in sentences of 6 to 30 words with
commas, ended by 。！？, in paragraphs of 2 to 6 sentences. The same seed
gives the same text.

  novel_text.py DICT_TXT MEGABYTES OUT [--encoding gbk|utf-8] [--seed N]
"""
import argparse
import bisect
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dictionary")
    parser.add_argument("megabytes", type=float)
    parser.add_argument("out")
    parser.add_argument("--encoding", default="gbk")
    parser.add_argument("--seed", type=int, default=20261229)
    args = parser.parse_args()

    words, cumulative, total = [], [], 0
    with open(args.dictionary, encoding="utf-8") as dictionary:
        for line in dictionary:
            parts = line.split()
            if len(parts) < 2 or not parts[1].isdigit() or int(parts[1]) == 0:
                continue
            try:
                parts[0].encode(args.encoding)
            except UnicodeEncodeError:
                continue
            total += int(parts[1])
            words.append(parts[0])
            cumulative.append(total)

    rng = random.Random(args.seed)
    target = int(args.megabytes * 1024 * 1024)
    size = 0
    with open(args.out, "wb") as out:
        while size < target:
            sentences = []
            for _ in range(rng.randint(2, 6)):
                pieces = []
                for i in range(rng.randint(6, 30)):
                    pieces.append(words[bisect.bisect_left(cumulative, rng.randrange(total))])
                    if i > 3 and rng.random() < 0.12:
                        pieces.append("，")
                sentences.append("".join(pieces) + rng.choice("。。。。！？"))
            data = ("".join(sentences) + "\n").encode(args.encoding)
            out.write(data)
            size += len(data)


if __name__ == "__main__":
    main()
