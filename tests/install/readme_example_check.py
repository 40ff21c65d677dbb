"""The README's example program and its CMakeLists.txt are, word for word,
the files tests/install/example holds, which the install check builds.

    python3 readme_example_check.py SOURCE_FOLDER
"""
import os
import sys

source = sys.argv[1]
readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
faults = 0
for name, fence in (("example.cpp", "```cpp\n"), ("CMakeLists.txt", "```cmake\n")):
    text = open(os.path.join(source, "tests", "install", "example", name), encoding="utf-8").read()
    if fence + text + "```\n" not in readme:
        print("README.md does not show tests/install/example/%s as it is" % name)
        faults += 1
sys.exit(1 if faults else 0)
