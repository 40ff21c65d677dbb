"""quorl's JSON lines read back with Python's json module: every line one
object, every sentence's and word's offsets slicing the input to its text,
heads and roles inside their sentence, paragraphs and sentences numbered
in order, documents apart.

    python3 json_lines_check.py QUORL SAMPLE_GBK WORK_FOLDER
"""
import json
import os
import subprocess
import sys


def run_json(quorl, *paths):
    done = subprocess.run([quorl, "--format", "json", *paths], capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit("quorl %s: status %d, %s" % (" ".join(paths), done.returncode, done.stderr.decode()))
    return [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]


def piece(data, item, encoding):
    return data[item["offset"]:item["offset"] + item["length"]].decode(encoding, errors="replace")


def check(name, data, objects, encoding, doc=0):
    """The faults of one input's objects, as messages."""
    faults = []
    python_encoding = "gbk" if encoding == "gbk" else "utf-8"
    last_paragraph = -1
    for number, sentence in enumerate(objects):
        where = "%s, sentence %d" % (name, number)
        if sentence["doc"] != doc or sentence["sentence"] != number or sentence["encoding"] != encoding:
            faults.append("%s: doc, sentence number or encoding %r" % (where, sentence))
        if not last_paragraph <= sentence["paragraph"] <= last_paragraph + 1:
            faults.append("%s: paragraph %d after %d" % (where, sentence["paragraph"], last_paragraph))
        last_paragraph = sentence["paragraph"]
        if piece(data, sentence, python_encoding) != sentence["text"]:
            faults.append("%s: the offsets slice %r, not %r" % (where, piece(data, sentence, python_encoding), sentence["text"]))
        words = sentence["words"]
        end = sentence["offset"] + sentence["length"]
        at = sentence["offset"]
        for w, word in enumerate(words):
            if piece(data, word, python_encoding) != word["text"] or not at <= word["offset"] or word["offset"] + word["length"] > end:
                faults.append("%s, word %d: %r at %d is not in its place" % (where, w, word["text"], word["offset"]))
            at = word["offset"] + word["length"]
            if not -1 <= word["head"] < len(words) or word["head"] == w:
                faults.append("%s, word %d: head %d" % (where, w, word["head"]))
            for role in word["roles"]:
                if not 0 <= role["first"] <= role["last"] < len(words):
                    faults.append("%s, word %d: role %r" % (where, w, role))
            for key in ("tag", "entity", "sense", "gloss", "label"):
                if not isinstance(word[key], str):
                    faults.append("%s, word %d: no %s" % (where, w, key))
        if words and sum(1 for word in words if word["head"] == -1) != 1:
            faults.append("%s: not one root" % where)
    return faults


def main():
    quorl, sample, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    gbk = open(sample, "rb").read()
    text = gbk.decode("gbk")
    # A UTF-8 input with a byte-order mark, CRLF, blank lines, a line longer
    # than a block (so read in pieces) and no last line end.
    long_line = "".join(text.splitlines()[i % 6] for i in range(2000))
    utf8 = ("\ufeff" + text.replace("\n", "\r\n") + "\n \n\n" + long_line + "\n末行。").encode("utf-8")
    utf8_path = os.path.join(work, "mixed.utf8.txt")
    open(utf8_path, "wb").write(utf8)

    faults = []
    sample_objects = run_json(quorl, sample)
    faults += check("sample", gbk, sample_objects, "gbk")
    if len(sample_objects) != 12 or sample_objects[-1]["paragraph"] != 5:
        faults.append("sample: %d sentences in %d paragraphs, not 12 in 6"
                      % (len(sample_objects), sample_objects[-1]["paragraph"] + 1))

    mixed = run_json(quorl, utf8_path)
    faults += check("mixed", utf8, mixed, "utf-8")
    # Each line with text is a paragraph, the long one too, though read in pieces.
    lines_with_text = sum(1 for line in utf8.decode("utf-8").splitlines() if line.strip(" \ufeff"))
    if mixed[-1]["paragraph"] != lines_with_text - 1:
        faults.append("mixed: last paragraph %d, not %d" % (mixed[-1]["paragraph"], lines_with_text - 1))
    long_number = lines_with_text - 2
    long_sentences = [s for s in mixed if s["paragraph"] == long_number]
    if "".join(s["text"] for s in long_sentences) != long_line:
        faults.append("mixed: the long line's sentences do not make up the line")

    both = run_json(quorl, sample, utf8_path)
    faults += check("two inputs, first", gbk, [s for s in both if s["doc"] == 0], "gbk", 0)
    faults += check("two inputs, second", utf8, [s for s in both if s["doc"] == 1], "utf-8", 1)

    for fault in faults[:20]:
        print(fault)
    print("%d sentences checked, %d faults" % (len(sample_objects) + len(mixed) + len(both), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
