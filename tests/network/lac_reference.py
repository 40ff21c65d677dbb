#!/usr/bin/python3
"""The lexical-analysis network recomputed with NumPy from its description,
checked label for label against quorl_lexical on a file of sentences.

usage: lac_reference.py MODEL_DIR SENTENCES QUORL_LEXICAL
Exit status 0 when every label agrees, 1 otherwise.
"""
import os
import subprocess
import sys

import numpy as np

HIDDEN = 128


def read_varint(data, pos):
    value, shift = 0, 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def read_tensor(path, shape):
    """One float32 tensor: versions, LoD levels, a TensorDesc message, the data."""
    with open(path, 'rb') as f:
        data = f.read()
    assert int.from_bytes(data[0:4], 'little') == 0, path
    assert int.from_bytes(data[4:12], 'little') == 0, path
    assert int.from_bytes(data[12:16], 'little') == 0, path
    size = int.from_bytes(data[16:20], 'little', signed=True)
    desc = data[20:20 + size]
    pos, dtype, dims = 0, None, []
    while pos < len(desc):
        key, pos = read_varint(desc, pos)
        if key == 0x08:
            dtype, pos = read_varint(desc, pos)
        elif key == 0x10:
            dim, pos = read_varint(desc, pos)
            dims.append(dim)
        else:
            raise ValueError('%s: unexpected field %d' % (path, key))
    assert dtype == 5 and dims == list(shape), (path, dtype, dims)
    values = np.frombuffer(data[20 + size:], dtype='<f4')
    assert values.size == np.prod(shape), path
    assert np.all(np.isfinite(values)), path
    return values.reshape(shape).astype(np.float32)


# Characters absent from training, read as the ones they stand for.
PUNCTUATION = {
    '\u3000': ' ', '。': '.', '、': ',', '“': '"', '”': '"', '「': '"', '」': '"',
    '『': '"', '』': '"', '‘': "'", '’': "'", '【': '[', '】': ']', '〖': '[', '〗': ']',
    '〈': '<', '〉': '>', '〔': '(', '〕': ')', '﹙': '(', '﹚': ')', '—': '-', '‐': '-',
    '∶': ':', '﹕': ':', '…': '.', '﹒': '.', '﹐': ',', '﹑': ',', '﹔': ';', '﹖': '?',
    '﹗': '!',
}


def normalise(ch):
    code = ord(ch)
    if 0xFF01 <= code <= 0xFF5E:
        ch = chr(code - 0xFEE0)
    if 'A' <= ch <= 'Z':
        return ch.lower()
    return PUNCTUATION.get(ch, ch)


def load_model(model_dir):
    ids = {}
    unknown = None
    with open(os.path.join(model_dir, 'word.dic'), encoding='utf-8') as f:
        for line in f:
            number, entry = line.rstrip('\n').split('\t')
            if entry == 'OOV':
                unknown = int(number)
            elif len(entry) == 1:
                ids[entry] = int(number)
    labels = {}
    with open(os.path.join(model_dir, 'tag.dic'), encoding='utf-8') as f:
        for line in f:
            number, name = line.rstrip('\n').split('\t')
            labels[int(number)] = name
    params = os.path.join(model_dir, 'model_baseline')

    def t(name, shape):
        return read_tensor(os.path.join(params, name), shape)

    model = {'ids': ids, 'unknown': unknown, 'labels': [labels[i] for i in range(len(labels))],
             'emb': t('word_emb', (20941, 128))}
    for i in range(4):
        width = 128 if i < 2 else 256
        model['fc%d' % i] = (t('fc_%d.w_0' % i, (width, 384)), t('fc_%d.b_0' % i, (384,)))
        model['gru%d' % i] = (t('gru_%d.w_0' % i, (128, 384)), t('gru_%d.b_0' % i, (1, 384)))
    model['emission'] = (t('fc_4.w_0', (256, 57)), t('fc_4.b_0', (57,)))
    model['crf'] = t('crfw', (59, 57))
    return model


def sigmoid(x):
    return np.float32(1) / (np.float32(1) + np.exp(-np.clip(x, -40, 13)))


def tanh(a):
    return np.float32(2) / (np.float32(1) + np.exp(np.minimum(-2 * a, 40))) - np.float32(1)


def gru(inputs, weight, bias, reverse):
    """inputs: the fc output (n × 3H). The weight is an H×2H block of update and
    reset columns, then an H×H block of candidate columns."""
    h_size = HIDDEN
    flat = weight.reshape(-1)
    w_gates = flat[:2 * h_size * h_size].reshape(h_size, 2 * h_size)
    w_cand = flat[2 * h_size * h_size:].reshape(h_size, h_size)
    x = inputs + bias.reshape(-1)
    n = x.shape[0]
    out = np.zeros((n, h_size), dtype=np.float32)
    h = np.zeros(h_size, dtype=np.float32)
    for pos in (range(n - 1, -1, -1) if reverse else range(n)):
        gates = h @ w_gates
        u = sigmoid(x[pos, :h_size] + gates[:h_size])
        r = sigmoid(x[pos, h_size:2 * h_size] + gates[h_size:])
        c = tanh(x[pos, 2 * h_size:] + (r * h) @ w_cand)
        h = h - u * h + u * c
        out[pos] = h
    return out


def bigru(features, model, layer):
    w_fwd, b_fwd = model['fc%d' % (2 * layer)]
    w_rev, b_rev = model['fc%d' % (2 * layer + 1)]
    forward = gru(features @ w_fwd + b_fwd, *model['gru%d' % (2 * layer)], reverse=False)
    backward = gru(features @ w_rev + b_rev, *model['gru%d' % (2 * layer + 1)], reverse=True)
    return np.concatenate([forward, backward], axis=1)


def viterbi(emission, crf):
    start, end, trans = crf[0], crf[1], crf[2:]
    score = start + emission[0]
    back = []
    for row in emission[1:]:
        candidates = score[:, None] + trans  # [previous, next]
        best = np.argmax(candidates, axis=0)  # the first maximum: the lowest label
        back.append(best)
        score = candidates[best, np.arange(len(best))] + row
    label = int(np.argmax(score + end))
    path = [label]
    for best in reversed(back):
        label = int(best[label])
        path.append(label)
    return path[::-1]


def labels_of(sentence, model):
    if not sentence:
        return []
    ids = [model['ids'].get(normalise(ch), model['unknown']) for ch in sentence]
    features = model['emb'][ids]
    for layer in range(2):
        features = bigru(features, model, layer)
    w, b = model['emission']
    return [model['labels'][i] for i in viterbi(features @ w + b, model['crf'])]


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    model_dir, sentences_path, tool = sys.argv[1:]
    model = load_model(model_dir)
    with open(sentences_path, encoding='utf-8') as f:
        sentences = f.read().split('\n')
    if sentences and sentences[-1] == '':
        sentences.pop()
    env = dict(os.environ, QUORL_DATA_DIR=os.path.dirname(os.path.abspath(model_dir)))
    with open(sentences_path, 'rb') as f:
        run = subprocess.run([tool], stdin=f, stdout=subprocess.PIPE, env=env, check=True)
    tool_lines = run.stdout.decode('utf-8').split('\n')
    if tool_lines and tool_lines[-1] == '':
        tool_lines.pop()
    if len(tool_lines) != len(sentences):
        print('quorl_lexical gave %d lines for %d sentences' % (len(tool_lines), len(sentences)))
        return 1
    wrong = 0
    labels = 0
    for sentence, line in zip(sentences, tool_lines):
        want = labels_of(sentence, model)
        got = line.split(' ') if line else []
        labels += len(want)
        if got != want:
            wrong += 1
            diff = [i for i in range(max(len(got), len(want)))
                    if i >= len(got) or i >= len(want) or got[i] != want[i]]
            print('disagree at characters %s of: %s' % (diff[:10], sentence))
            print('  numpy:         %s' % ' '.join(want))
            print('  quorl_lexical: %s' % line)
    print('%d sentences, %d labels: %d sentences disagree' % (len(sentences), labels, wrong))
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main())
