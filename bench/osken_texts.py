#!/usr/bin/python3
"""Makes the bench's texts, the same bytes on every run and machine that has
the same manual pages installed:

  prose   paragraphs of three to eight sentences drawn from the project's
          prose fixture (tests/fixtures/lexical/prose.txt), cut at 。！？;
  mixed   those paragraphs and the lines of the Chinese manual pages that
          are installed (/usr/share/man/zh_CN and zh_TW, their roff sources,
          in path order), alternating, about half of each by bytes.

  /usr/bin/python3 bench/osken_texts.py PROSE_FIXTURE OUT_DIR [SIZE_BYTES]

Writes OUT_DIR/prose.txt and OUT_DIR/mixed.txt in UTF-8, SIZE_BYTES each
(default 1400000, cut at a line end), and prints what went in.
"""
import glob
import gzip
import random
import re
import sys

SENTENCE_END = re.compile(r'(?<=[。！？])')


def sentences(fixture):
    with open(fixture, encoding='utf-8') as f:
        for line in f:
            for s in SENTENCE_END.split(line.strip()):
                if s:
                    yield s


def prose_paragraphs(fixture, seed):
    pool = list(sentences(fixture))
    rng = random.Random(seed)
    while True:
        count = 3 + int(rng.random() * 6)
        yield ''.join(pool[int(rng.random() * len(pool))] for _ in range(count)) + '\n'


def manual_lines():
    paths = sorted(glob.glob('/usr/share/man/zh_CN/*/*.gz') +
                   glob.glob('/usr/share/man/zh_TW/*/*.gz'))
    lines = []
    for path in paths:
        with gzip.open(path, 'rt', encoding='utf-8', errors='replace') as f:
            lines.extend(line if line.endswith('\n') else line + '\n' for line in f)
    return paths, lines


def fill(parts, size):
    out, total = [], 0
    for part in parts:
        data = part.encode('utf-8')
        if total + len(data) > size:
            break
        out.append(data)
        total += len(data)
    return b''.join(out)


def main():
    fixture, out_dir = sys.argv[1], sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 1400000
    prose = fill(prose_paragraphs(fixture, 20260101), size)
    with open(out_dir + '/prose.txt', 'wb') as f:
        f.write(prose)

    paths, manual = manual_lines()
    if not manual:
        sys.exit('osken_texts: no Chinese manual pages under /usr/share/man/zh_CN or zh_TW')

    # About 4 kB of manual page lines, then as many bytes of prose, and again.
    def interleaved():
        paragraphs = prose_paragraphs(fixture, 20260102)
        i = 0
        while True:
            chunk, chunk_bytes = [], 0
            while chunk_bytes < 4000:
                line = manual[i % len(manual)]
                i += 1
                chunk.append(line)
                chunk_bytes += len(line.encode('utf-8'))
            yield from chunk
            while chunk_bytes > 0:
                p = next(paragraphs)
                chunk_bytes -= len(p.encode('utf-8'))
                yield p

    mixed = fill(interleaved(), size)
    with open(out_dir + '/mixed.txt', 'wb') as f:
        f.write(mixed)
    print('prose %d bytes from %s; mixed %d bytes with %d manual pages'
          % (len(prose), fixture, len(mixed), len(paths)))


if __name__ == '__main__':
    main()
