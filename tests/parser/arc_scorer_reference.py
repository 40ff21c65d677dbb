#!/usr/bin/python3
"""The graph parser's scorer and decoding recomputed with NumPy from
models/README.md (the arc scorer, section 10), checked against
quorl_parser_arcs on a file of sentences.

usage: arc_scorer_reference.py MODEL SENTENCES QUORL_PARSER_ARCS DATA_DIR

The tool gives what the C++ read (the network's states per character, the
words' character bounds, the embedding rows, the transition parser's heads
when the model adds a bonus to them) and what it decided (the arc scores as
decoding read them, the heads, the labels). Everything from the model's
bytes on is done here, in float64: the GRUs, the layers, the biaffine
scores, their normalisation, an Eisner decoder of its own and the labels.
Exit status 0 when the scores agree within TOLERANCE and the heads and
labels are the same, ties aside (those are reported, not failed).
"""
import subprocess
import sys

import numpy as np

TOLERANCE = 1e-3   # |C++ - NumPy| <= TOLERANCE * max(1, |NumPy|): float32 kernels
TIE = 1e-4         # tree or label scores this close are a tie
STATE = 256        # floats of one network layer per character
BUCKETS = 17


def read_model(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'QRLPARSE':
        raise SystemExit('%s: not a parser model' % path)
    version, count = np.frombuffer(data, '<u4', 2, 8)
    if version != 2 or count != 10:
        raise SystemExit('%s: format %d with %d sections, not 2 with 10' % (path, version, count))
    sections = {}
    for k in range(10):
        entry = 16 + 24 * k
        sid = int(np.frombuffer(data, '<u4', 1, entry)[0])
        offset, size = (int(x) for x in np.frombuffer(data, '<u8', 2, entry + 8))
        sections[sid] = data[offset:offset + size]
    labels = sections[2].split(b'\0')[:-1]
    labels = [name.decode('utf-8') for name in labels]
    scorer = sections[10]
    if not scorer:
        raise SystemExit('%s: no arc scorer' % path)
    words = np.frombuffer(scorer, '<u4', 10, 0)
    layers, b, e, s, g, h, a, r, count = (int(x) for x in words[:9])
    bonus = float(np.frombuffer(scorer, '<f4', 1, 36)[0])
    if count != len(labels):
        raise SystemExit('%s: the scorer has %d labels, the parser %d' % (path, count, len(labels)))
    slots = list(scorer[40:40 + s])
    at = 40 + (s + 3) // 4 * 4
    dense = STATE * (bin(layers & 3).count('1')) * (1 if layers & 4 else 2)
    i = dense + s * e
    w = 2 * g if g else i
    q = h if h else w
    k = (count + 15) // 16 * 16
    shapes = [('emb', (b, e)), ('w_gru', (i, 6 * g)), ('b_gru', (6 * g,)),
              ('gru_f', (3 * g * g,)), ('gru_r', (3 * g * g,)),
              ('w_h', (w, h)), ('b_h', (h,)),
              ('w_ad', (q, a)), ('b_ad', (a,)), ('w_ah', (q, a)), ('b_ah', (a,)),
              ('w_rd', (q, r)), ('b_rd', (r,)), ('w_rh', (q, r)), ('b_rh', (r,)),
              ('u', (a, a)), ('v', (a,)), ('dist', (BUCKETS,)), ('root_arc', (a,)),
              ('root_rel', (r,)), ('w_label', (3 * r, k)), ('b_label', (k,))]
    m = {'layers': layers, 'slots': slots, 'e': e, 'g': g, 'h': h, 'dense': dense,
         'bonus': bonus, 'labels': labels, 'root': labels.index('root')}
    expected = at + 4 * sum(int(np.prod(shape)) for _, shape in shapes)
    if expected != len(scorer):
        raise SystemExit('%s: the scorer section holds %d bytes, its shape needs %d' %
                         (path, len(scorer), expected))
    for name, shape in shapes:
        n = int(np.prod(shape))
        m[name] = np.frombuffer(scorer, '<f4', n, at).astype(np.float64).reshape(shape)
        at += 4 * n
    for name in ('gru_f', 'gru_r'):
        m[name + '_zr'] = m[name][:2 * g * g].reshape(g, 2 * g)
        m[name + '_c'] = m[name][2 * g * g:].reshape(g, g)
    return m


def leaky(x):
    return np.where(x > 0, x, 0.1 * x)


def sigmoid(x):
    """The lexical network's cell function: its input clipped to [-40, 13]."""
    return 1.0 / (1.0 + np.exp(-np.clip(x, -40.0, 13.0)))


def tanh(x):
    return 2.0 / (1.0 + np.exp(np.minimum(-2.0 * x, 40.0))) - 1.0


def bucket(head, dep):
    if head < 0:
        return BUCKETS - 1
    d = abs(head - dep)
    b = d if d <= 4 else 5 if d <= 6 else 6 if d <= 10 else 7
    return (8 if head > dep else 0) + b


def input_rows(m, begins, layer_states, rows):
    n = len(begins) - 1
    x = np.zeros((n, m['dense'] + len(m['slots']) * m['e']))
    half = STATE // 2
    for wd in range(n):
        first, last = begins[wd], begins[wd + 1] - 1
        at = 0
        for states in layer_states:  # the last layer, then the first
            if m['layers'] & 4:
                x[wd, at:at + half] = states[last, :half]
                x[wd, at + half:at + STATE] = states[first, half:]
                at += STATE
            else:
                x[wd, at:at + STATE] = states[first]
                x[wd, at + STATE:at + 2 * STATE] = states[last]
                at += 2 * STATE
        for s in range(len(m['slots'])):
            x[wd, at:at + m['e']] = m['emb'][rows[wd * len(m['slots']) + s]]
            at += m['e']
    return x


def gru(m, x):
    g = m['g']
    p = x @ m['w_gru'] + m['b_gru']
    out = np.zeros((len(x), 2 * g))
    for direction, name in enumerate(('gru_f', 'gru_r')):
        zr, uc = m[name + '_zr'], m[name + '_c']
        state = np.zeros(g)
        order = range(len(x)) if direction == 0 else range(len(x) - 1, -1, -1)
        for t in order:
            pt = p[t, 3 * g * direction:3 * g * (direction + 1)]
            gates = sigmoid(pt[:2 * g] + state @ zr)
            z, reset = gates[:g], gates[g:]
            c = tanh(pt[2 * g:] + (reset * state) @ uc)
            state = state - z * state + z * c
            out[t, g * direction:g * (direction + 1)] = state
    return out


def score(m, x):
    """Raw arc scores [dependent][head] (root last), and the label rows."""
    base = gru(m, x) if m['g'] else x
    rep = leaky(base @ m['w_h'] + m['b_h']) if m['h'] else base
    dep, head = leaky(rep @ m['w_ad'] + m['b_ad']), leaky(rep @ m['w_ah'] + m['b_ah'])
    rel_dep, rel_head = leaky(rep @ m['w_rd'] + m['b_rd']), leaky(rep @ m['w_rh'] + m['b_rh'])
    n = len(x)
    heads = np.vstack([head, m['root_arc']])
    s = (dep @ m['u']) @ heads.T + heads @ m['v']
    for d in range(n):
        for h in range(n + 1):
            s[d, h] = -np.inf if h == d else s[d, h] + m['dist'][bucket(h if h < n else -1, d)]
    return s, rel_dep, np.vstack([rel_head, m['root_rel']])


def normalise(s):
    out = np.full_like(s, -np.inf)
    for d in range(len(s)):
        row = np.delete(s[d], d)
        top = row.max()
        log_sum = top + np.log(np.exp(row - top).sum())
        out[d] = s[d] - log_sum
        out[d, d] = -np.inf
    return out


def eisner(s):
    """The best projective tree with one word on the root: heads, -1 the root."""
    n = len(s)
    arc = s[:, :n].T  # arc[h][d]
    neg = -np.inf
    cr, cl = np.full((n, n), neg), np.full((n, n), neg)  # complete, headed left end / right end
    ir, il = np.full((n, n), neg), np.full((n, n), neg)  # incomplete: i -> j / j -> i
    kcr, kcl, kir, kil = (np.zeros((n, n), int) for _ in range(4))
    for i in range(n):
        cr[i, i] = cl[i, i] = 0.0
    for k in range(1, n):
        for i in range(n - k):
            j = i + k
            join = cr[i, i:j] + cl[i + 1:j + 1, j]
            r = int(np.argmax(join))
            il[i, j], kil[i, j] = join[r] + arc[j, i], i + r
            ir[i, j], kir[i, j] = join[r] + arc[i, j], i + r
            left = cl[i, i:j] + il[i:j, j]
            r = int(np.argmax(left))
            cl[i, j], kcl[i, j] = left[r], i + r
            right = ir[i, i + 1:j + 1] + cr[i + 1:j + 1, j]
            r = int(np.argmax(right))
            cr[i, j], kcr[i, j] = right[r], i + 1 + r
    total = [s[r, n] + cl[0, r] + cr[r, n - 1] for r in range(n)]
    top = int(np.argmax(total))
    heads = [None] * n
    heads[top] = -1
    todo = [('cl', 0, top), ('cr', top, n - 1)]
    while todo:
        kind, i, j = todo.pop()
        if i == j:
            continue
        if kind == 'cl':
            r = kcl[i, j]
            todo += [('cl', i, r), ('il', r, j)]
        elif kind == 'cr':
            r = kcr[i, j]
            todo += [('ir', i, r), ('cr', r, j)]
        else:
            r = kil[i, j] if kind == 'il' else kir[i, j]
            if kind == 'il':
                heads[i] = j
            else:
                heads[j] = i
            todo += [('cr', i, r), ('cl', r + 1, j)]
    return heads


def tree_score(s, heads):
    n = len(s)
    return sum(s[d, n if h < 0 else h] for d, h in enumerate(heads))


def is_projective_tree(heads):
    n = len(heads)
    if sorted(heads).count(-1) != 1 or any(h == d or not -1 <= h < n for d, h in enumerate(heads)):
        return False
    for d in range(n):  # every word reaches the root
        seen, at = 0, d
        while at >= 0 and seen <= n:
            at, seen = heads[at], seen + 1
        if seen > n:
            return False
    arcs = [(min(d, h), max(d, h)) for d, h in enumerate(heads) if h >= 0]
    root = heads.index(-1)
    return not any(a < c < b < e for a, b in arcs for c, e in arcs) and \
        not any(a < root < b for a, b in arcs)


def parse_dump(text):
    sentences, block = [], None
    for line in text.split('\n'):
        key, _, rest = line.partition(' ')
        if key == 'sentence':
            block = {'n': int(rest.split()[0]), 'chars': int(rest.split()[1])}
            sentences.append(block)
        elif key == 'skipped':
            return sentences, int(rest)
        elif key in ('begins', 'rows', 'guide', 'heads'):
            block[key] = [int(v) for v in rest.split()]
        elif key == 'labels':
            block[key] = rest.split()
        elif key in ('last', 'first', 'scores'):
            block[key] = np.array([float(v) for v in rest.split()])
        elif key:
            raise SystemExit('unexpected line from the tool: %.60s' % line)
    raise SystemExit('the tool\'s output ends early')


def check(m, sent, report):
    n, problems = sent['n'], []
    states = [sent[name].reshape(sent['chars'], STATE) for name, bit in (('last', 1), ('first', 2))
              if m['layers'] & bit]
    raw, rel_dep, rel_head = score(m, input_rows(m, sent['begins'], states, sent['rows']))
    want = normalise(raw)
    if m['bonus'] > 0:
        for d, h in enumerate(sent['guide']):
            want[d, n if h < 0 else h] += m['bonus']
    got = sent['scores'].reshape(n, n + 1)
    finite = np.isfinite(want)
    if not np.array_equal(finite, np.isfinite(got)):
        problems.append('the infinite scores differ')
    diff = np.zeros_like(want)
    diff[finite] = np.abs(got[finite] - want[finite])
    worst = float(diff.max())
    if np.any(diff > TOLERANCE * np.maximum(1.0, np.abs(np.where(finite, want, 0)))):
        d, h = np.unravel_index(np.argmax(diff), diff.shape)
        problems.append('arc score [%d][%d]: C++ %.7g, NumPy %.7g' % (d, h, got[d, h], want[d, h]))
    heads = sent['heads']
    if not is_projective_tree(heads):
        problems.append('the C++ heads are not a projective tree with one root: %s' % heads)
    # The decoder alone, on the C++'s own scores, then the whole on ours.
    # On ours, a tree's score may be off by each of its n arcs' tolerance.
    for scores, whose, slack in ((got, 'the C++ scores', TIE),
                                 (want, 'the NumPy scores', TOLERANCE * n)):
        mine = eisner(scores)
        if mine != heads:
            best, theirs = tree_score(scores, mine), tree_score(scores, heads)
            if theirs >= best - slack * max(1.0, abs(best)):
                report['ties'] += 1
                print('tie on %s: heads %s (C++) and %s (NumPy), tree scores %.7g and %.7g' %
                      (whose, heads, mine, theirs, best))
            else:
                problems.append('on %s the best tree scores %.7g (%s), the C++ tree %.7g (%s)' %
                                (whose, best, mine, theirs, heads))
    for d, h in enumerate(heads):
        if h < 0:
            label = 'root'
        else:
            f = np.concatenate([rel_dep[d], rel_head[h], rel_dep[d] * rel_head[h]])
            scores = f @ m['w_label'] + m['b_label']
            scores = scores[:len(m['labels'])].copy()
            scores[m['root']] = -np.inf
            best = int(np.argmax(scores))
            label = m['labels'][best]
            if sent['labels'][d] != label and sent['labels'][d] in m['labels']:
                theirs = scores[m['labels'].index(sent['labels'][d])]
                if theirs >= scores[best] - TIE * max(1.0, abs(scores[best])):
                    report['ties'] += 1
                    print('label tie on word %d: %s (C++), %s (NumPy)' %
                          (d, sent['labels'][d], label))
                    continue
        if sent['labels'][d] != label:
            problems.append('word %d under %d: label %s (C++), %s (NumPy)' %
                            (d, h, sent['labels'][d], label))
    return worst, problems


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    model_path, sentences_path, tool, data_dir = sys.argv[1:]
    m = read_model(model_path)
    with open(sentences_path, 'rb') as f:
        text = f.read()
    run = subprocess.run([tool, '--model', model_path, '--data', data_dir], input=text,
                         stdout=subprocess.PIPE, check=True)
    sentences, skipped = parse_dump(run.stdout.decode('utf-8'))
    report = {'ties': 0}
    worst, bad, words = 0.0, 0, 0
    for i, sent in enumerate(sentences):
        diff, problems = check(m, sent, report)
        worst, words = max(worst, diff), words + sent['n']
        if problems:
            bad += 1
            print('sentence %d (%d words) disagrees:\n  %s' % (i, sent['n'], '\n  '.join(problems)))
    print('%d sentences (%d skipped by the graph parser), %d words, max abs score diff %.3g, '
          '%d ties, %d sentences disagree' % (len(sentences), skipped, words, worst,
                                              report['ties'], bad))
    if not sentences:
        print('no sentence went through the graph parser')
        return 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
