#!/usr/bin/python3
"""The entity layer's scoring recomputed with NumPy from models/README.md,
over the lexical network recomputed by tests/network/lac_reference.py, checked
tag for tag against quorl_entities on a file of sentences.

usage: entity_reference.py NETWORK_DIR MODEL SENTENCES QUORL_ENTITIES
quorl_entities --dump gives the segmenter's words and the feature rows; all
the arithmetic is done here. Exit status 0 when every word's tag agrees.
"""
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'network'))
import lac_reference  # noqa: E402

TAGS = 13
TYPES = ['PER', 'LOC', 'ORG']
NEVER = -1e30


def read_model(path):
    """The members of the file and, as decoding reads them, their CRF weights averaged."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:4] == b'QENT', path
    version, count = np.frombuffer(data[4:12], '<u4')
    assert (version, count) == (1, 11) or (version == 2 and count % 10 == 1 and 1 <= count // 10 <= 4), path
    members = int(count // 10)
    header = 12 + 8 * int(count)
    sizes = np.frombuffer(data[12:header], '<u8')
    buckets, templates = np.frombuffer(data[header:header + 8], '<u4')
    shapes = [(256, 768), (768,), (128, 384), (128, 384), (256, TAGS), (TAGS,),
              (int(buckets), TAGS), (TAGS, TAGS), (TAGS,), (TAGS,)]
    names = ['proj_w', 'proj_b', 'gru_f', 'gru_r', 'emis_w', 'emis_b', 'table', 'trans',
             'start', 'end']
    model = {'templates': int(templates), 'members': []}
    at = header + 8
    for k in range(members):
        member = {}
        for i, (name, shape) in enumerate(zip(names, shapes)):
            n = int(np.prod(shape))
            assert sizes[1 + 10 * k + i] == n * 4, name
            member[name] = np.frombuffer(data[at:at + n * 4], '<f4').reshape(shape)
            at += n * 4
        model['members'].append(member)
    assert at == len(data), path
    share = np.float32(1.0 / members)
    for name in ['trans', 'start', 'end']:
        total = np.zeros_like(model['members'][0][name])
        for member in model['members']:
            total = total + share * member[name]
        model[name] = total
    return model


def part(tag):
    return None if tag == 0 else 'BIES'[(tag - 1) % 4]


def type_of(tag):
    return (tag - 1) // 4


def may_start(tag):
    return tag == 0 or part(tag) in 'BS'


def may_end(tag):
    return tag == 0 or part(tag) in 'ES'


def may_follow(prev, nxt):
    if prev != 0 and part(prev) in 'BI':
        return nxt != 0 and type_of(nxt) == type_of(prev) and part(nxt) in 'IE'
    return may_start(nxt)


def masks_of(n, words):
    in_word, starts, ends = [False] * n, [False] * n, [False] * n
    for b, e in words:
        for t in range(b, e):
            in_word[t] = True
        starts[b] = True
        ends[e - 1] = True
    masks = []
    for t in range(n):
        allowed = {0}
        for k in range(3):
            allowed.add(1 + 4 * k + 1)  # I
            if in_word[t] and starts[t]:
                allowed.add(1 + 4 * k)  # B
            if in_word[t] and ends[t]:
                allowed.add(1 + 4 * k + 2)  # E
            if in_word[t] and starts[t] and ends[t]:
                allowed.add(1 + 4 * k + 3)  # S
        masks.append(allowed)
    return masks


def viterbi(scores, model, masks):
    n = scores.shape[0]
    trans = np.array([[model['trans'][a, b] if may_follow(a, b) else NEVER for b in range(TAGS)]
                      for a in range(TAGS)], dtype=np.float64)
    alpha = np.array([model['start'][j] + scores[0, j] if may_start(j) and j in masks[0] else NEVER
                      for j in range(TAGS)])
    back = []
    for t in range(1, n):
        cand = alpha[:, None] + trans
        best = np.argmax(cand, axis=0)
        back.append(best)
        alpha = np.array([cand[best[j], j] + scores[t, j] if j in masks[t] else NEVER
                          for j in range(TAGS)])
    final = np.array([alpha[j] + model['end'][j] if may_end(j) else 2 * NEVER for j in range(TAGS)])
    tag = int(np.argmax(final))
    path = [tag]
    for best in reversed(back):
        tag = int(best[tag])
        path.append(tag)
    return path[::-1]


def spans_of(tags):
    spans, open_at = [], None
    for t, tag in enumerate(tags):
        if tag == 0:
            open_at = None
        elif part(tag) == 'S':
            spans.append((t, t + 1, TYPES[type_of(tag)]))
            open_at = None
        elif part(tag) == 'B':
            open_at = t
        elif part(tag) == 'E' and open_at is not None and type_of(tags[open_at]) == type_of(tag):
            spans.append((open_at, t + 1, TYPES[type_of(tag)]))
            open_at = None
    return spans


def network_times(labels):
    """The network's TIME words, as jieba's paddle mode cuts words."""
    spans, start, tag = [], None, None
    for t, label in enumerate(labels):
        begins = t == 0 or label.endswith('-B') or (label == 'O' and labels[t - 1] != 'O')
        if begins:
            if start is not None and tag == 'TIME':
                spans.append((start, t, 'TIME'))
            start, tag = t, label.split('-')[0]
    if start is not None and tag == 'TIME':
        spans.append((start, len(labels), 'TIME'))
    return spans


def word_tags(spans, words):
    tags = ['O'] * len(words)
    for b, e, kind in spans:
        inside = [w for w, (wb, we) in enumerate(words) if wb >= b and we <= e]
        if not inside or any(tags[w] != 'O' for w in inside):
            continue
        if len(inside) == 1:
            tags[inside[0]] = 'S-' + kind
        else:
            tags[inside[0]] = 'B-' + kind
            for w in inside[1:-1]:
                tags[w] = 'I-' + kind
            tags[inside[-1]] = 'E-' + kind
    return tags


def tag_sentence(sentence, words, rows, net, model):
    n = len(sentence)
    ids = [net['ids'].get(lac_reference.normalise(ch), net['unknown']) for ch in sentence]
    first = lac_reference.bigru(net['emb'][ids], net, 0)
    second = lac_reference.bigru(first, net, 1)
    w, b = net['emission']
    labels = [net['labels'][i] for i in lac_reference.viterbi(second @ w + b, net['crf'])]
    rows = np.array(rows, dtype=np.int64).reshape(n, model['templates'])
    zero = np.zeros((1, 384), dtype=np.float32)
    share = np.float32(1.0 / len(model['members']))
    scores = np.zeros((n, TAGS), dtype=np.float32)
    for member in model['members']:
        proj = first @ member['proj_w'] + member['proj_b']
        forward = lac_reference.gru(proj[:, :384], member['gru_f'], zero, reverse=False)
        backward = lac_reference.gru(proj[:, 384:], member['gru_r'], zero, reverse=True)
        states = np.concatenate([forward, backward], axis=1)
        own = states @ member['emis_w'] + member['emis_b'] + member['table'][rows].sum(axis=1)
        scores = scores + share * own
    spans = spans_of(viterbi(scores.astype(np.float64), model, masks_of(n, words)))
    trained = list(spans)
    for b, e, kind in network_times(labels):
        if not any(b < te and tb < e for tb, te, _ in trained):
            spans.append((b, e, kind))
    return word_tags(spans, words)


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    network_dir, model_path, sentences_path, tool = sys.argv[1:]
    net = lac_reference.load_model(network_dir)
    model = read_model(model_path)
    with open(sentences_path, encoding='utf-8') as f:
        sentences = [s for s in f.read().split('\n') if s]
    env = dict(os.environ, QUORL_DATA_DIR=os.path.dirname(os.path.abspath(network_dir)))
    run = subprocess.run([tool, '--dump', model_path], input='\n'.join(sentences).encode() + b'\n',
                         stdout=subprocess.PIPE, env=env, check=True)
    lines = run.stdout.decode('utf-8').split('\n')
    wrong = tags_total = entities = 0
    for i, sentence in enumerate(sentences):
        words_line, rows_line, tagged = lines[3 * i:3 * i + 3]
        words = [tuple(int(x) for x in item.split(',')) for item in words_line.split()[1:]]
        rows = [int(x) for x in rows_line.split()[1:]]
        got = [item.rsplit('/', 1)[1] for item in tagged.split(' ')] if tagged else []
        want = tag_sentence(sentence, words, rows, net, model)
        tags_total += len(want)
        entities += sum(1 for t in want if t[0] in 'BS')
        if got != want:
            wrong += 1
            print('disagree on: %s\n  numpy:          %s\n  quorl_entities: %s' %
                  (sentence, ' '.join(want), tagged))
    print('%d sentences, %d word tags (%d entities): %d sentences disagree' %
          (len(sentences), tags_total, entities, wrong))
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main())
