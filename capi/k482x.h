/**
 * @file k482x.h
 * @brief The C interface of k482's drawing-exchange library.
 *
 * An external tool of the host CAD program is started by the host with the entities
 * the user selected written to the exchange file JWC_TEMP.TXT in the tool's folder.
 * The tool reads that file, and writes command lines back into the same file; when
 * the tool ends, the host applies them. This interface gives a tool written in C, or
 * in any language that can call C (Python's ctypes, C#'s P/Invoke, Delphi, C++ of any
 * compiler), the whole of the library: the reader, the drawing model, the command
 * writer, the re-emitting walks and the entity-adding interface.
 *
 * Libraries: libk482x.so.0 (Linux; link with `pkg-config --cflags --libs k482x`) and
 * k482x.dll (Windows; import library libk482x.dll.a, or a .lib made from k482x.def
 * with `lib /def:k482x.def /machine:x64`). The DLL depends on system DLLs only.
 *
 * @par Conventions
 * - Every function that takes a handle returns an int32_t status (K482X_OK, or one of
 *   the other K482X_ values below) and never crashes on a null handle, an index out of
 *   range, a null pointer or a buffer too small; memory running out is the status
 *   K482X_ERR_NO_MEMORY, never an abort. A call that fails with an error status
 *   leaves its output arguments untouched (but for the length that
 *   k482x_program_path() tells). No C++ exception ever leaves the library.
 * - Texts and paths are UTF-8, NUL-terminated, in both directions. Texts handed in
 *   are converted to the library's UTF-16 (an invalid UTF-8 sequence becomes
 *   U+FFFD); paths are converted to the platform's own form. Texts handed out are
 *   valid UTF-8 and come with their length in bytes (without the NUL), which spares a
 *   binding the scan for it.
 * - Counts, lengths and indexes are int32_t, as in the library's model; sizes of
 *   memory are size_t.
 * - Coordinates, sizes and radii are in drawing units; the other reals of an entity
 *   (angles, shape values) are kept and written exactly as given.
 * - Records are plain C structs of int32_t, double and pointers. On 64-bit platforms
 *   (Windows x64, Linux x86-64 and arm64) no struct has implicit padding: every field
 *   named `reserved` fills what would be padding; its value means nothing (the
 *   records of most kinds are handed out as the library stores them, without a copy).
 *   k482x_struct_size() tells a binding the size the library was built with.
 * - A freed or never-created handle that is not NULL is the caller's fault and cannot
 *   be detected: pass only handles from k482x_create() not yet given to k482x_free().
 *
 * @par Threads
 * One handle serves one thread at a time: the library takes no locks, so no two
 * threads may call functions on the same handle at once. Different handles may be
 * used on different threads at the same time. Functions without a handle
 * (k482x_version(), k482x_status_text(), k482x_struct_size(), k482x_program_path())
 * may be called from any thread at any time.
 *
 * @par Lifetime of what the library hands out
 * Records, arrays and texts handed out by pointer belong to the handle: the caller
 * never frees them, and they stay valid as follows, and in any case only until
 * k482x_free():
 * - entity records and their texts (k482x_records(), k482x_lines() and the other
 *   views, k482x_copy_records(), k482x_entity_index()): until the entities change,
 *   that is, until the next k482x_read(), k482x_clear() or entity adder
 *   (k482x_a_line() and its kin) on the handle;
 * - header, current-attribute and layer texts (k482x_get_header(),
 *   k482x_get_current(), k482x_get_layer_group(), k482x_get_layer()) and the colour
 *   table of k482x_get_rgb_table(): until the next k482x_read(), k482x_read_names(),
 *   k482x_clear(), k482x_set_header() or k482x_set_current();
 * - command lines (k482x_command_at()): until the next call that writes or drops
 *   commands (any k482x_s_ function, k482x_send(), k482x_comment(),
 *   k482x_stop_exchange(), k482x_clear()).
 * Texts handed to a callback are valid only during that call.
 *
 * @par Callbacks
 * A callback (the names receiver of k482x_read_names(), the poll of the walks) must
 * return normally: it must not longjmp, throw an exception of its language through
 * the library, or call functions on the same handle.
 */
#ifndef K482X_H
#define K482X_H

/** @mainpage k482x: the C interface of k482's drawing-exchange library
 * One header, k482x.h, declares the whole interface; its page is the reference:
 * the conventions (statuses, texts, lifetimes, threads) at its top, then every
 * function with what it does, its statuses and what it hands out. The example tool
 * examples/c/k482_frame.c (sdk/examples/c/ in the Windows zip) shows a whole tool. */

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(K482X_BUILD)
#define K482X_API __declspec(dllexport)
#else
#define K482X_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) && defined(K482X_BUILD)
#define K482X_API __attribute__((visibility("default")))
#else
#define K482X_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** @name Statuses
 * Zero is success, positive values are outcomes that are no error, negative values
 * are errors. k482x_status_text() names each. @{ */
#define K482X_OK 0        /**< Done. */
#define K482X_NOT_ADDED 1 /**< An adder refused degenerate input: nothing added. */
#define K482X_CANCELLED 2 /**< A walk was abandoned by its poll: its commands are dropped. */
#define K482X_STOPPED 3   /**< The names receiver asked to stop: reading ended there. */
#define K482X_ERR_NULL_HANDLE (-1)      /**< The handle is NULL. */
#define K482X_ERR_NULL_ARGUMENT (-2)    /**< A text, path, output or buffer pointer is NULL. */
#define K482X_ERR_RANGE (-3)            /**< An index, number or count is out of range. */
#define K482X_ERR_BUFFER_TOO_SMALL (-4) /**< The caller's buffer cannot hold the result. */
#define K482X_ERR_NO_MEMORY (-5)        /**< Memory ran out. */
#define K482X_ERR_CANNOT_READ (-6)      /**< The file is missing or could not be opened or read. */
#define K482X_ERR_CANNOT_WRITE (-7)     /**< The file could not be written (it is then removed). */
#define K482X_ERR_BAD_KIND (-8)         /**< The entity kind or struct id is unknown. */
#define K482X_ERR_INTERNAL (-9)         /**< An unexpected failure inside the library. */
/** @} */

/** @name Entity kinds
 * The kind codes of the entity index (k482x_entity_ref.kind), one per record type.
 * Blocks are read from the file only: never written or added. @{ */
#define K482X_KIND_LINE 1     /**< k482x_line */
#define K482X_KIND_CIRCLE 2   /**< k482x_circle */
#define K482X_KIND_ARC 3      /**< k482x_arc */
#define K482X_KIND_TEXT 4     /**< k482x_text */
#define K482X_KIND_POINT 5    /**< k482x_point */
#define K482X_KIND_MARK 6     /**< k482x_mark */
#define K482X_KIND_DIM 7      /**< k482x_dim */
#define K482X_KIND_BLOCK 8    /**< k482x_block */
#define K482X_KIND_SOLID2 9   /**< k482x_solid2, a solid of two points */
#define K482X_KIND_SOLID3 10  /**< k482x_solid3, a solid of three points */
#define K482X_KIND_SOLID4 11  /**< k482x_solid4, a solid of four points */
#define K482X_KIND_SOLID_C 12 /**< k482x_solid_c, a solid bounded by an arc ("sc") */
#define K482X_KIND_SOLID_E 13 /**< k482x_solid_c, the second kind bounded by an arc ("se") */
#define K482X_KIND_SOLID_O 14 /**< k482x_solid_d, a ring-shaped solid ("so") */
#define K482X_KIND_SOLID_G 15 /**< k482x_solid_d, the second ring-shaped kind ("sg") */
/** @} */

/** @name Struct ids of k482x_struct_size()
 * Besides the entity kinds above, which stand for their record types. @{ */
#define K482X_STRUCT_ATTR 101       /**< k482x_attr */
#define K482X_STRUCT_ENTITY_REF 102 /**< k482x_entity_ref */
#define K482X_STRUCT_TEXT_TYPE 103  /**< k482x_text_type */
#define K482X_STRUCT_HEADER 104     /**< k482x_header */
#define K482X_STRUCT_CURRENT 105    /**< k482x_current */
#define K482X_STRUCT_IND_POINT 106  /**< k482x_ind_point */
#define K482X_STRUCT_LAYER 107      /**< k482x_layer_info */
/** @} */

/** @name Argument values
 * @{ */
/** The mode of a colour or line-type argument for the external numbering: 1..9 are
 * kept, 10 and above map to the host's 101.. (colours) and 11.. (line types), 0 or
 * less stands for the current one. Any other mode takes the number as it is. */
#define K482X_MODE_EXTERNAL 1
/** The mode that takes a colour or line-type number as it is. */
#define K482X_MODE_HOST 0
/** An override of the walks that keeps the stored value. */
#define K482X_KEEP (-1)
/** @} */

/** A drawing: the model, its reader and its command writer. Opaque. */
typedef struct k482x_drawing k482x_drawing;

/** The attribute part that every entity record begins with: the host's own numbers,
 * stored unchecked. 28 bytes. */
typedef struct k482x_attr {
  int32_t ip_no; /**< indicated point ("hhp"); 0 = none */
  int32_t lgrp;  /**< layer group 0..15 */
  int32_t lay;   /**< layer 0..15 */
  int32_t col;   /**< colour number; point colour of points and marks, text-type colour of texts */
  int32_t ltp;   /**< line type number */
  int32_t wid;   /**< line width 0..30000 */
  int32_t attr;  /**< attribute bits 1, 2, 4, 8, 16 ("z1" .. "z5") */
} k482x_attr;

/** One entry of the entity index: a kind code (K482X_KIND_) and the 0-based position
 * in the records of that kind. 8 bytes. */
typedef struct k482x_entity_ref {
  int32_t kind;
  int32_t pos;
} k482x_entity_ref;

/** A line from (x1, y1) to (x2, y2). 64 bytes. */
typedef struct k482x_line {
  k482x_attr att;
  int32_t crv_no; /**< polyline number, 0 = not in a polyline */
  double x1, y1, x2, y2;
} k482x_line;

/** A circle: centre and radius. 56 bytes. */
typedef struct k482x_circle {
  k482x_attr att;
  int32_t reserved;
  double cx, cy, cr;
} k482x_circle;

/** An arc: centre, radius, start and end values and the two shape values, as the
 * host gave them. 88 bytes. */
typedef struct k482x_arc {
  k482x_attr att;
  int32_t reserved;
  double cx, cy, cr, sa, ea, he, ka;
} k482x_arc;

/** A text: the point (x1, y1), the direction and size vector (x2, y2), the font name
 * and the string. 120 bytes on 64-bit platforms. */
typedef struct k482x_text {
  k482x_attr att;
  int32_t no; /**< text kind 0..9 ("ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2") */
  int32_t cc; /**< "cc" value in force, 0..8 */
  int32_t cn; /**< text type: 1..10 = entry of the header's text_types, otherwise free size */
  double mw, mh, md;     /**< character width, height, spacing */
  double x1, y1, x2, y2; /**< a point and a vector */
  const char* font;      /**< font name, UTF-8, never NULL ("" when none) */
  const char* text;      /**< the text, UTF-8, never NULL */
  int32_t font_len;      /**< bytes of font, without the NUL */
  int32_t text_len;      /**< bytes of text, without the NUL */
} k482x_text;

/** A point. 48 bytes. */
typedef struct k482x_point {
  k482x_attr att;
  int32_t reserved;
  double px, py;
} k482x_point;

/** A marked point: position, size factor, angle and mark code -7..11. 72 bytes. */
typedef struct k482x_mark {
  k482x_attr att;
  int32_t reserved;
  double px, py, bai, ang;
  int32_t cod;
  int32_t reserved2;
} k482x_mark;

/** A dimension: its own attributes, the measured line and its text (kind 2, "cs").
 * 216 bytes on 64-bit platforms. */
typedef struct k482x_dim {
  k482x_attr att;
  int32_t reserved;
  k482x_line lin;
  k482x_text txt;
} k482x_dim;

/** A block reference: insertion point and block name. 64 bytes on 64-bit platforms. */
typedef struct k482x_block {
  k482x_attr att;
  int32_t reserved;
  double px, py;
  const char* name; /**< block name, UTF-8, never NULL */
  int32_t name_len; /**< bytes of name, without the NUL */
  int32_t reserved2;
} k482x_block;

/** A solid of two points. color is the RGB value (red + green * 256 + blue * 65536)
 * that paints the solid when its colour number is 10; so for all solids. 64 bytes. */
typedef struct k482x_solid2 {
  k482x_attr att;
  int32_t color;
  double x1, y1, x2, y2;
} k482x_solid2;

/** A solid of three points. 80 bytes. */
typedef struct k482x_solid3 {
  k482x_attr att;
  int32_t color;
  double x1, y1, x2, y2, x3, y3;
} k482x_solid3;

/** A solid of four points. 96 bytes. */
typedef struct k482x_solid4 {
  k482x_attr att;
  int32_t color;
  double x1, y1, x2, y2, x3, y3, x4, y4;
} k482x_solid4;

/** A solid bounded by an arc (kinds K482X_KIND_SOLID_C and K482X_KIND_SOLID_E):
 * centre, radius, the two shape values, start and span values, and the code (100, 5,
 * 0 or -1; the second kind 100 or 0). 96 bytes. */
typedef struct k482x_solid_c {
  k482x_attr att;
  int32_t color;
  double cx, cy, cr, he, ka, sa, da;
  int32_t fl;
  int32_t reserved;
} k482x_solid_c;

/** A ring-shaped solid (kinds K482X_KIND_SOLID_O and K482X_KIND_SOLID_G): as
 * k482x_solid_c with the inner radius ri for the code. 96 bytes. */
typedef struct k482x_solid_d {
  k482x_attr att;
  int32_t color;
  double cx, cy, cr, he, ka, sa, da, ri;
} k482x_solid_d;

/** One text type of the header's table ("hcw", "hch", "hcd", "hcc"). 32 bytes. */
typedef struct k482x_text_type {
  double w, h, d; /**< character width, height, spacing */
  int32_t col;    /**< colour number */
  int32_t reserved;
} k482x_text_type;

/** The header values, which the file's header lines set. 568 bytes on 64-bit
 * platforms. */
typedef struct k482x_header {
  int32_t moji_code;     /**< 1: the file was read as UTF-8, and is written back so */
  int32_t zusun;         /**< 1: "bz" was read; the walks then start with "bz" */
  int32_t width_lines;   /**< 1: the file carried a width line; only then k482x_s_wid() writes */
  int32_t ipoint_count;  /**< "hp" lines stored (a repeated number counts again) */
  double jikukaku;       /**< axis angle ("hk") */
  double lgrp_scale[16]; /**< scale of layer groups 0..15 ("hs"); 1.0 each at the start */
  double zumen_xsize;    /**< drawing size ("hzs"), drawing units; 1189 at the start */
  double zumen_ysize;    /**< 841 at the start */
  double area_x1, area_y1, area_x2, area_y2; /**< the area ("hn") */
  /** Text types 1..10 at text_types[1] .. text_types[10]; text_types[0] is unused.
   * 3.0, 3.0, 0.0, colour 2 each at the start. */
  k482x_text_type text_types[11];
  const char* file_name; /**< drawing file name ("file="), UTF-8, never NULL */
  int32_t file_name_len; /**< bytes of file_name, without the NUL */
  int32_t reserved;
} k482x_header;

/** The current attributes: the first line of each kind in the file. The writer falls
 * back on them. 64 bytes on 64-bit platforms. */
typedef struct k482x_current {
  int32_t lgrp; /**< layer group 0..15 */
  int32_t lay;  /**< layer 0..15 */
  int32_t col;  /**< colour number; 1 at the start */
  int32_t ltp;  /**< line type number; 1 at the start */
  int32_t wid;  /**< line width */
  int32_t mjs;  /**< text type: 1..10 from the header's table, 0 free size; 1 at the start */
  double mjs_w, mjs_h, mjs_d; /**< the free size: width, height, spacing; 2, 2, 0 at the start */
  int32_t mjs_c;              /**< the free size's colour number; 1 at the start */
  int32_t font_len;           /**< bytes of font, without the NUL */
  const char* font;           /**< the first font name read, UTF-8, never NULL ("" when none) */
} k482x_current;

/** An indicated point of the host ("hp" line), which entities refer to by number.
 * 24 bytes. */
typedef struct k482x_ind_point {
  int32_t flg; /**< 1: read from an "hp" line */
  int32_t sta; /**< 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch" */
  double x, y;
} k482x_ind_point;

/** A layer group or layer of the layer tables. 16 bytes on 64-bit platforms. */
typedef struct k482x_layer_info {
  int32_t state;    /**< the state value the file gave */
  int32_t name_len; /**< bytes of name, without the NUL */
  const char* name; /**< its name, UTF-8, never NULL */
} k482x_layer_info;

/** The names receiver of k482x_read_names(): called for the string of each text
 * (kind K482X_KIND_TEXT) and the name of each block (K482X_KIND_BLOCK) in the order of
 * the file. name is UTF-8, NUL-terminated, length bytes long, valid only during the
 * call. Returns 0 to go on reading, anything else to stop (k482x_read_names() then
 * returns K482X_STOPPED). */
typedef int32_t (*k482x_name_fn)(void* user, int32_t kind, const char* name, int32_t length);

/** The Esc poll of the walks: asked at intervals while a walk runs. Returns non-zero
 * to abandon the walk. */
typedef int32_t (*k482x_poll_fn)(void* user);

/* ------------------------------------------------------------------------------- */
/** @name Library
 * @{ */

/** The version of k482 the library was built from, "MAJOR.MINOR.PATCH"; a static
 * text that is never freed. */
K482X_API const char* k482x_version(void);

/** An English description of a status, e.g. "index out of range"; a static text,
 * never NULL ("unknown status" for a value not listed here). */
K482X_API const char* k482x_status_text(int32_t status);

/** The size in bytes of a struct as the library was built: id is an entity kind
 * (its record type) or a K482X_STRUCT_ id. 0 for an unknown id. A binding compares it
 * with its own declaration. */
K482X_API size_t k482x_struct_size(int32_t id);

/** The full path of the running program's file, UTF-8, into buffer (size bytes, room
 * for the NUL included). *length, when length is not NULL, receives the path's length
 * in bytes without the NUL, also when the buffer is too small: ask again with
 * *length + 1 bytes. A tool in C or C++ finds the exchange file beside itself with it;
 * for a script the program is its interpreter, so a script takes its own folder.
 * Statuses: K482X_OK, K482X_ERR_NULL_ARGUMENT (buffer NULL with a size),
 * K482X_ERR_BUFFER_TOO_SMALL (nothing written), K482X_ERR_CANNOT_READ (the system
 * does not tell), K482X_ERR_NO_MEMORY. */
K482X_API int32_t k482x_program_path(char* buffer, size_t size, size_t* length);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Life cycle and files
 * @{ */

/** A new, empty drawing, its writer as after k482x_s_init(). Returns NULL when memory
 * runs out. Free it with k482x_free(). */
K482X_API k482x_drawing* k482x_create(void);

/** Frees the drawing and everything it handed out. NULL is ignored. */
K482X_API void k482x_free(k482x_drawing* drawing);

/** Empties the drawing: header values, layer tables, current attributes, entities
 * and the command buffer to their initial values, the writer as k482x_s_init() leaves
 * it; the colour table of k482x_get_rgb_table() stays.
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NO_MEMORY (the drawing is
 * then consistent but not fully emptied: call it again). */
K482X_API int32_t k482x_clear(k482x_drawing* drawing);

/** Reads the exchange file at path (UTF-8) on top of what the drawing holds: encoding
 * by its byte-order mark (UTF-8, UTF-16), otherwise the system's ANSI code page; reals
 * with "." as the decimal point whatever the regional settings.
 * Statuses: K482X_OK (the whole file was read), K482X_ERR_CANNOT_READ (missing or
 * unreadable), K482X_ERR_NO_MEMORY (memory ran out part way), K482X_ERR_NULL_HANDLE,
 * K482X_ERR_NULL_ARGUMENT (path NULL). Whatever the end, what was read before it stays
 * in the drawing, counts, records and index agreeing. */
K482X_API int32_t k482x_read(k482x_drawing* drawing, const char* path);

/** Reads the file at path as k482x_read() does, header, layers, attributes and modes
 * alike, but keeps no entity: the string of each text and the name of each block go
 * to receiver as they are read, and the entities stay as they were. A job that needs
 * only the names thus takes memory for a block of the file, not for the drawing.
 * Statuses: those of k482x_read(), K482X_STOPPED (receiver returned non-zero),
 * K482X_ERR_NULL_ARGUMENT (path or receiver NULL). user is passed to receiver. */
K482X_API int32_t k482x_read_names(k482x_drawing* drawing, const char* path, k482x_name_fn receiver,
                                   void* user);

/** Writes the command buffer to the file at path (UTF-8), replacing it whole: one
 * command per line, CR LF after each, "hq" alone when the buffer is empty; UTF-8 with
 * the byte-order mark when the header's moji_code is 1, otherwise the ANSI code page.
 * The buffer stays as it is. Statuses: K482X_OK, K482X_ERR_CANNOT_WRITE (the file is
 * then removed; so also when memory runs out), K482X_ERR_NULL_HANDLE,
 * K482X_ERR_NULL_ARGUMENT. */
K482X_API int32_t k482x_save(k482x_drawing* drawing, const char* path);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Header values, current attributes, tables
 * The getters fill *out; texts in it point into the drawing (lifetime above).
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NULL_ARGUMENT (out NULL),
 * K482X_ERR_RANGE (a number out of range), K482X_ERR_NO_MEMORY. @{ */

K482X_API int32_t k482x_get_header(k482x_drawing* drawing, k482x_header* out);

/** Sets the header values from *values, as a tool that writes a file of its own may
 * need (the area that k482x_s_area() writes, moji_code for the encoding, width_lines
 * for k482x_s_wid()). ipoint_count, file_name and file_name_len are not set. */
K482X_API int32_t k482x_set_header(k482x_drawing* drawing, const k482x_header* values);

K482X_API int32_t k482x_get_current(k482x_drawing* drawing, k482x_current* out);

/** Sets the current attributes from *values; the font too unless values->font is
 * NULL (font_len is not read). */
K482X_API int32_t k482x_set_current(k482x_drawing* drawing, const k482x_current* values);

/** The "hrgb" colour table: *values points to *count (357) int32_t, entries 1..356
 * used. */
K482X_API int32_t k482x_get_rgb_table(k482x_drawing* drawing, const int32_t** values,
                                      int32_t* count);

/** Indicated point number no, 0..99 (1..99 used). */
K482X_API int32_t k482x_get_ind_point(k482x_drawing* drawing, int32_t no, k482x_ind_point* out);

/** Layer group lgrp, 0..15: its state and name. */
K482X_API int32_t k482x_get_layer_group(k482x_drawing* drawing, int32_t lgrp,
                                        k482x_layer_info* out);

/** Layer lay, 0..15, of layer group lgrp, 0..15: its state and name. */
K482X_API int32_t k482x_get_layer(k482x_drawing* drawing, int32_t lgrp, int32_t lay,
                                  k482x_layer_info* out);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Entities
 * Every stored entity has a record in the records of its kind and one entry in the
 * entity index, which lists them in the order stored. Records and index are handed
 * out in bulk: a pointer to all of them and their count, so that a caller in any
 * language walks a large drawing in a few calls. The records of most kinds are the
 * library's own, handed out without a copy; those of texts, dimensions and blocks are
 * made, their texts converted to UTF-8, by the first call for the kind after the
 * entities changed. Later calls cost nothing.
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NULL_ARGUMENT (an output NULL),
 * K482X_ERR_BAD_KIND, K482X_ERR_RANGE, K482X_ERR_BUFFER_TOO_SMALL,
 * K482X_ERR_NO_MEMORY. With a count of 0 the pointer may be NULL. @{ */

/** The number of stored entities of a kind (*count), or of all kinds with kind 0. */
K482X_API int32_t k482x_count(k482x_drawing* drawing, int32_t kind, int32_t* count);

/** The entity index: *refs points to *count entries, in the order stored. */
K482X_API int32_t k482x_entity_index(k482x_drawing* drawing, const k482x_entity_ref** refs,
                                     int32_t* count);

/** All records of a kind: *records points to *count records of that kind's type
 * (k482x_struct_size(kind) bytes each). */
K482X_API int32_t k482x_records(k482x_drawing* drawing, int32_t kind, const void** records,
                                int32_t* count);

/** Copies count records of a kind, from position first on, into buffer of
 * buffer_size bytes (at least count * k482x_struct_size(kind)). Their texts point into
 * the drawing as those of k482x_records(). K482X_ERR_RANGE when first or count is
 * negative or first + count exceeds the kind's count; K482X_ERR_BUFFER_TOO_SMALL
 * copies nothing. */
K482X_API int32_t k482x_copy_records(k482x_drawing* drawing, int32_t kind, int32_t first,
                                     int32_t count, void* buffer, size_t buffer_size);

/** The records of each kind, typed: as k482x_records(). */
K482X_API int32_t k482x_lines(k482x_drawing* drawing, const k482x_line** records, int32_t* count);
K482X_API int32_t k482x_circles(k482x_drawing* drawing, const k482x_circle** records,
                                int32_t* count);
K482X_API int32_t k482x_arcs(k482x_drawing* drawing, const k482x_arc** records, int32_t* count);
K482X_API int32_t k482x_texts(k482x_drawing* drawing, const k482x_text** records, int32_t* count);
K482X_API int32_t k482x_points(k482x_drawing* drawing, const k482x_point** records, int32_t* count);
K482X_API int32_t k482x_marks(k482x_drawing* drawing, const k482x_mark** records, int32_t* count);
K482X_API int32_t k482x_dims(k482x_drawing* drawing, const k482x_dim** records, int32_t* count);
K482X_API int32_t k482x_blocks(k482x_drawing* drawing, const k482x_block** records, int32_t* count);
K482X_API int32_t k482x_solids2(k482x_drawing* drawing, const k482x_solid2** records,
                                int32_t* count);
K482X_API int32_t k482x_solids3(k482x_drawing* drawing, const k482x_solid3** records,
                                int32_t* count);
K482X_API int32_t k482x_solids4(k482x_drawing* drawing, const k482x_solid4** records,
                                int32_t* count);
K482X_API int32_t k482x_solids_c(k482x_drawing* drawing, const k482x_solid_c** records,
                                 int32_t* count);
K482X_API int32_t k482x_solids_e(k482x_drawing* drawing, const k482x_solid_c** records,
                                 int32_t* count);
K482X_API int32_t k482x_solids_o(k482x_drawing* drawing, const k482x_solid_d** records,
                                 int32_t* count);
K482X_API int32_t k482x_solids_g(k482x_drawing* drawing, const k482x_solid_d** records,
                                 int32_t* count);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Command buffer
 * The command lines written so far, which k482x_save() writes to the file.
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NULL_ARGUMENT, K482X_ERR_RANGE,
 * K482X_ERR_NO_MEMORY. @{ */

/** The number of command lines in the buffer. */
K482X_API int32_t k482x_command_count(k482x_drawing* drawing, int32_t* count);

/** Command line i, 0-based: *line UTF-8, *length its bytes (length may be NULL). */
K482X_API int32_t k482x_command_at(k482x_drawing* drawing, int32_t i, const char** line,
                                   int32_t* length);

/** The number of pending segments in the polyline buffer. */
K482X_API int32_t k482x_pline_count(k482x_drawing* drawing, int32_t* count);

/** Resets the writer: every command's next line is forced, remembered values to
 * their start values. The drawing and the buffer stay. Call it after reading, before
 * writing. */
K482X_API int32_t k482x_s_init(k482x_drawing* drawing);

/** Empties the command buffer; the writer's remembered values stay. */
K482X_API int32_t k482x_stop_exchange(k482x_drawing* drawing);

/** Appends line, unchanged, to the command buffer (K482X_ERR_NULL_ARGUMENT when NULL). */
K482X_API int32_t k482x_send(k482x_drawing* drawing, const char* line);

/** Appends the comment line "h#" followed by text. */
K482X_API int32_t k482x_comment(k482x_drawing* drawing, const char* text);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Attribute commands
 * Each appends its line only when the value differs from the one it last wrote or
 * k482x_s_init() forced it. mode: K482X_MODE_EXTERNAL or K482X_MODE_HOST.
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NO_MEMORY (a line goes into the
 * buffer whole or not at all; a remembered value changes only with its line), and
 * K482X_ERR_NULL_ARGUMENT for a NULL text. @{ */

/** The area line "hn" with the header's area, on every call. */
K482X_API int32_t k482x_s_area(k482x_drawing* drawing);
/** Layer group, any value, in hexadecimal; a group line forces the next layer line. */
K482X_API int32_t k482x_s_lgrp(k482x_drawing* drawing, int32_t lgrp);
/** Layer, any value, in hexadecimal. */
K482X_API int32_t k482x_s_lay(k482x_drawing* drawing, int32_t lay);
/** Line colour number, any value. */
K482X_API int32_t k482x_s_col(k482x_drawing* drawing, int32_t col, int32_t mode);
/** Line type number, any value. */
K482X_API int32_t k482x_s_ltp(k482x_drawing* drawing, int32_t ltp, int32_t mode);
/** Line width 0..30000 (others 0, -1 the current width); nothing unless the header's
 * width_lines is 1. */
K482X_API int32_t k482x_s_wid(k482x_drawing* drawing, int32_t wid);
/** Text type 1..10, or 0 free size with width mw, height mh, spacing md and colour
 * col; another type stands for the current one. */
K482X_API int32_t k482x_s_mjs(k482x_drawing* drawing, int32_t mjs, double mw, double mh, double md,
                              int32_t col, int32_t mode);
/** The "cc" value 0..8; others 0. */
K482X_API int32_t k482x_s_mbs(k482x_drawing* drawing, int32_t mbs);
/** Font name; CR, LF and NUL are left out, and then an empty name or "<>" stands for
 * the current font. */
K482X_API int32_t k482x_s_font(k482x_drawing* drawing, const char* font);
/** Colour number of points and marks, any value. */
K482X_API int32_t k482x_s_pcol(k482x_drawing* drawing, int32_t col, int32_t mode);
/** Solid colour as an RGB value 0..0xFFFFFF (others 0); sets the line colour to 10. */
K482X_API int32_t k482x_s_scol(k482x_drawing* drawing, int32_t rgb);
/** Solid colour from components 0..255 (others 0); the line colour stays. */
K482X_API int32_t k482x_s_scol_rgb(k482x_drawing* drawing, int32_t r, int32_t g, int32_t b);
/** Attribute lines "z1" .. "z5", on every call, for bits 1, 2, 4, 8, 16 of bits; 4
 * only without 5. */
K482X_API int32_t k482x_s_attr(k482x_drawing* drawing, int32_t bits);
/** The same for five flags (non-zero: set). */
K482X_API int32_t k482x_s_attr5(k482x_drawing* drawing, int32_t at1, int32_t at2, int32_t at3,
                                int32_t at4, int32_t at5);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Entity commands
 * Each appends its entity's line for the host to draw with the attributes in force.
 * Degenerate input appends nothing (and is no error): points apart by less than 1e-10
 * in both x and y coincide; radii, and vectors in both components, of at most 1e-10
 * are void. Statuses as the attribute commands; a command of several lines keeps
 * those it appended before memory ran out. @{ */

/** A line; nothing when the ends coincide. */
K482X_API int32_t k482x_s_line(k482x_drawing* drawing, double x1, double y1, double x2, double y2);
/** The polyline bracket "pl", for lines written until k482x_s_pline_end(). */
K482X_API int32_t k482x_s_pline_start(k482x_drawing* drawing);
/** The closing polyline bracket "#". */
K482X_API int32_t k482x_s_pline_end(k482x_drawing* drawing);
/** Adds a segment to the polyline buffer, unchecked. */
K482X_API int32_t k482x_s_pline_set(k482x_drawing* drawing, double x1, double y1, double x2,
                                    double y2);
/** Writes the polyline buffer: one segment as a line, more inside brackets;
 * degenerate segments are left out. The buffer stays. */
K482X_API int32_t k482x_s_pline(k482x_drawing* drawing);
/** Empties the polyline buffer. */
K482X_API int32_t k482x_s_pline_reset(k482x_drawing* drawing);
/** A point. */
K482X_API int32_t k482x_s_ten(k482x_drawing* drawing, double x, double y);
/** A mark: scale bai (void: 1), angle ang, code cod -7..11 (others -3). */
K482X_API int32_t k482x_s_mark(k482x_drawing* drawing, double x, double y, double bai, double ang,
                               int32_t cod);
/** A circle; nothing when r is void. */
K482X_API int32_t k482x_s_circle(k482x_drawing* drawing, double x, double y, double r);
/** An arc; nothing when r is void or h is at most 1e-10 in size. */
K482X_API int32_t k482x_s_arc(k482x_drawing* drawing, double x, double y, double r, double sa,
                              double ea, double h, double ka);
/** A text of kind no 0..9 (others 0) at (x1, y1) with direction and size (x2, y2);
 * nothing when (x2, y2) is null or text is blank. CR, LF and NUL are left out. */
K482X_API int32_t k482x_s_text(k482x_drawing* drawing, int32_t no, double x1, double y1, double x2,
                               double y2, const char* text);
/** A dimension: the measured line, and its text as k482x_s_text() of kind 2 (a blank
 * text gives the length); nothing when the line ends coincide or (tx2, ty2) is null. */
K482X_API int32_t k482x_s_dim(k482x_drawing* drawing, double lx1, double ly1, double lx2,
                              double ly2, double tx1, double ty1, double tx2, double ty2,
                              const char* text);
/** A solid of two points; nothing when they coincide. */
K482X_API int32_t k482x_s_solid2(k482x_drawing* drawing, double x1, double y1, double x2,
                                 double y2);
/** A solid of three points; nothing when points coincide. */
K482X_API int32_t k482x_s_solid3(k482x_drawing* drawing, double x1, double y1, double x2, double y2,
                                 double x3, double y3);
/** A solid of four points; nothing when points coincide, except that a quadrilateral
 * with meeting neighbouring corners is written as a triangle. */
K482X_API int32_t k482x_s_solid4(k482x_drawing* drawing, double x1, double y1, double x2, double y2,
                                 double x3, double y3, double x4, double y4);
/** A solid bounded by an arc ("sc"); nothing when r or h is void or cod is not one of
 * 100, 5, 0, -1. */
K482X_API int32_t k482x_s_solid_c(k482x_drawing* drawing, double x, double y, double r, double h,
                                  double ka, double sa, double da, int32_t cod);
/** The second kind ("se"); cod 100 or 0. */
K482X_API int32_t k482x_s_solid_d(k482x_drawing* drawing, double x, double y, double r, double h,
                                  double ka, double sa, double da, int32_t cod);
/** A ring-shaped solid ("so"); nothing when r or h is void, or ri is void or not below
 * r - 1e-10. */
K482X_API int32_t k482x_s_solid_o(k482x_drawing* drawing, double x, double y, double r, double h,
                                  double ka, double sa, double da, double ri);
/** The second ring-shaped kind ("sg"). */
K482X_API int32_t k482x_s_solid_g(k482x_drawing* drawing, double x, double y, double r, double h,
                                  double ka, double sa, double da, double ri);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Re-emitting walks
 * Write every stored entity back in index order, blocks excepted, each with the
 * attribute commands it needs. Overrides: lgrp and lay (a value outside 0..15 keeps
 * the stored one), col, ltp, wid, tcol (text colour), mbs ("cc"), each kept at
 * K482X_KEEP, and scol the RGB of solids when col is 10. Both end with the current
 * layer group and layer.
 * poll is asked every 100 entities (k482x_s_ent_allp() also before each polyline);
 * when it returns non-zero the walk stops, the whole command buffer is emptied (what
 * was in it before the walk too) and the status is K482X_CANCELLED; the closing layer
 * group and layer lines still follow when they differ from the last written. A NULL poll reads the
 * Esc key as the library's own walks do (on Windows Esc pressed in any program counts; elsewhere
 * never). Statuses: K482X_OK, K482X_CANCELLED, K482X_ERR_NULL_HANDLE, K482X_ERR_NO_MEMORY (the
 * lines appended before stay). @{ */

K482X_API int32_t k482x_s_ent_all(k482x_drawing* drawing, int32_t lgrp, int32_t lay, int32_t col,
                                  int32_t ltp, int32_t wid, int32_t tcol, int32_t mbs, int32_t scol,
                                  k482x_poll_fn poll, void* user);
/** As k482x_s_ent_all(), with the polylines rebuilt from the lines' curve numbers and
 * written last. */
K482X_API int32_t k482x_s_ent_allp(k482x_drawing* drawing, int32_t lgrp, int32_t lay, int32_t col,
                                   int32_t ltp, int32_t wid, int32_t tcol, int32_t mbs,
                                   int32_t scol, k482x_poll_fn poll, void* user);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Attribute setters of the entity-adding interface
 * They choose what the adders give the next entities and write no line.
 * Statuses: K482X_OK, K482X_ERR_NULL_HANDLE, K482X_ERR_NULL_ARGUMENT (NULL text or
 * output), K482X_ERR_NO_MEMORY. @{ */

/** Layer group, unchecked. */
K482X_API int32_t k482x_a_lgrp(k482x_drawing* drawing, int32_t lgrp);
/** Layer, unchecked. */
K482X_API int32_t k482x_a_lay(k482x_drawing* drawing, int32_t lay);
/** Colour number; the display colour becomes its RGB. */
K482X_API int32_t k482x_a_col(k482x_drawing* drawing, int32_t col, int32_t mode);
/** Line type number. */
K482X_API int32_t k482x_a_ltp(k482x_drawing* drawing, int32_t ltp, int32_t mode);
/** Line width 0..30000 (others 0, -1 the current width). */
K482X_API int32_t k482x_a_wid(k482x_drawing* drawing, int32_t wid);
/** Text type as k482x_s_mjs(); the display colour becomes that of col. */
K482X_API int32_t k482x_a_mjs(k482x_drawing* drawing, int32_t mjs, double mw, double mh, double md,
                              int32_t col, int32_t mode);
/** The "cc" value 0..8; others 0. */
K482X_API int32_t k482x_a_mbs(k482x_drawing* drawing, int32_t mbs);
/** Font name, unchanged; an empty name or "<>" stands for the current font. */
K482X_API int32_t k482x_a_font(k482x_drawing* drawing, const char* font);
/** Colour number of points and marks; the display colour becomes its RGB. */
K482X_API int32_t k482x_a_pcol(k482x_drawing* drawing, int32_t col, int32_t mode);
/** Solid colour as an RGB value 0..0xFFFFFF (others 0); sets the solid display value. */
K482X_API int32_t k482x_a_scol(k482x_drawing* drawing, int32_t rgb);
/** Solid colour from components 0..255 (others 0). */
K482X_API int32_t k482x_a_scol_rgb(k482x_drawing* drawing, int32_t r, int32_t g, int32_t b);
/** Attribute bits 1, 2, 4, 8, 16 (8 only without 16) for the next entities. */
K482X_API int32_t k482x_a_attr(k482x_drawing* drawing, int32_t bits);
/** The working attributes that the next added entity gets. */
K482X_API int32_t k482x_get_working_attr(k482x_drawing* drawing, k482x_attr* out);
/** The display colours: *col the RGB of the colour last set by k482x_a_col(),
 * k482x_a_mjs() or k482x_a_pcol(); *scol the value kept by k482x_a_scol() and
 * k482x_a_scol_rgb(). Either pointer may be NULL. */
K482X_API int32_t k482x_get_display_colors(k482x_drawing* drawing, int32_t* col, int32_t* scol);
/** The display RGB of a host colour number 1..9 or 101..116; 0 for any other. */
K482X_API int32_t k482x_get_color_disp(k482x_drawing* drawing, int32_t col, int32_t* rgb);
/** @} */

/* ------------------------------------------------------------------------------- */
/** @name Entity adders
 * Each appends one entity to the drawing and the index. at gives its attributes, or
 * NULL the working attributes. Arguments as the entity command of the same stem; the
 * same degenerate input is refused with K482X_NOT_ADDED. No line is written and the
 * working attributes stay. Adding invalidates the entity records handed out before.
 * Statuses: K482X_OK, K482X_NOT_ADDED, K482X_ERR_NULL_HANDLE, K482X_ERR_NULL_ARGUMENT
 * (NULL text), K482X_ERR_NO_MEMORY (nothing added). @{ */

K482X_API int32_t k482x_a_line(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                               double x2, double y2);
K482X_API int32_t k482x_a_ten(k482x_drawing* drawing, const k482x_attr* at, double x, double y);
K482X_API int32_t k482x_a_mark(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                               double bai, double ang, int32_t cod);
K482X_API int32_t k482x_a_circle(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                                 double r);
/** An arc whose h is void is stored with he 1 rather than refused. */
K482X_API int32_t k482x_a_arc(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                              double r, double sa, double ea, double h, double ka);
K482X_API int32_t k482x_a_text(k482x_drawing* drawing, const k482x_attr* at, int32_t no, double x1,
                               double y1, double x2, double y2, const char* text);
K482X_API int32_t k482x_a_dim(k482x_drawing* drawing, const k482x_attr* at, double lx1, double ly1,
                              double lx2, double ly2, double tx1, double ty1, double tx2,
                              double ty2, const char* text);
K482X_API int32_t k482x_a_solid2(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                                 double x2, double y2);
K482X_API int32_t k482x_a_solid3(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                                 double x2, double y2, double x3, double y3);
/** A reduced quadrilateral is stored as a three-point solid. */
K482X_API int32_t k482x_a_solid4(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                                 double x2, double y2, double x3, double y3, double x4, double y4);
K482X_API int32_t k482x_a_solid_c(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                                  double r, double h, double ka, double sa, double da, int32_t cod);
/** Stored as kind K482X_KIND_SOLID_E. */
K482X_API int32_t k482x_a_solid_d(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                                  double r, double h, double ka, double sa, double da, int32_t cod);
K482X_API int32_t k482x_a_solid_o(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                                  double r, double h, double ka, double sa, double da, double ri);
K482X_API int32_t k482x_a_solid_g(k482x_drawing* drawing, const k482x_attr* at, double x, double y,
                                  double r, double h, double ka, double sa, double da, double ri);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* K482X_H */
