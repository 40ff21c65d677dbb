#!/usr/bin/python3
"""Entity F1 through the NER pass of a build, on a CoNLL-U file whose MISC
column carries gold ner= tags (IOB2): each sentence's text (# text =) goes
in as one line to `quorl -p NER -f json`, and the entities of the words it
gives back (BIOES tags) are compared with the gold ones as strict
character spans, PER, LOC and ORG (TIME, which the gold has not, is left
out).

  measure_ner.py BUILD FILE.conllu [--method rules]
"""
import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile

TYPES = ("PER", "LOC", "ORG")


def gold_sentences(path):
    """(text, spans) per sentence; spans as (first char, end char, type)."""
    out, text, words = [], None, []
    with open(path, encoding="utf-8") as conllu:
        for line in conllu:
            line = line.rstrip("\n")
            if line.startswith("# text = "):
                text = line[len("# text = "):]
            elif not line:
                if text is not None:
                    out.append((text, spans_of(text, words)))
                text, words = None, []
            elif not line.startswith("#"):
                cols = line.split("\t")
                if "-" in cols[0] or "." in cols[0]:
                    continue
                ner = "O"
                for item in cols[9].split("|"):
                    if item.startswith("ner="):
                        ner = item[4:]
                words.append((cols[1], ner))
    if text is not None:
        out.append((text, spans_of(text, words)))
    return out


def spans_of(text, words):
    spans, at, open_span = set(), 0, None
    for form, ner in words:
        start = text.find(form, at)
        if start < 0:
            start = at
        end = start + len(form)
        at = end
        mark, _, kind = ner.partition("-")
        if mark == "B" or (mark == "I" and (open_span is None or open_span[2] != kind)):
            if open_span:
                spans.add(tuple(open_span))
            open_span = [start, end, kind]
        elif mark == "I":
            open_span[1] = end
        else:
            if open_span:
                spans.add(tuple(open_span))
            open_span = None
    if open_span:
        spans.add(tuple(open_span))
    return {s for s in spans if s[2] in TYPES}


def predicted(build, texts, method):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "input.txt")
        data = "".join(t + "\n" for t in texts).encode("utf-8")
        with open(path, "wb") as f:
            f.write(data)
        env = dict(os.environ)
        if method:
            env["QUORL_NER"] = method
        run = subprocess.run(
            [os.path.join(build, "tools", "quorl", "quorl"), "-p", "NER", "-f", "json",
             "--encoding", "utf-8", "--no-progress", path],
            env=env, stdout=subprocess.PIPE, check=True)
    line_starts, at = [], 0
    for t in texts:
        line_starts.append(at)
        at += len((t + "\n").encode("utf-8"))
    spans = collections.defaultdict(set)
    raw = data
    for line in run.stdout.decode("utf-8").splitlines():
        sentence = json.loads(line)
        p = sentence["paragraph"]
        base = line_starts[p]
        open_span = None

        def char_of(offset):
            return len(raw[base:offset].decode("utf-8", errors="replace"))

        for word in sentence["words"]:
            tag = word.get("entity", "O")
            mark, _, kind = tag.partition("-")
            start, end = char_of(word["offset"]), char_of(word["offset"] + word["length"])
            if mark in ("B", "S"):
                open_span = [start, end, kind]
            elif mark in ("I", "E") and open_span:
                open_span[1] = end
            if mark in ("S", "E") and open_span:
                if open_span[2] in TYPES:
                    spans[p].add(tuple(open_span))
                open_span = None
    return spans


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("conllu")
    parser.add_argument("--method", default="", help="QUORL_NER for the run (rules)")
    args = parser.parse_args()
    gold = gold_sentences(args.conllu)
    texts = [t for t, _ in gold]
    guess = predicted(args.build, texts, args.method)
    counts = {k: [0, 0, 0] for k in TYPES + ("all",)}  # right, predicted, gold
    for p, (_, spans) in enumerate(gold):
        for kind in TYPES:
            g = {s for s in spans if s[2] == kind}
            q = {s for s in guess.get(p, set()) if s[2] == kind}
            for key in (kind, "all"):
                counts[key][0] += len(g & q)
                counts[key][1] += len(q)
                counts[key][2] += len(g)
    print(f"{args.conllu}: {len(gold)} sentences, {counts['all'][2]} gold entities")
    for key in ("all",) + TYPES:
        right, pred, want = counts[key]
        p = right / pred if pred else 0.0
        r = right / want if want else 0.0
        f = 2 * p * r / (p + r) if p + r else 0.0
        print(f"{key:4} F1 {f:.3f}  P {p:.3f}  R {r:.3f}  ({right} of {pred} predicted, {want} gold)")


if __name__ == "__main__":
    sys.exit(main())
