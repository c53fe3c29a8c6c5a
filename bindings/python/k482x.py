"""k482x: k482's drawing-exchange library for Python, on the standard library's ctypes.

An external tool of the host CAD program is started by the host with the entities the
user selected written to the exchange file JWC_TEMP.TXT in the tool's folder. The tool
reads that file and writes command lines back into it; the host applies them when the
tool ends. This module reads such a file into a :class:`Drawing`, hands out its
entities as records, and writes the commands::

    import k482x
    with k482x.Drawing() as drw:
        drw.read(path)
        drw.s_init()
        for rec in drw.lines:
            ...
        drw.s_line(0, 0, 10, 10)
        drw.save(path)

One file, no build step: it loads the shared library (``libk482x.so.0`` on Linux,
``k482x.dll`` on Windows) from its own folder first, then from the layouts it is
shipped in (the SDK folder above it, an installed prefix's ``lib``), then through the
system's loader (on Windows a 64-bit Python, as k482x.dll is 64-bit). The library's
struct sizes are checked against the declarations here when the module is imported.

Errors are exceptions: a call whose status is an error raises a subclass of
:class:`Error` (``status`` tells which). The outcomes that are no error come back as
values: an adder returns False when it refused degenerate input, a walk returns False
when its poll cancelled it, :meth:`Drawing.read_names` returns False when the receiver
stopped it.

Records are ctypes structures that look into the drawing's own memory, without a copy:
they, their texts and the column views of :meth:`Records.column` stay valid only until
the entities change (:meth:`Drawing.read`, :meth:`Drawing.clear`, any adder) or the
drawing is closed. A :class:`Records` sequence notices such a change and raises
:class:`StaleRecordsError`; keep what must outlive it as a copy (:meth:`Record.copy`,
:meth:`Record.to_dict`). A drawing serves one thread at a time.
"""

import ctypes
import enum
import os
import sys

__all__ = [
    "Kind", "Status", "MODE_EXTERNAL", "MODE_HOST", "KEEP",
    "Error", "NullHandleError", "NullArgumentError", "RangeError", "BufferTooSmallError",
    "NoMemoryError", "CannotReadError", "CannotWriteError", "BadKindError", "InternalError",
    "StaleRecordsError",
    "Attr", "EntityRef", "Line", "Circle", "Arc", "Text", "Point", "Mark", "Dim", "Block",
    "Solid2", "Solid3", "Solid4", "SolidC", "SolidD", "TextType", "Header", "Current",
    "IndPoint", "LayerInfo", "Records", "Drawing",
    "version", "status_text", "struct_size", "library_path",
]


class Kind(enum.IntEnum):
    """Entity kinds, the codes of the entity index (one per record type)."""

    LINE = 1
    CIRCLE = 2
    ARC = 3
    TEXT = 4
    POINT = 5
    MARK = 6
    DIM = 7
    BLOCK = 8
    SOLID2 = 9
    SOLID3 = 10
    SOLID4 = 11
    SOLID_C = 12
    SOLID_E = 13
    SOLID_O = 14
    SOLID_G = 15


class Status(enum.IntEnum):
    """The library's statuses: 0 success, positive no error, negative errors."""

    OK = 0
    NOT_ADDED = 1
    CANCELLED = 2
    STOPPED = 3
    ERR_NULL_HANDLE = -1
    ERR_NULL_ARGUMENT = -2
    ERR_RANGE = -3
    ERR_BUFFER_TOO_SMALL = -4
    ERR_NO_MEMORY = -5
    ERR_CANNOT_READ = -6
    ERR_CANNOT_WRITE = -7
    ERR_BAD_KIND = -8
    ERR_INTERNAL = -9


#: Colour and line-type numbers in the external numbering (10 and above map to the host's).
MODE_EXTERNAL = 1
#: Colour and line-type numbers taken as they are.
MODE_HOST = 0
#: An override of the walks that keeps the stored value.
KEEP = -1

# Struct ids of k482x_struct_size() besides the entity kinds.
_STRUCT_ATTR, _STRUCT_ENTITY_REF, _STRUCT_TEXT_TYPE = 101, 102, 103
_STRUCT_HEADER, _STRUCT_CURRENT, _STRUCT_IND_POINT, _STRUCT_LAYER = 104, 105, 106, 107


# --- exceptions --------------------------------------------------------------------


class Error(Exception):
    """A call of the library ended with an error status (``status``, ``Status``)."""

    def __init__(self, status, function=""):
        self.status = status
        self.function = function
        text = _lib.k482x_status_text(status).decode("utf-8") if _lib else str(status)
        super().__init__(f"{function}: {text}" if function else text)


class NullHandleError(Error):
    """The drawing is closed."""


class NullArgumentError(Error, ValueError):
    """A text, path or output was None."""


class RangeError(Error, IndexError):
    """An index, number or count is out of range."""


class BufferTooSmallError(Error):
    """A buffer cannot hold the result."""


class NoMemoryError(Error, MemoryError):
    """Memory ran out inside the library."""


class CannotReadError(Error):
    """The file is missing or could not be opened or read."""


class CannotWriteError(Error):
    """The file could not be written (it is then removed)."""


class BadKindError(Error, ValueError):
    """The entity kind is unknown."""


class InternalError(Error):
    """An unexpected failure inside the library."""


class StaleRecordsError(RuntimeError):
    """The entities changed (or the drawing was closed) after these records were handed out."""


_ERRORS = {
    Status.ERR_NULL_HANDLE: NullHandleError,
    Status.ERR_NULL_ARGUMENT: NullArgumentError,
    Status.ERR_RANGE: RangeError,
    Status.ERR_BUFFER_TOO_SMALL: BufferTooSmallError,
    Status.ERR_NO_MEMORY: NoMemoryError,
    Status.ERR_CANNOT_READ: CannotReadError,
    Status.ERR_CANNOT_WRITE: CannotWriteError,
    Status.ERR_BAD_KIND: BadKindError,
    Status.ERR_INTERNAL: InternalError,
}


def _raise_for(status, function):
    raise _ERRORS.get(status, Error)(status, function)


# --- records -----------------------------------------------------------------------

_i32 = ctypes.c_int32
_f64 = ctypes.c_double
_ptr = ctypes.c_void_p  # a text: read with its length, never scanned for the NUL


def _utf8(address, length):
    return ctypes.string_at(address, length).decode("utf-8") if length else ""


class Record(ctypes.Structure):
    """Base of the record types: a plain C struct with a readable repr."""

    def copy(self):
        """A copy that owns its numbers (its texts still point into the drawing)."""
        return type(self).from_buffer_copy(self)

    def to_dict(self):
        """The fields as a dict of Python values, texts decoded: safe to keep."""
        out = {}
        for name, ctype in self._fields_:
            if name.startswith("_") or name.endswith("_len") or name.startswith("reserved"):
                continue
            value = getattr(self, name)
            if isinstance(value, Record):
                value = value.to_dict()
            elif isinstance(value, ctypes.Array):
                value = [v.to_dict() if isinstance(v, Record) else v for v in value]
            out[name] = value
        for name in getattr(type(self), "_texts_", ()):
            out[name] = getattr(self, name)
        return out

    def __repr__(self):
        fields = ", ".join(f"{k}={v!r}" for k, v in self.to_dict().items())
        return f"{type(self).__name__}({fields})"

    def __eq__(self, other):  # the fields, not the padding that reserved fields fill
        return type(self) is type(other) and self.to_dict() == other.to_dict()

    __hash__ = None


def _text_property(pointer_field, length_field, doc):
    def get(self):
        return _utf8(getattr(self, pointer_field), getattr(self, length_field))

    return property(get, doc=doc)


class Attr(Record):
    """The attributes every entity record begins with (the host's own numbers)."""

    _fields_ = [("ip_no", _i32), ("lgrp", _i32), ("lay", _i32), ("col", _i32),
                ("ltp", _i32), ("wid", _i32), ("attr", _i32)]


class EntityRef(Record):
    """An entry of the entity index: the kind and the position in that kind's records."""

    _fields_ = [("kind", _i32), ("pos", _i32)]


class Line(Record):
    """A line from (x1, y1) to (x2, y2); crv_no its polyline, 0 none."""

    _fields_ = [("att", Attr), ("crv_no", _i32),
                ("x1", _f64), ("y1", _f64), ("x2", _f64), ("y2", _f64)]


class Circle(Record):
    """A circle: centre (cx, cy), radius cr."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("cx", _f64), ("cy", _f64), ("cr", _f64)]


class Arc(Record):
    """An arc: centre, radius, start and end values, the two shape values."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("cx", _f64), ("cy", _f64), ("cr", _f64),
                ("sa", _f64), ("ea", _f64), ("he", _f64), ("ka", _f64)]


class Text(Record):
    """A text: kind no, the point (x1, y1), the vector (x2, y2), ``font`` and ``text``."""

    _fields_ = [("att", Attr), ("no", _i32), ("cc", _i32), ("cn", _i32),
                ("mw", _f64), ("mh", _f64), ("md", _f64),
                ("x1", _f64), ("y1", _f64), ("x2", _f64), ("y2", _f64),
                ("_font", _ptr), ("_text", _ptr), ("font_len", _i32), ("text_len", _i32)]
    _texts_ = ("font", "text")
    font = _text_property("_font", "font_len", "The font name ('' when none).")
    text = _text_property("_text", "text_len", "The string.")


class Point(Record):
    """A point (px, py)."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("px", _f64), ("py", _f64)]


class Mark(Record):
    """A marked point: position, size factor bai, angle ang, mark code cod."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("px", _f64), ("py", _f64),
                ("bai", _f64), ("ang", _f64), ("cod", _i32), ("reserved2", _i32)]


class Dim(Record):
    """A dimension: its attributes, the measured line ``lin`` and its text ``txt``."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("lin", Line), ("txt", Text)]


class Block(Record):
    """A block reference: the insertion point (px, py) and ``name``."""

    _fields_ = [("att", Attr), ("reserved", _i32), ("px", _f64), ("py", _f64),
                ("_name", _ptr), ("name_len", _i32), ("reserved2", _i32)]
    _texts_ = ("name",)
    name = _text_property("_name", "name_len", "The block name.")


class Solid2(Record):
    """A solid of two points; color the RGB painted when the colour number is 10."""

    _fields_ = [("att", Attr), ("color", _i32),
                ("x1", _f64), ("y1", _f64), ("x2", _f64), ("y2", _f64)]


class Solid3(Record):
    """A solid of three points."""

    _fields_ = [("att", Attr), ("color", _i32), ("x1", _f64), ("y1", _f64),
                ("x2", _f64), ("y2", _f64), ("x3", _f64), ("y3", _f64)]


class Solid4(Record):
    """A solid of four points."""

    _fields_ = [("att", Attr), ("color", _i32), ("x1", _f64), ("y1", _f64), ("x2", _f64),
                ("y2", _f64), ("x3", _f64), ("y3", _f64), ("x4", _f64), ("y4", _f64)]


class SolidC(Record):
    """A solid bounded by an arc (kinds SOLID_C and SOLID_E), fl its code."""

    _fields_ = [("att", Attr), ("color", _i32), ("cx", _f64), ("cy", _f64), ("cr", _f64),
                ("he", _f64), ("ka", _f64), ("sa", _f64), ("da", _f64),
                ("fl", _i32), ("reserved", _i32)]


class SolidD(Record):
    """A ring-shaped solid (kinds SOLID_O and SOLID_G), ri the inner radius."""

    _fields_ = [("att", Attr), ("color", _i32), ("cx", _f64), ("cy", _f64), ("cr", _f64),
                ("he", _f64), ("ka", _f64), ("sa", _f64), ("da", _f64), ("ri", _f64)]


class TextType(Record):
    """A text type of the header's table: width, height, spacing, colour."""

    _fields_ = [("w", _f64), ("h", _f64), ("d", _f64), ("col", _i32), ("reserved", _i32)]


class Header(Record):
    """The header values; ``text_types[1..10]`` the text types, ``file_name`` the drawing's."""

    _fields_ = [("moji_code", _i32), ("zusun", _i32), ("width_lines", _i32),
                ("ipoint_count", _i32), ("jikukaku", _f64), ("lgrp_scale", _f64 * 16),
                ("zumen_xsize", _f64), ("zumen_ysize", _f64),
                ("area_x1", _f64), ("area_y1", _f64), ("area_x2", _f64), ("area_y2", _f64),
                ("text_types", TextType * 11), ("_file_name", _ptr), ("file_name_len", _i32),
                ("reserved", _i32)]
    _texts_ = ("file_name",)
    file_name = _text_property("_file_name", "file_name_len", "The drawing's file name.")


class Current(Record):
    """The current attributes (the first line of each kind in the file) and ``font``.

    Assigning ``font`` keeps the encoded text with the record, for
    :attr:`Drawing.current`'s setter, which sets the font only when it was assigned.
    """

    _fields_ = [("lgrp", _i32), ("lay", _i32), ("col", _i32), ("ltp", _i32), ("wid", _i32),
                ("mjs", _i32), ("mjs_w", _f64), ("mjs_h", _f64), ("mjs_d", _f64),
                ("mjs_c", _i32), ("font_len", _i32), ("_font", _ptr)]
    _texts_ = ("font",)

    @property
    def font(self):
        """The font name ('' when none)."""
        return _utf8(self._font, self.font_len)

    @font.setter
    def font(self, value):
        if value is None:
            self._font_bytes = None
            self._font, self.font_len = None, 0
            return
        data = value.encode("utf-8")
        self._font_bytes = ctypes.create_string_buffer(data)
        self._font = ctypes.addressof(self._font_bytes)
        self.font_len = len(data)


class IndPoint(Record):
    """An indicated point of the host ("hp" line)."""

    _fields_ = [("flg", _i32), ("sta", _i32), ("x", _f64), ("y", _f64)]


class LayerInfo(Record):
    """A layer group or layer: its state and ``name``."""

    _fields_ = [("state", _i32), ("name_len", _i32), ("_name", _ptr)]
    _texts_ = ("name",)
    name = _text_property("_name", "name_len", "Its name.")


#: The record type of each entity kind.
RECORD_TYPES = {
    Kind.LINE: Line, Kind.CIRCLE: Circle, Kind.ARC: Arc, Kind.TEXT: Text, Kind.POINT: Point,
    Kind.MARK: Mark, Kind.DIM: Dim, Kind.BLOCK: Block, Kind.SOLID2: Solid2,
    Kind.SOLID3: Solid3, Kind.SOLID4: Solid4, Kind.SOLID_C: SolidC, Kind.SOLID_E: SolidC,
    Kind.SOLID_O: SolidD, Kind.SOLID_G: SolidD,
}
_STRUCTS = dict(RECORD_TYPES)
_STRUCTS.update({_STRUCT_ATTR: Attr, _STRUCT_ENTITY_REF: EntityRef,
                 _STRUCT_TEXT_TYPE: TextType, _STRUCT_HEADER: Header,
                 _STRUCT_CURRENT: Current, _STRUCT_IND_POINT: IndPoint,
                 _STRUCT_LAYER: LayerInfo})


# --- the library ---------------------------------------------------------------------

_H = ctypes.c_void_p  # k482x_drawing*
_TEXT = ctypes.c_char_p
_NAME_FN = ctypes.CFUNCTYPE(_i32, ctypes.c_void_p, _i32, ctypes.c_void_p, _i32)
_POLL_FN = ctypes.CFUNCTYPE(_i32, ctypes.c_void_p)
_ATTR_P = ctypes.POINTER(Attr)
_OUT_P = ctypes.c_void_p  # outputs are passed by byref()


def _signatures():
    """name -> argument types; every function returns an int32 status unless listed."""
    d, i, t, o = _f64, _i32, _TEXT, _OUT_P
    sig = {
        "k482x_clear": [], "k482x_read": [t], "k482x_read_names": [t, _NAME_FN, ctypes.c_void_p],
        "k482x_save": [t], "k482x_get_header": [o], "k482x_set_header": [o],
        "k482x_get_current": [o], "k482x_set_current": [o], "k482x_get_rgb_table": [o, o],
        "k482x_get_ind_point": [i, o], "k482x_get_layer_group": [i, o],
        "k482x_get_layer": [i, i, o], "k482x_count": [i, o], "k482x_entity_index": [o, o],
        "k482x_records": [i, o, o], "k482x_copy_records": [i, i, i, o, ctypes.c_size_t],
        "k482x_command_count": [o], "k482x_command_at": [i, o, o], "k482x_pline_count": [o],
        "k482x_s_init": [], "k482x_stop_exchange": [], "k482x_send": [t], "k482x_comment": [t],
        "k482x_s_area": [], "k482x_s_lgrp": [i], "k482x_s_lay": [i], "k482x_s_col": [i, i],
        "k482x_s_ltp": [i, i], "k482x_s_wid": [i], "k482x_s_mjs": [i, d, d, d, i, i],
        "k482x_s_mbs": [i], "k482x_s_font": [t], "k482x_s_pcol": [i, i], "k482x_s_scol": [i],
        "k482x_s_scol_rgb": [i, i, i], "k482x_s_attr": [i], "k482x_s_attr5": [i] * 5,
        "k482x_s_line": [d] * 4, "k482x_s_pline_start": [], "k482x_s_pline_end": [],
        "k482x_s_pline_set": [d] * 4, "k482x_s_pline": [], "k482x_s_pline_reset": [],
        "k482x_s_ten": [d, d], "k482x_s_mark": [d, d, d, d, i], "k482x_s_circle": [d] * 3,
        "k482x_s_arc": [d] * 7, "k482x_s_text": [i, d, d, d, d, t], "k482x_s_dim": [d] * 8 + [t],
        "k482x_s_solid2": [d] * 4, "k482x_s_solid3": [d] * 6, "k482x_s_solid4": [d] * 8,
        "k482x_s_solid_c": [d] * 7 + [i], "k482x_s_solid_d": [d] * 7 + [i],
        "k482x_s_solid_o": [d] * 8, "k482x_s_solid_g": [d] * 8,
        "k482x_s_ent_all": [i] * 8 + [_POLL_FN, ctypes.c_void_p],
        "k482x_s_ent_allp": [i] * 8 + [_POLL_FN, ctypes.c_void_p],
        "k482x_a_lgrp": [i], "k482x_a_lay": [i], "k482x_a_col": [i, i], "k482x_a_ltp": [i, i],
        "k482x_a_wid": [i], "k482x_a_mjs": [i, d, d, d, i, i], "k482x_a_mbs": [i],
        "k482x_a_font": [t], "k482x_a_pcol": [i, i], "k482x_a_scol": [i],
        "k482x_a_scol_rgb": [i, i, i], "k482x_a_attr": [i], "k482x_get_working_attr": [o],
        "k482x_get_display_colors": [o, o], "k482x_get_color_disp": [i, o],
        "k482x_a_line": [_ATTR_P] + [d] * 4, "k482x_a_ten": [_ATTR_P, d, d],
        "k482x_a_mark": [_ATTR_P, d, d, d, d, i], "k482x_a_circle": [_ATTR_P] + [d] * 3,
        "k482x_a_arc": [_ATTR_P] + [d] * 7, "k482x_a_text": [_ATTR_P, i, d, d, d, d, t],
        "k482x_a_dim": [_ATTR_P] + [d] * 8 + [t], "k482x_a_solid2": [_ATTR_P] + [d] * 4,
        "k482x_a_solid3": [_ATTR_P] + [d] * 6, "k482x_a_solid4": [_ATTR_P] + [d] * 8,
        "k482x_a_solid_c": [_ATTR_P] + [d] * 7 + [i],
        "k482x_a_solid_d": [_ATTR_P] + [d] * 7 + [i],
        "k482x_a_solid_o": [_ATTR_P] + [d] * 8, "k482x_a_solid_g": [_ATTR_P] + [d] * 8,
    }
    return {name: [_H] + args for name, args in sig.items()}


def _candidates():
    """Where the library is looked for, in order: paths first, then bare names."""
    here = os.path.dirname(os.path.abspath(__file__))
    if sys.platform == "win32":
        names = ["k482x.dll"]
        folders = [here, os.path.dirname(here)]  # beside, then the SDK folder above python/
    else:
        names = ["libk482x.so.0", "libk482x.so"]
        # beside, then the lib folder of an installed prefix (share/k482/python/..).
        folders = [here, os.path.join(here, os.pardir, os.pardir, os.pardir, "lib")]
    for folder in folders:
        for name in names:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path):
                yield path
    if sys.platform != "win32":
        yield from names  # the system's loader: LD_LIBRARY_PATH, the cache, /usr/lib
    import ctypes.util  # only now: it takes a while to import

    found = ctypes.util.find_library("k482x")  # on Windows it searches PATH
    if found:
        yield found


def _load():
    errors = []
    for candidate in _candidates():
        try:
            lib = ctypes.CDLL(candidate)
        except OSError as e:
            errors.append(f"{candidate}: {e}")
            continue
        lib._k482x_path = candidate
        return lib
    raise ImportError("k482x: cannot load the k482x library (libk482x.so.0 / k482x.dll); "
                      "put it beside k482x.py or on the system's library path. Tried: "
                      + "; ".join(errors or ["nothing found"]))


def _declare(lib):
    lib.k482x_version.restype = ctypes.c_char_p
    lib.k482x_version.argtypes = []
    lib.k482x_status_text.restype = ctypes.c_char_p
    lib.k482x_status_text.argtypes = [_i32]
    lib.k482x_struct_size.restype = ctypes.c_size_t
    lib.k482x_struct_size.argtypes = [_i32]
    lib.k482x_create.restype = _H
    lib.k482x_create.argtypes = []
    lib.k482x_free.restype = None
    lib.k482x_free.argtypes = [_H]
    for name, args in _signatures().items():
        function = getattr(lib, name)
        function.restype = _i32
        function.argtypes = args
    for struct_id, cls in _STRUCTS.items():
        size = lib.k482x_struct_size(struct_id)
        if size != ctypes.sizeof(cls):
            raise ImportError(f"k482x: {cls.__name__} is {ctypes.sizeof(cls)} bytes here but "
                              f"{size} in the library {lib._k482x_path}: they do not belong "
                              "together")


_lib = None
_lib = _load()
_declare(_lib)


def version():
    """The version of k482 the library was built from, "MAJOR.MINOR.PATCH"."""
    return _lib.k482x_version().decode("ascii")


def status_text(status):
    """The library's English description of a status."""
    return _lib.k482x_status_text(status).decode("utf-8")


def struct_size(struct_id):
    """The size in bytes of a struct as the library was built (0 for an unknown id)."""
    return _lib.k482x_struct_size(struct_id)


def library_path():
    """The file (or name, when found through the system's loader) the library was loaded from."""
    return _lib._k482x_path


def _text_arg(text):
    return None if text is None else text.encode("utf-8")


def _path_arg(path):
    return None if path is None else os.fsdecode(path).encode("utf-8")


# --- bulk records ---------------------------------------------------------------------

_FORMATS = {ctypes.c_double: "d", ctypes.c_int32: "i"}


def _field(cls, dotted):
    """(offset, ctype) of a field, nested ones named with dots ("lin.x1")."""
    offset = 0
    ctype = cls
    for part in dotted.split("."):
        descriptor = getattr(ctype, part, None)
        types = dict(getattr(ctype, "_fields_", ()))
        if part not in types or descriptor is None:
            raise AttributeError(f"{ctype.__name__} has no field {part!r}")
        offset += descriptor.offset
        ctype = types[part]
    return offset, ctype


class Records:
    """All records of one kind (or the entity index) as a sequence, without a copy.

    Indexing and iteration give ctypes records that look into the drawing's memory.
    :meth:`column` gives one numeric field of every record as a memoryview, which
    builtins such as min(), max() and sum() walk at C speed.
    """

    def __init__(self, drawing, record_type, address, count):
        self._drawing = drawing
        self._generation = drawing._generation
        self.record_type = record_type
        self._count = count
        self._array = (record_type * count).from_address(address) if count else ()

    def _check(self):
        if self._generation != self._drawing._generation:
            raise StaleRecordsError("the drawing's entities changed since these records were "
                                    "handed out")

    def __len__(self):
        return self._count

    def __getitem__(self, index):
        self._check()
        if isinstance(index, slice):
            return [self._array[i] for i in range(*index.indices(self._count))]
        return self._array[index]

    def __iter__(self):
        self._check()
        return iter(self._array)

    def column(self, field):
        """One field of every record as a memoryview of floats ('d') or ints ('i').

        ``field`` names a double or int32 field, nested with dots ("lin.x1",
        "att.lay"). The view reads the drawing's memory: use it before the entities
        change.
        """
        self._check()
        offset, ctype = _field(self.record_type, field)
        fmt = _FORMATS.get(ctype)
        if fmt is None:
            raise TypeError(f"{field!r} is not a number field")
        width = ctypes.sizeof(ctype)
        size = ctypes.sizeof(self.record_type)
        if not self._count:
            return memoryview(b"").cast(fmt)
        raw = memoryview(self._array).cast("B").cast(fmt)
        return raw[offset // width::size // width]

    def __repr__(self):
        return f"<Records of {self.record_type.__name__}: {self._count}>"


# --- the drawing ------------------------------------------------------------------------


class Drawing:
    """A drawing: the model read from an exchange file, and the command writer.

    Use it as a context manager, or call :meth:`close`. ``len(drawing)`` is the number of
    stored entities; iterating it gives every entity's record in the order stored.
    """

    def __init__(self, path=None):
        """A new, empty drawing; with path, read that exchange file into it."""
        self._generation = 0
        self._handle = _lib.k482x_create()
        if not self._handle:
            raise NoMemoryError(Status.ERR_NO_MEMORY, "k482x_create")
        if path is not None:
            self.read(path)

    def close(self):
        """Frees the drawing and all it handed out. Calls after it raise NullHandleError."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._generation += 1
            _lib.k482x_free(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()

    @property
    def closed(self):
        return not self._handle

    def _call(self, name, *args):
        status = getattr(_lib, name)(self._handle, *args)
        if status < 0:
            _raise_for(status, name)
        return status

    def _changed(self, name, *args):
        """A call that may change the entities: records handed out before turn stale."""
        self._generation += 1
        return self._call(name, *args)

    # --- files
    def read(self, path):
        """Reads the exchange file at path on top of what the drawing holds.

        Raises CannotReadError (missing or unreadable) or NoMemoryError; what was read
        before the failure stays.
        """
        self._changed("k482x_read", _path_arg(path))

    def read_names(self, path, receiver):
        """Reads path keeping no entity: receiver(kind, name) gets the string of each
        text and the name of each block in the order of the file. A truthy return value
        stops the reading. Returns True when the whole file was read, False when the
        receiver stopped it. An exception in receiver stops it and is raised here."""
        failure = []

        def call(user, kind, name, length):
            try:
                return 1 if receiver(Kind(kind), _utf8(name, length)) else 0
            except BaseException as e:  # carried over the library, raised below
                failure.append(e)
                return 1

        callback = _NAME_FN(call)
        try:
            status = self._changed("k482x_read_names", _path_arg(path), callback, None)
        finally:
            if failure:
                raise failure[0]
        return status == Status.OK

    def save(self, path):
        """Writes the command buffer to path ("hq" alone when empty). CannotWriteError
        when it cannot (the file is then removed)."""
        self._call("k482x_save", _path_arg(path))

    def clear(self):
        """Empties the drawing (header, layers, current attributes, entities, buffer)."""
        self._changed("k482x_clear")

    # --- header, current attributes, tables
    @property
    def header(self):
        """A copy of the header values (its file_name points into the drawing)."""
        out = Header()
        self._call("k482x_get_header", ctypes.byref(out))
        return out

    @header.setter
    def header(self, values):
        self._call("k482x_set_header", ctypes.byref(values))

    @property
    def current(self):
        """A copy of the current attributes; assign a Current to set them (the font only
        when it was assigned to the record: ``values.font = "..."``)."""
        out = Current()
        self._call("k482x_get_current", ctypes.byref(out))
        return out

    @current.setter
    def current(self, values):
        if getattr(values, "_font_bytes", None) is None:
            values = values.copy()
            values._font = None  # the font stays as it is
        self._call("k482x_set_current", ctypes.byref(values))

    @property
    def rgb_table(self):
        """The "hrgb" colour table as a tuple of 357 ints (entries 1..356 used)."""
        values = ctypes.POINTER(_i32)()
        count = _i32()
        self._call("k482x_get_rgb_table", ctypes.byref(values), ctypes.byref(count))
        return tuple(values[:count.value])

    def ind_point(self, no):
        """Indicated point no, 0..99."""
        out = IndPoint()
        self._call("k482x_get_ind_point", no, ctypes.byref(out))
        return out

    def layer_group(self, lgrp):
        """Layer group lgrp (0..15): its state and name."""
        out = LayerInfo()
        self._call("k482x_get_layer_group", lgrp, ctypes.byref(out))
        return out

    def layer(self, lgrp, lay):
        """Layer lay (0..15) of layer group lgrp (0..15): its state and name."""
        out = LayerInfo()
        self._call("k482x_get_layer", lgrp, lay, ctypes.byref(out))
        return out

    # --- entities
    def count(self, kind=0):
        """The number of stored entities of a kind, or of all with 0."""
        out = _i32()
        self._call("k482x_count", int(kind), ctypes.byref(out))
        return out.value

    def __len__(self):
        return self.count()

    def records(self, kind):
        """All records of a kind (a Kind) as a Records sequence, in one call."""
        kind = Kind(kind)
        address = ctypes.c_void_p()
        count = _i32()
        self._call("k482x_records", int(kind), ctypes.byref(address), ctypes.byref(count))
        return Records(self, RECORD_TYPES[kind], address.value, count.value)

    def copy_records(self, kind, first=0, count=None):
        """A copy of count records of a kind from position first on, in one call: a
        ctypes array that owns its numbers (texts still point into the drawing)."""
        kind = Kind(kind)
        if count is None:
            count = max(self.count(kind) - first, 0)
        record_type = RECORD_TYPES[kind]
        out = (record_type * count)()
        self._call("k482x_copy_records", int(kind), first, count, out, ctypes.sizeof(out))
        return out

    def entity_index(self):
        """The entity index: EntityRef records (kind, pos) in the order stored."""
        address = ctypes.c_void_p()
        count = _i32()
        self._call("k482x_entity_index", ctypes.byref(address), ctypes.byref(count))
        return Records(self, EntityRef, address.value, count.value)

    def __iter__(self):
        """Every entity's record in the order stored (a few calls for the whole drawing)."""
        index = self.entity_index()
        kinds = index.column("kind")
        positions = index.column("pos")
        by_kind = {}
        generation = self._generation
        for kind, pos in zip(kinds, positions):
            if generation != self._generation:
                raise StaleRecordsError("the drawing's entities changed during the iteration")
            records = by_kind.get(kind)
            if records is None:
                records = by_kind[kind] = self.records(kind)._array
            yield records[pos]

    lines = property(lambda self: self.records(Kind.LINE), doc="All lines (Records).")
    circles = property(lambda self: self.records(Kind.CIRCLE), doc="All circles.")
    arcs = property(lambda self: self.records(Kind.ARC), doc="All arcs.")
    texts = property(lambda self: self.records(Kind.TEXT), doc="All texts.")
    points = property(lambda self: self.records(Kind.POINT), doc="All points.")
    marks = property(lambda self: self.records(Kind.MARK), doc="All marks.")
    dims = property(lambda self: self.records(Kind.DIM), doc="All dimensions.")
    blocks = property(lambda self: self.records(Kind.BLOCK), doc="All block references.")
    solids2 = property(lambda self: self.records(Kind.SOLID2), doc="Solids of two points.")
    solids3 = property(lambda self: self.records(Kind.SOLID3), doc="Solids of three points.")
    solids4 = property(lambda self: self.records(Kind.SOLID4), doc="Solids of four points.")
    solids_c = property(lambda self: self.records(Kind.SOLID_C), doc="Arc-bounded solids.")
    solids_e = property(lambda self: self.records(Kind.SOLID_E), doc="The second such kind.")
    solids_o = property(lambda self: self.records(Kind.SOLID_O), doc="Ring-shaped solids.")
    solids_g = property(lambda self: self.records(Kind.SOLID_G), doc="The second ring kind.")

    # --- command buffer
    @property
    def commands(self):
        """The command lines written so far, as a list of str."""
        count = _i32()
        self._call("k482x_command_count", ctypes.byref(count))
        line = ctypes.c_void_p()
        length = _i32()
        out = []
        for i in range(count.value):
            self._call("k482x_command_at", i, ctypes.byref(line), ctypes.byref(length))
            out.append(_utf8(line.value, length.value))
        return out

    @property
    def pline_count(self):
        """The number of pending segments in the polyline buffer."""
        count = _i32()
        self._call("k482x_pline_count", ctypes.byref(count))
        return count.value

    def s_init(self):
        """Resets the writer (call it after reading, before writing)."""
        self._call("k482x_s_init")

    def stop_exchange(self):
        """Empties the command buffer."""
        self._call("k482x_stop_exchange")

    def send(self, line):
        """Appends line, unchanged."""
        self._call("k482x_send", _text_arg(line))

    def comment(self, text):
        """Appends the comment line "h#" + text."""
        self._call("k482x_comment", _text_arg(text))

    # --- attribute commands (a line only when the value changes)
    def s_area(self): self._call("k482x_s_area")
    def s_lgrp(self, lgrp): self._call("k482x_s_lgrp", lgrp)
    def s_lay(self, lay): self._call("k482x_s_lay", lay)
    def s_col(self, col, mode=MODE_EXTERNAL): self._call("k482x_s_col", col, mode)
    def s_ltp(self, ltp, mode=MODE_EXTERNAL): self._call("k482x_s_ltp", ltp, mode)
    def s_wid(self, wid): self._call("k482x_s_wid", wid)

    def s_mjs(self, mjs, mw=0.0, mh=0.0, md=0.0, col=0, mode=MODE_EXTERNAL):
        self._call("k482x_s_mjs", mjs, mw, mh, md, col, mode)

    def s_mbs(self, mbs): self._call("k482x_s_mbs", mbs)
    def s_font(self, font): self._call("k482x_s_font", _text_arg(font))
    def s_pcol(self, col, mode=MODE_EXTERNAL): self._call("k482x_s_pcol", col, mode)
    def s_scol(self, rgb): self._call("k482x_s_scol", rgb)
    def s_scol_rgb(self, r, g, b): self._call("k482x_s_scol_rgb", r, g, b)
    def s_attr(self, bits): self._call("k482x_s_attr", bits)
    def s_attr5(self, at1, at2, at3, at4, at5): self._call("k482x_s_attr5", at1, at2, at3, at4, at5)

    # --- entity commands (degenerate input writes nothing)
    def s_line(self, x1, y1, x2, y2): self._call("k482x_s_line", x1, y1, x2, y2)
    def s_pline_start(self): self._call("k482x_s_pline_start")
    def s_pline_end(self): self._call("k482x_s_pline_end")
    def s_pline_set(self, x1, y1, x2, y2): self._call("k482x_s_pline_set", x1, y1, x2, y2)
    def s_pline(self): self._call("k482x_s_pline")
    def s_pline_reset(self): self._call("k482x_s_pline_reset")
    def s_ten(self, x, y): self._call("k482x_s_ten", x, y)

    def s_mark(self, x, y, bai=1.0, ang=0.0, cod=1):
        self._call("k482x_s_mark", x, y, bai, ang, cod)

    def s_circle(self, x, y, r): self._call("k482x_s_circle", x, y, r)

    def s_arc(self, x, y, r, sa, ea, h=1.0, ka=0.0):
        self._call("k482x_s_arc", x, y, r, sa, ea, h, ka)

    def s_text(self, no, x1, y1, x2, y2, text):
        self._call("k482x_s_text", no, x1, y1, x2, y2, _text_arg(text))

    def s_dim(self, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, text=""):
        self._call("k482x_s_dim", lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, _text_arg(text))

    def s_solid2(self, x1, y1, x2, y2): self._call("k482x_s_solid2", x1, y1, x2, y2)

    def s_solid3(self, x1, y1, x2, y2, x3, y3):
        self._call("k482x_s_solid3", x1, y1, x2, y2, x3, y3)

    def s_solid4(self, x1, y1, x2, y2, x3, y3, x4, y4):
        self._call("k482x_s_solid4", x1, y1, x2, y2, x3, y3, x4, y4)

    def s_solid_c(self, x, y, r, h, ka, sa, da, cod):
        self._call("k482x_s_solid_c", x, y, r, h, ka, sa, da, cod)

    def s_solid_d(self, x, y, r, h, ka, sa, da, cod):
        self._call("k482x_s_solid_d", x, y, r, h, ka, sa, da, cod)

    def s_solid_o(self, x, y, r, h, ka, sa, da, ri):
        self._call("k482x_s_solid_o", x, y, r, h, ka, sa, da, ri)

    def s_solid_g(self, x, y, r, h, ka, sa, da, ri):
        self._call("k482x_s_solid_g", x, y, r, h, ka, sa, da, ri)

    # --- re-emitting walks
    def _walk(self, name, lgrp, lay, col, ltp, wid, tcol, mbs, scol, poll):
        if poll is None:
            return self._call(name, lgrp, lay, col, ltp, wid, tcol, mbs, scol,
                              _POLL_FN(), None) == Status.OK
        failure = []

        def call(user):
            try:
                return 1 if poll() else 0
            except BaseException as e:  # carried over the library, raised below
                failure.append(e)
                return 1

        callback = _POLL_FN(call)
        try:
            status = self._call(name, lgrp, lay, col, ltp, wid, tcol, mbs, scol, callback, None)
        finally:
            if failure:
                raise failure[0]
        return status == Status.OK

    def s_ent_all(self, lgrp=KEEP, lay=KEEP, col=KEEP, ltp=KEEP, wid=KEEP, tcol=KEEP,
                  mbs=KEEP, scol=KEEP, poll=None):
        """Writes every stored entity back (blocks excepted) with the overrides given.

        poll() is asked every 100 entities; a truthy answer abandons the walk, empties
        the command buffer and makes the call return False. Without poll, Esc is read
        as the library's own walks do. Returns True when the walk went through.
        """
        return self._walk("k482x_s_ent_all", lgrp, lay, col, ltp, wid, tcol, mbs, scol, poll)

    def s_ent_allp(self, lgrp=KEEP, lay=KEEP, col=KEEP, ltp=KEEP, wid=KEEP, tcol=KEEP,
                   mbs=KEEP, scol=KEEP, poll=None):
        """As :meth:`s_ent_all`, the polylines rebuilt from the lines' curve numbers."""
        return self._walk("k482x_s_ent_allp", lgrp, lay, col, ltp, wid, tcol, mbs, scol, poll)

    # --- attribute setters of the entity-adding interface
    def a_lgrp(self, lgrp): self._call("k482x_a_lgrp", lgrp)
    def a_lay(self, lay): self._call("k482x_a_lay", lay)
    def a_col(self, col, mode=MODE_EXTERNAL): self._call("k482x_a_col", col, mode)
    def a_ltp(self, ltp, mode=MODE_EXTERNAL): self._call("k482x_a_ltp", ltp, mode)
    def a_wid(self, wid): self._call("k482x_a_wid", wid)

    def a_mjs(self, mjs, mw=0.0, mh=0.0, md=0.0, col=0, mode=MODE_EXTERNAL):
        self._call("k482x_a_mjs", mjs, mw, mh, md, col, mode)

    def a_mbs(self, mbs): self._call("k482x_a_mbs", mbs)
    def a_font(self, font): self._call("k482x_a_font", _text_arg(font))
    def a_pcol(self, col, mode=MODE_EXTERNAL): self._call("k482x_a_pcol", col, mode)
    def a_scol(self, rgb): self._call("k482x_a_scol", rgb)
    def a_scol_rgb(self, r, g, b): self._call("k482x_a_scol_rgb", r, g, b)
    def a_attr(self, bits): self._call("k482x_a_attr", bits)

    @property
    def working_attr(self):
        """The attributes the next added entity gets."""
        out = Attr()
        self._call("k482x_get_working_attr", ctypes.byref(out))
        return out

    @property
    def display_colors(self):
        """(col, scol): the display RGB of the last colour set and the solid value kept."""
        col, scol = _i32(), _i32()
        self._call("k482x_get_display_colors", ctypes.byref(col), ctypes.byref(scol))
        return col.value, scol.value

    def color_disp(self, col):
        """The display RGB of a host colour number (0 for one without)."""
        out = _i32()
        self._call("k482x_get_color_disp", col, ctypes.byref(out))
        return out.value

    # --- entity adders: True when added, False when the input was degenerate
    def _add(self, name, attr, *args):
        pointer = None if attr is None else ctypes.byref(attr)
        return self._changed(name, pointer, *args) == Status.OK

    def a_line(self, x1, y1, x2, y2, attr=None):
        return self._add("k482x_a_line", attr, x1, y1, x2, y2)

    def a_ten(self, x, y, attr=None):
        return self._add("k482x_a_ten", attr, x, y)

    def a_mark(self, x, y, bai=1.0, ang=0.0, cod=1, attr=None):
        return self._add("k482x_a_mark", attr, x, y, bai, ang, cod)

    def a_circle(self, x, y, r, attr=None):
        return self._add("k482x_a_circle", attr, x, y, r)

    def a_arc(self, x, y, r, sa, ea, h=1.0, ka=0.0, attr=None):
        return self._add("k482x_a_arc", attr, x, y, r, sa, ea, h, ka)

    def a_text(self, no, x1, y1, x2, y2, text, attr=None):
        return self._add("k482x_a_text", attr, no, x1, y1, x2, y2, _text_arg(text))

    def a_dim(self, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, text="", attr=None):
        return self._add("k482x_a_dim", attr, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2,
                         _text_arg(text))

    def a_solid2(self, x1, y1, x2, y2, attr=None):
        return self._add("k482x_a_solid2", attr, x1, y1, x2, y2)

    def a_solid3(self, x1, y1, x2, y2, x3, y3, attr=None):
        return self._add("k482x_a_solid3", attr, x1, y1, x2, y2, x3, y3)

    def a_solid4(self, x1, y1, x2, y2, x3, y3, x4, y4, attr=None):
        return self._add("k482x_a_solid4", attr, x1, y1, x2, y2, x3, y3, x4, y4)

    def a_solid_c(self, x, y, r, h, ka, sa, da, cod, attr=None):
        return self._add("k482x_a_solid_c", attr, x, y, r, h, ka, sa, da, cod)

    def a_solid_d(self, x, y, r, h, ka, sa, da, cod, attr=None):
        return self._add("k482x_a_solid_d", attr, x, y, r, h, ka, sa, da, cod)

    def a_solid_o(self, x, y, r, h, ka, sa, da, ri, attr=None):
        return self._add("k482x_a_solid_o", attr, x, y, r, h, ka, sa, da, ri)

    def a_solid_g(self, x, y, r, h, ka, sa, da, ri, attr=None):
        return self._add("k482x_a_solid_g", attr, x, y, r, h, ka, sa, da, ri)
