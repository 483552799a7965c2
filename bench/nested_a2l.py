#!/usr/bin/env python3
"""Writes an A2L file whose module holds DEPTH nested IF_DATA blocks.

Usage: nested_a2l.py DEPTH OUT
The reader refuses blocks nested that deep, so a load fails and the program
describes the fault with its source scanner: the file measures how that scan
grows with the depth of the open blocks.
"""

import sys


def main():
    depth, out = int(sys.argv[1]), sys.argv[2]
    with open(out, "w") as f:
        f.write('ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n')
        for i in range(depth):
            f.write(f"/begin IF_DATA L{i}\n")
        for i in reversed(range(depth)):
            f.write("/end IF_DATA\n")
        f.write("  /end MODULE\n/end PROJECT\n")


if __name__ == "__main__":
    main()
