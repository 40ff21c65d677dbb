"""quorl streams: its peak memory on a 50 MB input is that on a 5 MB one,
within a small margin, so memory does not grow with the input. Word/tag
output with OSKEN, the inputs made by repeating the sample's lines in a
fixed shuffled order, on two threads; the peak is the child's own (wait4's
ru_maxrss).

    python3 stream_memory_check.py QUORL SAMPLE_GBK WORK_FOLDER
"""
import os
import random
import subprocess
import sys

# Allowed growth of the peak from 5 to 50 MB: a block's analysis is a few
# MB, so a peak that grew with the input would pass this many times over.
MARGIN_KB = 8 * 1024


def make_input(path, lines, megabytes):
    rng = random.Random(20261229)
    target = megabytes * 1024 * 1024
    size = 0
    with open(path, "wb") as out:
        while size < target:
            order = lines[:]
            rng.shuffle(order)
            chunk = b"".join(order)
            out.write(chunk)
            size += len(chunk)
    return size


def peak_kb(quorl, path):
    # A fixed number of threads: each keeps working memory of its own, so the
    # peak of a run with as many threads as the machine has cores depends on
    # how the blocks fall to them, which is not what is measured here.
    env = dict(os.environ, QUORL_THREADS="2")
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen([quorl, "--passes", "OSKEN", "--format", "wordtag", path], stdout=sink,
                                 env=env)
        _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("quorl on %s: status %d" % (path, os.waitstatus_to_exitcode(status)))
    return usage.ru_maxrss


def main():
    quorl, sample, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    lines = [line + b"\n" for line in open(sample, "rb").read().splitlines() if line.strip()]
    peaks = {}
    for megabytes in (5, 50):
        path = os.path.join(work, "input-%dMB.txt" % megabytes)
        size = make_input(path, lines, megabytes)
        peaks[megabytes] = peak_kb(quorl, path)
        os.remove(path)
        print("%d MB input (%d bytes): peak %d kB" % (megabytes, size, peaks[megabytes]))
    if peaks[50] > peaks[5] + MARGIN_KB:
        print("the peak grew by %d kB from 5 to 50 MB, more than %d kB" % (peaks[50] - peaks[5], MARGIN_KB))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
