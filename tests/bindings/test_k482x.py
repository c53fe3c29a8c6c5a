"""Unit tests of the Python binding k482x.py against the built library.

Run with the binding and the library reachable, e.g.
  PYTHONPATH=bindings/python LD_LIBRARY_PATH=build/linux/capi python3 -m unittest \
      discover -s tests/bindings -p 'test_*.py'
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import k482x
from k482x import Kind

# One entity of each kind after attribute lines, in the host's own syntax, with what
# the record of each must hold.
DRAWING = "\r\n".join([
    "lg2", "ly7", "lc3", "lt2", "lw5",
    "0 0 10 10",
    "ci 20 5 3",
    "ci 5 -4 2 0 90 1 0",
    'ch -7 5 30 30 "部品A',
    "pt 5 14",
    "pt 12 -3 2 30 5",
    "msg", "-2 3 4 3", 'cs 5 25 1 0 "6',
    'BL 15 15 "ブロックB',
    "sl 0 0 -5 -5",
    "sl 0 0 5 0 5 -8",
    "sl 0 0 5 0 5 5 11 12",
    "sc 5 5 9 1 0 0 360 0",
    "se 5 20 2 1 0 0 360 0",
    "so 30 5 4 1 0 0 360 2",
    "sg -1 5 3 1 0 0 360 1",
]) + "\r\n"

EXPECTED = [
    (Kind.LINE, dict(x1=0, y1=0, x2=10, y2=10, crv_no=0)),
    (Kind.CIRCLE, dict(cx=20, cy=5, cr=3)),
    (Kind.ARC, dict(cx=5, cy=-4, cr=2, sa=0, ea=90, he=1, ka=0)),
    (Kind.TEXT, dict(no=0, x1=-7, y1=5, x2=30, y2=30, text="部品A")),
    (Kind.POINT, dict(px=5, py=14)),
    (Kind.MARK, dict(px=12, py=-3, bai=2, ang=30, cod=5)),
    (Kind.DIM, dict()),  # its parts are checked on their own below
    (Kind.BLOCK, dict(px=15, py=15, name="ブロックB")),
    (Kind.SOLID2, dict(x1=0, y1=0, x2=-5, y2=-5)),
    (Kind.SOLID3, dict(x1=0, y1=0, x2=5, y2=0, x3=5, y3=-8)),
    (Kind.SOLID4, dict(x1=0, y1=0, x2=5, y2=0, x3=5, y3=5, x4=11, y4=12)),
    (Kind.SOLID_C, dict(cx=5, cy=5, cr=9, he=1, ka=0, sa=0, da=360, fl=0)),
    (Kind.SOLID_E, dict(cx=5, cy=20, cr=2, he=1, da=360, fl=0)),
    (Kind.SOLID_O, dict(cx=30, cy=5, cr=4, he=1, da=360, ri=2)),
    (Kind.SOLID_G, dict(cx=-1, cy=5, cr=3, he=1, da=360, ri=1)),
]


class TempFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="k482x-test-")
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, name="JWC_TEMP.TXT"):
        return os.path.join(self.folder, name)

    def write(self, text, encoding="cp932", name="JWC_TEMP.TXT"):
        with open(self.path(name), "wb") as f:
            f.write(text.encode(encoding))
        return self.path(name)

    def drawing(self, text=DRAWING, encoding="cp932"):
        drw = k482x.Drawing(self.write(text, encoding))
        self.addCleanup(drw.close)
        return drw


class LibraryTest(TempFolder):
    def test_struct_sizes_are_the_librarys(self):
        for kind, record_type in k482x.RECORD_TYPES.items():
            self.assertEqual(k482x.struct_size(kind), __import__("ctypes").sizeof(record_type))
        self.assertEqual(k482x.struct_size(999), 0)
        self.assertRegex(k482x.version(), r"^\d+\.\d+\.\d+$")

    def test_found_beside_itself_before_the_system_path(self):
        # A copy of the module and the library in a folder of their own, with no
        # library path: the module loads the library beside it.
        shutil.copy(k482x.__file__, self.folder)
        shutil.copy(os.path.realpath(_loaded_library()),
                    os.path.join(self.folder, "libk482x.so.0"))
        env = dict(os.environ, PYTHONPATH=self.folder, LD_LIBRARY_PATH="")
        out = subprocess.run([sys.executable, "-c", "import k482x; print(k482x.library_path())"],
                             env=env, cwd=self.folder, capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.strip(), os.path.join(self.folder, "libk482x.so.0"))


def _loaded_library():
    path = k482x.library_path()
    if os.path.isabs(path):
        return path
    for folder in os.environ.get("LD_LIBRARY_PATH", "").split(os.pathsep):
        if folder and os.path.exists(os.path.join(folder, path)):
            return os.path.join(folder, path)
    raise unittest.SkipTest("the library's file is not known")


class StatusTest(TempFolder):
    def test_error_statuses_raise_their_exceptions(self):
        drw = self.drawing()
        cases = [
            (k482x.CannotReadError, lambda: drw.read(self.path("missing.txt"))),
            (k482x.CannotWriteError, lambda: drw.save(os.path.join(self.folder, "no", "x.txt"))),
            (k482x.RangeError, lambda: drw.layer_group(16)),
            (k482x.RangeError, lambda: drw.layer(0, -1)),
            (k482x.RangeError, lambda: drw.ind_point(100)),
            (k482x.RangeError, lambda: drw.copy_records(Kind.LINE, 0, 2)),
            (k482x.NullArgumentError, lambda: drw.send(None)),
            (k482x.NullArgumentError, lambda: drw.a_text(0, 0, 0, 1, 0, None)),
            (k482x.BadKindError, lambda: drw.count(99)),
        ]
        for error, call in cases:
            with self.subTest(error=error.__name__):
                with self.assertRaises(error) as caught:
                    call()
                self.assertLess(caught.exception.status, 0)
                self.assertIn(k482x.status_text(caught.exception.status), str(caught.exception))
        # The errors are also the standard ones a Python caller expects.
        self.assertTrue(issubclass(k482x.RangeError, IndexError))
        self.assertTrue(issubclass(k482x.NullArgumentError, ValueError))

    def test_a_closed_drawing_raises(self):
        drw = self.drawing()
        lines = drw.lines
        drw.close()
        drw.close()  # twice is harmless
        self.assertTrue(drw.closed)
        with self.assertRaises(k482x.NullHandleError):
            drw.count()
        with self.assertRaises(k482x.StaleRecordsError):
            lines[0]

    def test_a_failed_read_keeps_the_drawing(self):
        drw = self.drawing()
        with self.assertRaises(k482x.CannotReadError):
            drw.read(self.path("missing.txt"))
        self.assertEqual(len(drw), 15)


class RecordsTest(TempFolder):
    def check_record(self, record, fields):
        for name, value in fields.items():
            self.assertEqual(getattr(record, name), value, name)

    def test_each_kind_reads_back(self):
        for encoding in ("cp932", "utf-8-sig"):
            with self.subTest(encoding=encoding):
                drw = self.drawing(encoding=encoding)
                self.assertEqual(drw.header.moji_code, 1 if encoding == "utf-8-sig" else 0)
                self.assertEqual(len(drw), len(EXPECTED))
                for kind, fields in EXPECTED:
                    records = drw.records(kind)
                    self.assertEqual((kind, len(records)), (kind, 1))
                    record = records[0]
                    self.check_record(record, fields)
                    self.assertEqual((record.att.lgrp, record.att.lay), (2, 7))
                    if kind in (Kind.LINE, Kind.CIRCLE, Kind.SOLID2):
                        att = record.att
                        self.assertEqual((att.col, att.ltp, att.wid), (3, 2, 5))
                dim = drw.dims[0]
                self.check_record(dim.lin, dict(x1=-2, y1=3, x2=4, y2=3))
                self.check_record(dim.txt, dict(no=2, x1=5, y1=25, x2=1, y2=0, text="6"))
                # The iteration gives every record in the order stored.
                self.assertEqual([type(r) for r in drw],
                                 [k482x.RECORD_TYPES[k] for k, _ in EXPECTED])
                self.assertEqual([(r.kind, r.pos) for r in drw.entity_index()],
                                 [(int(k), 0) for k, _ in EXPECTED])

    def test_columns_and_copies_agree_with_the_records(self):
        text = "".join(f"{i} {-i} {i * 2} {i * 3}.5\r\n" for i in range(1, 301))
        text += "".join(f'msg\r\n0 {i} 1 {i}\r\ncs {i} 0 1 0 "{i}\r\n' for i in range(5))
        drw = self.drawing(text)
        lines = drw.lines
        self.assertEqual(len(lines), 300)
        self.assertEqual(list(lines.column("x1")), [float(i) for i in range(1, 301)])
        self.assertEqual(list(lines.column("y2")), [i * 3 + 0.5 for i in range(1, 301)])
        self.assertEqual(list(lines.column("att.lay")), [0] * 300)
        self.assertEqual(list(drw.dims.column("lin.y1")), [float(i) for i in range(5)])
        self.assertEqual(list(drw.dims.column("txt.x1")), [float(i) for i in range(5)])
        self.assertEqual(list(drw.circles.column("cx")), [])
        with self.assertRaises(TypeError):
            drw.texts.column("att")
        copied = drw.copy_records(Kind.LINE, 10, 5)
        self.assertEqual([c.x1 for c in copied], [11.0, 12.0, 13.0, 14.0, 15.0])
        self.assertEqual([d.txt.text for d in drw.copy_records(Kind.DIM)],
                         ["0", "1", "2", "3", "4"])

    def test_records_handed_out_turn_stale_when_the_entities_change(self):
        drw = self.drawing()
        lines = drw.lines
        self.assertEqual(lines[0].x2, 10)
        self.assertTrue(drw.a_line(1, 2, 3, 4))
        with self.assertRaises(k482x.StaleRecordsError):
            list(lines)
        self.assertEqual([(l.x1, l.y2) for l in drw.lines], [(0, 10), (1, 4)])

    def test_header_current_and_layers(self):
        text = ('file=C:\\図面\\a.cad\r\nhk 0.5\r\nhzs 420 297\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n'
                'lg1\r\nlgn"組立図\r\nly3\r\nlyn"部品記号\r\nlc4\r\ncn"$ＭＳ 明朝\r\n0 0 1 1\r\n')
        drw = self.drawing(text)
        header = drw.header
        self.assertEqual((header.zumen_xsize, header.zumen_ysize), (420, 297))
        self.assertEqual([header.text_types[i].h for i in (1, 2, 10)], [2, 2.5, 10])
        self.assertEqual((header.jikukaku, header.file_name), (0.5, "C:\\図面\\a.cad"))
        self.assertEqual((drw.layer_group(1).name, drw.layer(1, 3).name), ("組立図", "部品記号"))
        current = drw.current
        self.assertEqual((current.lgrp, current.lay, current.col, current.font),
                         (1, 3, 4, "ＭＳ 明朝"))
        self.assertEqual(len(drw.rgb_table), 357)
        current.font = "新しい書体"
        drw.current = current
        self.assertEqual(drw.current.font, "新しい書体")
        current = drw.current
        current.lay = 5
        drw.current = current  # the font not assigned: it stays
        self.assertEqual((drw.current.font, drw.current.lay), ("新しい書体", 5))
        header.moji_code = 1
        drw.header = header
        self.assertEqual(drw.header.moji_code, 1)


class WriterTest(TempFolder):
    def test_commands_go_to_the_file_in_its_encoding(self):
        drw = self.drawing("lg2\r\nly7\r\n")
        drw.s_init()
        drw.s_lgrp(2)
        drw.s_lay(7)
        drw.s_line(0, 0, 1.5, 2)
        drw.s_line(1, 1, 1, 1)  # ends coincide: nothing
        drw.s_text(0, 1, 2, 1, 0, "要素数 3")
        drw.comment("注記")
        self.assertEqual(drw.commands, ["lg2", "ly7", "0 0 1.5 2", 'ch 1 2 1 0 "要素数 3', "h#注記"])
        out = self.path("out.txt")
        drw.save(out)
        expected = "\r\n".join(drw.commands) + "\r\n"
        with open(out, "rb") as f:
            self.assertEqual(f.read(), expected.encode("cp932"))
        header = drw.header
        header.moji_code = 1
        drw.header = header
        drw.save(out)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"\xef\xbb\xbf" + expected.encode("utf-8"))
        drw.stop_exchange()
        drw.save(out)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"\xef\xbb\xbfhq\r\n")

    def test_polyline_buffer(self):
        drw = self.drawing("")
        drw.s_init()
        drw.s_pline_set(0, 0, 1, 0)
        drw.s_pline_set(1, 0, 1, 1)
        self.assertEqual(drw.pline_count, 2)
        drw.s_pline()
        self.assertEqual(drw.commands, ["pl", "0 0 1 0", "1 0 1 1", "#"])
        drw.s_pline_reset()
        self.assertEqual(drw.pline_count, 0)


class AddersTest(TempFolder):
    def test_adders_store_records_with_the_attributes_given(self):
        drw = self.drawing("")
        drw.a_lgrp(4)
        drw.a_lay(9)
        self.assertEqual((drw.working_attr.lgrp, drw.working_attr.lay), (4, 9))
        self.assertTrue(drw.a_line(1, 2, 3, 4))
        self.assertFalse(drw.a_line(1, 2, 1, 2))  # ends coincide: refused
        self.assertFalse(drw.a_circle(0, 0, 0))
        at = k482x.Attr(lgrp=1, lay=2, col=5, ltp=1, wid=0)
        self.assertTrue(drw.a_text(0, 5, 6, 2, 0, "部品表・ボルト(M8)", attr=at))
        self.assertTrue(drw.a_circle(7, 8, 9))
        self.assertTrue(drw.a_solid4(0, 0, 4, 0, 4, 4, 0, 4))
        self.assertEqual(len(drw), 4)
        line = drw.lines[0]
        self.assertEqual(((line.x1, line.y2), line.att.lgrp, line.att.lay), ((1, 4), 4, 9))
        text = drw.texts[0]
        self.assertEqual((text.text, text.x1, text.att.lgrp, text.att.lay, text.att.col),
                         ("部品表・ボルト(M8)", 5, 1, 2, 5))
        self.assertEqual(drw.circles[0].cr, 9)
        self.assertEqual(drw.solids4[0].x3, 4)
        self.assertEqual([(r.kind, r.pos) for r in drw.entity_index()],
                         [(Kind.LINE, 0), (Kind.TEXT, 0), (Kind.CIRCLE, 0), (Kind.SOLID4, 0)])


# The entity commands and the adders of the same stem take the same arguments: each
# row is one call and the record it must make, whether added to the drawing or written
# as a command and read back from the file. A row whose arguments the binding passed
# in the wrong order or type would make another record.
CALLS = [
    ("line", (1.5, 2, 3, -4), Kind.LINE, dict(x1=1.5, y1=2, x2=3, y2=-4)),
    ("ten", (5, 6.25), Kind.POINT, dict(px=5, py=6.25)),
    ("mark", (1, 2, 3, 45, 5), Kind.MARK, dict(px=1, py=2, bai=3, ang=45, cod=5)),
    ("circle", (1, 2, 3), Kind.CIRCLE, dict(cx=1, cy=2, cr=3)),
    ("arc", (1, 2, 3, 10, 80, 0.5, 30), Kind.ARC,
     dict(cx=1, cy=2, cr=3, sa=10, ea=80, he=0.5, ka=30)),
    ("text", (3, 1, 2, 4, 5, "部品Ａ"), Kind.TEXT, dict(no=3, x1=1, y1=2, x2=4, y2=5, text="部品Ａ")),
    ("solid2", (0, 0, 5, 6), Kind.SOLID2, dict(x1=0, y1=0, x2=5, y2=6)),
    ("solid3", (0, 0, 5, 0, 5, 7), Kind.SOLID3, dict(x2=5, y2=0, x3=5, y3=7)),
    ("solid4", (0, 0, 4, 0, 4, 4, 1, 5), Kind.SOLID4, dict(x3=4, y3=4, x4=1, y4=5)),
    ("solid_c", (5, 6, 3, 0.5, 20, 10, 90, -1), Kind.SOLID_C,
     dict(cx=5, cy=6, cr=3, he=0.5, ka=20, sa=10, da=90, fl=-1)),
    ("solid_d", (5, 6, 3, 0.5, 20, 10, 90, 100), Kind.SOLID_E,
     dict(cx=5, cy=6, cr=3, he=0.5, ka=20, sa=10, da=90, fl=100)),
    ("solid_o", (5, 6, 3, 0.5, 20, 10, 90, 1.5), Kind.SOLID_O,
     dict(cx=5, cy=6, cr=3, he=0.5, ka=20, sa=10, da=90, ri=1.5)),
    ("solid_g", (5, 6, 3, 0.5, 20, 10, 90, 2), Kind.SOLID_G, dict(cr=3, da=90, ri=2)),
]


class CallsTest(TempFolder):
    def check(self, drw, kind, fields):
        records = drw.records(kind)
        self.assertEqual(len(records), 1)
        for name, value in fields.items():
            self.assertEqual(getattr(records[0], name), value, name)

    def test_each_adder_makes_its_record(self):
        for stem, args, kind, fields in CALLS:
            with self.subTest(stem):
                with k482x.Drawing() as drw:
                    self.assertTrue(getattr(drw, "a_" + stem)(*args))
                    self.check(drw, kind, fields)

    def test_each_command_reads_back_as_its_record(self):
        for stem, args, kind, fields in CALLS:
            with self.subTest(stem):
                with k482x.Drawing() as drw:
                    drw.s_init()
                    getattr(drw, "s_" + stem)(*args)
                    drw.save(self.path())
                with k482x.Drawing(self.path()) as back:
                    self.check(back, kind, fields)

    def test_a_dimension_both_ways(self):
        args = (0, 1, 10, 1, 5, 2, 1, 0, "寸法")
        with k482x.Drawing() as drw:
            self.assertTrue(drw.a_dim(*args))
            drw.s_init()
            drw.s_dim(*args)
            drw.save(self.path())
            added = drw.dims[0].to_dict()
        with k482x.Drawing(self.path()) as back:
            for dim in (added, back.dims[0].to_dict()):
                self.assertEqual((dim["lin"]["x2"], dim["lin"]["y2"]), (10, 1))
                self.assertEqual((dim["txt"]["x1"], dim["txt"]["y1"], dim["txt"]["text"]),
                                 (5, 2, "寸法"))


class WalkTest(TempFolder):
    def drawing_of_lines(self, n):
        return self.drawing("lg1\r\nly2\r\n" + "".join(f"{i} 0 {i} 5\r\n" for i in range(n)))

    def test_a_poll_that_cancels_ends_the_walk_and_drops_the_commands(self):
        drw = self.drawing_of_lines(250)
        drw.s_init()
        drw.comment("before")
        calls = []

        def poll():
            calls.append(1)
            return len(calls) == 2

        self.assertFalse(drw.s_ent_all(poll=poll))
        self.assertEqual(len(calls), 2)
        self.assertFalse(any(line.endswith(" 5") for line in drw.commands), drw.commands)
        self.assertNotIn("h#before", drw.commands)

    def test_a_walk_that_goes_through_writes_every_entity(self):
        drw = self.drawing_of_lines(250)
        drw.s_init()
        self.assertTrue(drw.s_ent_all(lay=4, poll=lambda: False))
        lines = [c for c in drw.commands if c.endswith(" 5")]
        self.assertEqual(len(lines), 250)
        self.assertIn("ly4", drw.commands)

    def test_an_exception_in_the_poll_cancels_and_is_raised(self):
        drw = self.drawing_of_lines(250)
        drw.s_init()

        def poll():
            raise KeyError("stop")

        with self.assertRaises(KeyError):
            drw.s_ent_allp(poll=poll)
        self.assertFalse(any(line.endswith(" 5") for line in drw.commands))


class NamesTest(TempFolder):
    def test_names_arrive_in_order_and_a_receiver_may_stop(self):
        path = self.write(DRAWING + 'ch 0 0 1 0 "二つ目\r\n')
        with k482x.Drawing() as drw:
            names = []
            self.assertTrue(drw.read_names(path, lambda kind, name: names.append((kind, name))))
            self.assertEqual(names, [(Kind.TEXT, "部品A"), (Kind.BLOCK, "ブロックB"),
                                     (Kind.TEXT, "二つ目")])
            self.assertEqual(len(drw), 0)  # no entity kept
            self.assertEqual(drw.current.lay, 7)  # but the attributes read
            names.clear()
            self.assertFalse(drw.read_names(path, lambda kind, name: names.append(name) or True))
            self.assertEqual(names, ["部品A"])
            with self.assertRaises(ZeroDivisionError):
                drw.read_names(path, lambda kind, name: 1 / 0)


if __name__ == "__main__":
    unittest.main()
