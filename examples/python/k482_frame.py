#!/usr/bin/env python3
"""k482_frame.py: k482-frame as a Python tool on the k482x module.

The host writes the selected entities to JWC_TEMP.TXT in the tool's folder, starts
the tool and, when it ends, applies the command lines it finds in that file. The tool
draws a rectangle around the selected entities and writes their number at its lower
left corner, on the layer group and layer the user is drawing on; the answer is the
same, byte for byte, as the C++ k482-frame's.

Keep k482x.py and the library (libk482x.so.0 or k482x.dll) beside this script.
`k482_frame.py --version` prints the version of k482 the library was built from.
"""

import math
import operator
import os
import sys

import k482x

INF = math.inf


def lowest(values):
    """The smallest value, +inf when none (the file's numbers are finite: no NaN)."""
    return min(values, default=INF)


def highest(values):
    return max(values, default=-INF)


def selected_extent(drw):
    """(x1, y1, x2, y2) around every stored coordinate: end points and corners, the point
    of a text, block, point or mark, the whole circle of anything round."""
    xs, ys = [], []  # the columns of x and of y values, each read in bulk

    def points(records, *pairs):
        for x, y in pairs:
            xs.append(records.column(x))
            ys.append(records.column(y))

    def circles(records):
        cx, cy, cr = records.column("cx"), records.column("cy"), records.column("cr")
        xs.extend([list(map(operator.sub, cx, cr)), list(map(operator.add, cx, cr))])
        ys.extend([list(map(operator.sub, cy, cr)), list(map(operator.add, cy, cr))])

    K = k482x.Kind
    points(drw.records(K.LINE), ("x1", "y1"), ("x2", "y2"))
    circles(drw.records(K.CIRCLE))
    circles(drw.records(K.ARC))
    points(drw.records(K.TEXT), ("x1", "y1"))
    points(drw.records(K.POINT), ("px", "py"))
    points(drw.records(K.MARK), ("px", "py"))
    points(drw.records(K.DIM), ("lin.x1", "lin.y1"), ("lin.x2", "lin.y2"), ("txt.x1", "txt.y1"))
    points(drw.records(K.BLOCK), ("px", "py"))
    points(drw.records(K.SOLID2), ("x1", "y1"), ("x2", "y2"))
    points(drw.records(K.SOLID3), ("x1", "y1"), ("x2", "y2"), ("x3", "y3"))
    points(drw.records(K.SOLID4), ("x1", "y1"), ("x2", "y2"), ("x3", "y3"), ("x4", "y4"))
    for kind in (K.SOLID_C, K.SOLID_E, K.SOLID_O, K.SOLID_G):
        circles(drw.records(kind))
    return (lowest([lowest(c) for c in xs]), lowest([lowest(c) for c in ys]),
            highest([highest(c) for c in xs]), highest([highest(c) for c in ys]))


def fail(what):
    """A failure: one line on standard error and status 1."""
    print("k482-frame: " + what, file=sys.stderr)
    return 1


def main(argv):
    if len(argv) > 1 and argv[1] == "--version":
        print("k482-frame " + k482x.version())
        return 0
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "JWC_TEMP.TXT")
    with k482x.Drawing() as drw:
        try:
            drw.read(path)
        except k482x.NoMemoryError:
            return fail("out of memory")
        except k482x.Error:
            return fail("cannot read JWC_TEMP.TXT")
        drw.s_init()  # the commands start from a known state, whatever the file set
        count = len(drw)
        if count > 0:
            x1, y1, x2, y2 = selected_extent(drw)
            current = drw.current
            drw.s_lgrp(current.lgrp)  # draw where the user is drawing
            drw.s_lay(current.lay)
            drw.s_pline_reset()  # one polyline of four sides
            drw.s_pline_set(x1, y1, x2, y1)
            drw.s_pline_set(x2, y1, x2, y2)
            drw.s_pline_set(x2, y2, x1, y2)
            drw.s_pline_set(x1, y2, x1, y1)
            drw.s_pline()
            drw.s_text(0, x1, y1, 1, 0, f"要素数 {count}")
        # Without commands the file says "hq": nothing to change.
        try:
            drw.save(path)
        except k482x.NoMemoryError:
            return fail("out of memory")
        except k482x.Error:
            return fail("cannot write JWC_TEMP.TXT")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
