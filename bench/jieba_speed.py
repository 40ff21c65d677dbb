#!/usr/bin/python3
"""Times Debian's jieba on the same files as osken_throughput, for
bench/osken_vs_jieba.sh and bench/osken_vs_peers.sh: jieba.initialize(),
then jieba.cut and jieba.posseg.cut over each whole file (decoded once, not
timed), the best of --repeat runs (default 1).

  /usr/bin/python3 bench/jieba_speed.py [--encoding gbk|utf-8] [--repeat N] FILE...

Prints "initialize_ms MS", then per file "file PATH cut_mb_per_s R
posseg_mb_per_s R" (megabytes of the file as stored, per second).
"""
import argparse
import logging
import time

import jieba
import jieba.posseg


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--encoding', default='gbk')
    parser.add_argument('--repeat', type=int, default=1)
    parser.add_argument('files', nargs='*')
    args = parser.parse_args()
    jieba.setLogLevel(logging.WARNING)
    start = time.perf_counter()
    jieba.initialize()
    print('initialize_ms %.1f' % (1000 * (time.perf_counter() - start)), flush=True)
    for path in args.files:
        with open(path, 'rb') as f:
            data = f.read()
        text = data.decode(args.encoding)
        cut = posseg = float('inf')
        for _ in range(max(1, args.repeat)):
            start = time.perf_counter()
            for _ in jieba.cut(text):
                pass
            cut = min(cut, time.perf_counter() - start)
            start = time.perf_counter()
            for _ in jieba.posseg.cut(text):
                pass
            posseg = min(posseg, time.perf_counter() - start)
        print('file %s cut_mb_per_s %.3f posseg_mb_per_s %.3f'
              % (path, len(data) / 1e6 / cut, len(data) / 1e6 / posseg), flush=True)


if __name__ == '__main__':
    main()
