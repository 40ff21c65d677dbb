#!/usr/bin/python3
"""What jieba.posseg.cut (Debian's python3-jieba, Markov model on) makes of a
text file, as byte ranges of the file, for comparing our segmenter with it.

  /usr/bin/python3 scripts/jieba_reference.py [--encoding gbk|utf-8]
      [--data DIR] [--format spans|words] FILE

--encoding  the file's encoding (default utf-8)
--data      use DIR's dict.txt and posseg/*.py tables instead of jieba's own
            (DIR laid out as jieba ships them, e.g. a test fixture folder)
--format    spans (default): one line per word that is not whitespace,
            "BEGIN LENGTH TAG", byte offsets into the file;
            words: per input line, its words as "word/tag" separated by spaces

Exit status 2 when jieba cannot be imported or the file cannot be decoded.
"""
import argparse
import logging
import os
import re
import sys

WHITESPACE = re.compile(r'\s+')


def load_table(path):
    namespace = {}
    with open(path, encoding='utf-8') as f:
        exec(compile(f.read(), path, 'exec'), namespace)
    return namespace['P']


def make_tagger(data_dir):
    import jieba
    import jieba.posseg as posseg
    jieba.setLogLevel(logging.WARNING)
    if data_dir is None:
        return posseg.dt
    tokenizer = jieba.Tokenizer(os.path.join(data_dir, 'dict.txt'))
    tagger = posseg.POSTokenizer(tokenizer)
    # posseg's Viterbi reads these module globals on every call.
    posseg.char_state_tab_P = load_table(os.path.join(data_dir, 'posseg', 'char_state_tab.py'))
    posseg.start_P = load_table(os.path.join(data_dir, 'posseg', 'prob_start.py'))
    posseg.trans_P = load_table(os.path.join(data_dir, 'posseg', 'prob_trans.py'))
    posseg.emit_P = load_table(os.path.join(data_dir, 'posseg', 'prob_emit.py'))
    return tagger


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--encoding', default='utf-8', choices=['gbk', 'utf-8'])
    parser.add_argument('--data')
    parser.add_argument('--format', default='spans', choices=['spans', 'words'])
    parser.add_argument('file')
    args = parser.parse_args()
    try:
        tagger = make_tagger(args.data)
    except ImportError as e:
        print('jieba_reference: cannot import jieba: %s' % e, file=sys.stderr)
        return 2
    with open(args.file, 'rb') as f:
        data = f.read()
    try:
        text = data.decode(args.encoding)
    except UnicodeDecodeError as e:
        print('jieba_reference: %s is not valid %s: %s' % (args.file, args.encoding, e),
              file=sys.stderr)
        return 2
    out = []
    offset = 0
    for line in text.splitlines(keepends=True):
        words = []
        for pair in tagger.cut(line):
            size = len(pair.word.encode(args.encoding))
            if not WHITESPACE.fullmatch(pair.word):
                if args.format == 'spans':
                    out.append('%d %d %s\n' % (offset, size, pair.flag))
                else:
                    words.append('%s/%s' % (pair.word, pair.flag))
            offset += size
        if args.format == 'words':
            out.append(' '.join(words) + '\n')
    if offset != len(data):
        print('jieba_reference: words of %s do not re-encode to its bytes' % args.file,
              file=sys.stderr)
        return 2
    sys.stdout.write(''.join(out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
