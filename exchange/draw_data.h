#pragma once
// The drawing-exchange library: the drawing model that the host CAD program hands
// over in its exchange file (JWC_TEMP.TXT), the reader of that file, the command
// writer whose lines go back to the host, the re-emitters of stored entities and
// the entity-adding interface.
//
// Units: coordinates, sizes and radii in drawing units; the other reals of an entity
// (angles, shape values) are kept and written exactly as given. Texts are UTF-16.
//
// Arrays are std::vector whose size() is the array length; the count beside each
// array tells how many entries are in use (entries 0 .. count - 1). Entity arrays,
// EntNo and t_Mem grow in blocks of 1000: when an append makes the count 1 modulo
// 1000 the length becomes count + 999; new entries start zeroed.
//
// Failures: nothing here throws to the caller, and nothing is logged. Bad values are
// replaced by a stated default, degenerate geometry is dropped without a word, and
// the file operations report any failure, running out of memory included, by their
// result. The one exception that passes is std::bad_alloc when memory runs out in
// an operation that works in memory only (creating, copying or resetting the object,
// a command, an entity): it has no result to report by, and dropping its line or
// entity unseen would lose it. The counts, arrays and index then still agree.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k482 {

// Attribute part that every entity record begins with. Numbers are the host's own;
// nothing checks them when a record is stored.
struct TEntAttr {
  int32_t IPNo = 0;  // indicated point ("hhp"); 0 = none
  int32_t LGrp = 0;  // layer group 0..15
  int32_t Lay = 0;   // layer 0..15
  int32_t Col = 0;   // colour number; point colour of points and marks, text-type colour of texts
  int32_t Ltp = 0;   // line type number
  int32_t Wid = 0;   // line width 0..30000
  int32_t Attr = 0;  // attribute bits 1, 2, 4, 8, 16 ("z1" .. "z5")
};

// An indicated point of the host ("hp" line), which entities refer to by number.
struct TIndPoint {
  bool flg = false;  // read from an "hp" line
  double x = 0.0;    // position, drawing units
  double y = 0.0;
  int32_t sta = 0;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

// One entry of the entity index: kind code 1..15 and position in that kind's array.
struct TEntNo {
  int32_t yn = 0;  // 1 line, 2 circle, 3 arc, 4 text, 5 point, 6 mark, 7 dimension,
                   // 8 block, 9..11 solids of 2..4 points, 12 "sc", 13 "se", 14 "so", 15 "sg"
  int32_t no = 0;  // 0-based position in the array of that kind
};

// A line from (x1, y1) to (x2, y2).
struct TEntLine {
  TEntAttr att;
  int32_t CrvNo = 0;  // polyline number, 0 = not in a polyline
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// A circle: centre and radius.
struct TEntCircle {
  TEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

// An arc: centre, radius, start and end values and the two shape values, as the
// host gave them.
struct TEntArc {
  TEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

// A text: the point (x1, y1), the direction and size vector (x2, y2), and the string.
struct TEntText {
  TEntAttr att;
  int32_t no = 0;                       // text kind 0..9, from the keyword
  int32_t cc = 0;                       // "cc" value in force, 0..8
  int32_t cn = 0;                       // text type: 1..10 = entry of Mojisyu, otherwise free size
  double mw = 0.0, mh = 0.0, md = 0.0;  // character width, height, spacing
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // a point and a vector
  std::u16string fo;                              // font name
  std::u16string st;                              // the text
};

// A point.
struct TEntPnt {
  TEntAttr att;
  double px = 0.0, py = 0.0;
};

// A marked point.
struct TEntMark {
  TEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;  // position, size factor, angle
  int32_t cod = 0;                                  // mark code -7..11
};

// A dimension: its own attributes, the measured line and the text (kind 2, "cs").
struct TEntDim {
  TEntAttr att;
  TEntLine lin;  // the dimension line
  TEntText txt;  // the dimension text
};

// A block reference; read from the file, never written or added.
struct TEntBlk {
  TEntAttr att;
  double px = 0.0, py = 0.0;  // insertion point
  std::u16string nam;         // block name
};

// Solids. Color is the RGB value (red + green * 256 + blue * 65536) that paints the
// solid when its colour number is 10.
struct TEntSld2 {
  TEntAttr att;
  int32_t Color = 0;  // RGB value of the solid colour
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TEntSld3 {
  TEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TEntSld4 {
  TEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

// Solids bounded by an arc ("sc", "se"): centre, radius, the two shape values, start
// and span values, and the code (100, 5, 0 or -1; "se" 100 or 0).
struct TEntSldC {
  TEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int32_t fl = 0;
};

// Ring-shaped solids ("so", "sg"): as TEntSldC with the inner radius ri for the code.
struct TEntSldD {
  TEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

// One pending segment of the writer's polyline buffer.
struct TPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// One text type of the header's table ("hcw", "hch", "hcd", "hcc").
struct TMojiType {
  double w = 0.0, h = 0.0, d = 0.0;  // character width, height, spacing
  int32_t col = 0;                   // colour number
};

enum EntKind : int32_t;  // the kinds of the entity index, exchange/codes.h

// How a reading of the exchange file ended. Whatever the end, what was read before
// it stays in the model.
enum class TReadResult {
  Read,            // the whole file was read
  CannotRead,      // the file is missing or could not be opened or read
  OutOfMemory,     // memory ran out part way
  ReceiverFailed,  // the names receiver threw something other than std::bad_alloc
};

// What ReadTempNames hands over while it reads: the string of each text entity and
// the name of each block entity, in the order of the file. A view is valid only
// during the call.
class TNameReceiver {
 public:
  virtual void TextName(std::u16string_view st) = 0;
  virtual void BlockName(std::u16string_view nam) = 0;

 protected:
  ~TNameReceiver() = default;
};

enum class TextEncoding;  // util/textfile.h

// How the fields that ReadTempNameFields hands over read as names: the field's
// bytes in the file's encoding, cut by the file's line rules. A small value; copies
// keep as long as one likes.
class TNameFieldCode {
 public:
  TNameFieldCode() = default;
  // The name that a field's bytes read as: the string or name that ReadTempNames
  // hands over for it.
  std::u16string Name(std::string_view field) const;
  // The same into name, which it replaces, reusing its buffer.
  void NameInto(std::string_view field, std::u16string& name) const;

 private:
  friend class TLineDispatch;
  TNameFieldCode(TextEncoding encoding, bool units) : encoding_(encoding), units_(units) {}
  TextEncoding encoding_{};
  bool units_ = false;  // fields hold the name's UTF-16 units, as they lie in memory
};

// What ReadTempNameFields hands over while it reads, some thousands at a time: the
// field of the string of each text entity and of the name of each block entity, as
// the file holds it, in the order of the file, side by side; code tells what they
// read as. For a job that counts names: fields with the same bytes (of one reading)
// read as the same name, so that each distinct field needs decoding once. The
// converse does not hold: a name may be written in more than one way.
struct TNameFieldBatch {
  std::string bytes;                 // the fields side by side
  std::vector<uint32_t> ends = {0};  // field i is bytes[ends[i] .. ends[i + 1])
  std::vector<bool> blocks;          // field i is a block's name, not a text's string
  TNameFieldCode code;               // what they read as

  int32_t Count() const { return static_cast<int32_t>(ends.size()) - 1; }
  std::string_view Field(int32_t i) const {
    return std::string_view(bytes).substr(ends[i], ends[i + 1] - ends[i]);
  }
  void Clear() {
    bytes.clear();
    ends.resize(1);
    blocks.clear();
  }
};

// Takes the batches of ReadTempNameFields. A batch is the receiver's to keep: it may
// take its contents (swap them with a batch of its own, emptied), and the reading
// goes on with what the batch holds then, cleared. The model's fields, read
// meanwhile, stand as after the line of the batch's last field.
class TNameFieldReceiver {
 public:
  virtual void TakeFields(TNameFieldBatch& batch) = 0;

 protected:
  ~TNameFieldReceiver() = default;
};

// The Esc poll of the walks (S_EntAll, S_EntAllp): asked at intervals while a walk
// runs, true abandons it. The walks without a poll of their own read the Esc key's
// asynchronous state (Windows: Esc pressed in any program counts); a tool that has
// its own way to cancel, or none, passes its own poll.
class TEscPoll {
 public:
  virtual bool Pressed() = 0;

 protected:
  ~TEscPoll() = default;
};

// The drawing model and its exchange with the host.
//
// One object serves one thread at a time: it has no locks, and no two threads may
// call it, or read its fields while it is called, at once. (Reading the exchange file
// may decode ahead on a second thread of its own, which ends before the call returns.)
class TDrawData {
 public:
  // An empty model (DataInit); its writer state as S_Init leaves it.
  TDrawData();
  // Releases the arrays (DataFree).
  virtual ~TDrawData();
  // Copies everything, working state included. When memory runs out an assignment
  // throws std::bad_alloc and leaves the target as it was.
  TDrawData(const TDrawData&) = default;
  TDrawData& operator=(const TDrawData& other);
  TDrawData(TDrawData&&) noexcept = default;
  TDrawData& operator=(TDrawData&&) noexcept = default;

  // --- header values, set by the file's header lines ----------------------------
  bool MojiCode = false;               // the file was read as UTF-8 and is written back so
  double Jikukaku = 0.0;               // axis angle ("hk")
  std::u16string ZumenFile;            // drawing file name ("file=")
  std::array<double, 16> LGrpScale{};  // scale of layer groups 0..15 ("hs"), 1.0 each
  double ZumenXsize = 1189.0;          // drawing size ("hzs"), drawing units
  double ZumenYsize = 841.0;
  std::array<TMojiType, 11> Mojisyu{};  // text types 1..10; 3.0, 3.0, 0.0, colour 2 each
  std::array<int32_t, 357> RGB{};       // "hrgb" values at 1..356; DataInit leaves it alone
  bool Zusun = false;                   // "bz" was read; the walks then start with "bz"
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;  // area ("hn")

  // --- current attributes: the first line of each kind in the file ------------
  // The writer falls back on them; the parts-list tool hands CurLGrp and CurLay back.
  int32_t CurLGrp = 0;  // layer group 0..15
  int32_t CurLay = 0;   // layer 0..15
  int32_t CurCol = 1;   // colour number
  int32_t CurLtp = 1;   // line type number
  int32_t CurWid = 0;   // line width
  int32_t CurMjs = 1;   // text type: 1..10 from Mojisyu, 0 free size
  // The free size: width, height, spacing (drawing units) and colour number.
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int32_t CurMjsC = 1;
  // The first font name read; empty when none.
  std::u16string CurFont;

  // --- indicated points and layer tables --------------------------------------
  std::vector<TIndPoint> IPoints;  // length 100, numbers 1..99 used
  int32_t IPointN = 0;             // "hp" lines stored (a repeated number counts again)
  bool WidF = false;               // the file carried a width line; only then S_Wid writes

  std::vector<int32_t> LGrpStat;         // length 16: state value of each layer group
  std::vector<std::u16string> LGrpName;  // length 16: name of each layer group
  std::vector<int32_t> LayStat;          // length 256, index group * 16 + layer
  std::vector<std::u16string> LayName;   // length 256, same index

  // --- entities ----------------------------------------------------------------
  // Each kind has its array and count; the index lists every stored entity once, in
  // the order stored. A caller that changes these keeps them in step.
  int32_t EntN = 0;
  std::vector<TEntNo> EntNo;
  int32_t EntLineN = 0;
  std::vector<TEntLine> EntLine;
  TEntLine EntSunLine;  // the dimension line read last, waiting for its text; no entity
  int32_t EntCircN = 0;
  std::vector<TEntCircle> EntCirc;
  int32_t EntArcN = 0;
  std::vector<TEntArc> EntArc;
  int32_t EntTextN = 0;
  std::vector<TEntText> EntText;
  int32_t EntPntN = 0;
  std::vector<TEntPnt> EntPnt;
  int32_t EntMarkN = 0;
  std::vector<TEntMark> EntMark;
  int32_t EntDimN = 0;
  std::vector<TEntDim> EntDim;
  int32_t EntBlkN = 0;
  std::vector<TEntBlk> EntBlk;
  int32_t EntSld2N = 0;
  std::vector<TEntSld2> EntSld2;
  int32_t EntSld3N = 0;
  std::vector<TEntSld3> EntSld3;
  int32_t EntSld4N = 0;
  std::vector<TEntSld4> EntSld4;
  int32_t EntSldCN = 0;
  std::vector<TEntSldC> EntSldC;
  int32_t EntSldEN = 0;
  std::vector<TEntSldC> EntSldE;
  int32_t EntSldON = 0;
  std::vector<TEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  std::vector<TEntSldD> EntSldG;

  // --- writer buffers ------------------------------------------------------------
  int32_t t_MemN = 0;
  std::vector<std::u16string> t_Mem;  // command lines to write back
  int32_t t_PLineN = 0;
  std::vector<TPLine> t_PLine;  // pending polyline segments, exactly t_PLineN long

  int32_t aCol = 0;   // display RGB of the colour last set by A_Col, A_Mjs or A_PCol
  int32_t aSCol = 0;  // display value kept by A_SCol and A_SColRGB

  // --- life cycle, index and command buffer ----------------------------------------
  // Every field to its initial value (header defaults, layer tables of 16 and 256
  // entries, all arrays and counts empty), except RGB. When memory runs out it throws
  // std::bad_alloc part way, the counts, arrays and index still agreeing: call it
  // again before the object is used.
  void DataInit();
  // Releases the tables and arrays; counts stay. Then fit only for DataInit or the end.
  void DataFree();
  // Empties the command buffer; the writer's remembered values stay.
  void StopExchange();
  // Appends (a_yn, a_no) to the entity index. No check of either value.
  void SetEntNo(int32_t a_yn, int32_t a_no);
  // at := the working attributes (indicated point, layer group, layer, colour, line
  // type, width, attribute bits).
  void SetEntAttr(TEntAttr& at) const;
  // a1 := a2, all seven fields.
  void CopyEntAttr(TEntAttr& a1, const TEntAttr& a2) const;
  // Reads the exchange file fn on top of what the model holds: encoding by its
  // byte-order mark (UTF-8, UTF-16), otherwise the ANSI code page. Reals are read
  // with "." as the only decimal point, whatever the regional settings. False when
  // the file is missing or cannot be read. A failure part way (a read error, memory
  // running out) keeps what the lines before it gave - header values, attributes and
  // entities, counts, arrays and index agreeing - and reads nothing after it; a text,
  // dimension or block whose line ran out of memory may stay without its string.
  bool OpenTempFile(std::u16string_view fn);
  // Reads fn as OpenTempFile does, header, layers, attributes and modes alike, but
  // keeps no entity: the string of each text and the name of each block go to names
  // as they are read, and the entity arrays, their counts and the index stay as
  // they were. A job that needs only the names thus takes memory for a block of the
  // file rather than for the drawing. The same result as OpenTempFile; an exception
  // of any type from names ends the reading there with false. The receiver may read
  // the model's fields meanwhile and copy the model; a copy is a model of its own.
  bool ReadTempNames(std::u16string_view fn, TNameReceiver& names);
  // OpenTempFile and ReadTempNames telling how the reading ended: true above means
  // TReadResult::Read. A receiver that throws std::bad_alloc ran out of memory.
  TReadResult OpenTempFileResult(std::u16string_view fn);
  TReadResult ReadTempNamesResult(std::u16string_view fn, TNameReceiver& names);
  // ReadTempNamesResult with each name as its field stands in the file, undecoded, and
  // the names handed over in batches.
  TReadResult ReadTempNameFieldsResult(std::u16string_view fn, TNameFieldReceiver& names);
  // Writes the command buffer to fn ("hq" alone when empty), CR LF after each line,
  // UTF-8 with the mark when MojiCode, else the ANSI code page. The file is replaced
  // whole; on any failure, memory running out included, fn is removed and the result
  // is false. The buffer stays as it is either way.
  bool SaveTempFile(std::u16string_view fn) const;
  // Resets the writer: every force flag set, remembered values to their start
  // values. The drawing and the buffer stay. Call it after reading, before writing.
  void S_Init();
  // Appends one line to the command buffer, unchanged.
  void SendMem(std::u16string_view s);
  // Appends the comment line "h#" + s.
  void S_Comment(std::u16string_view s);

  // --- the commands (attribute and entity commands, walks) ---------------------------
  // Reals are written by FloatToText: 15 significant digits with the decimal
  // separator of the user's regional settings, which the reader does not take
  // unless it is ".". When memory runs out a command throws std::bad_alloc: a line
  // goes into the buffer whole or not at all, and a remembered value changes only
  // with its line; a command of several lines (S_Dim, S_PLine, the walks) keeps
  // those it appended before. StopExchange drops the whole buffer.
  //
  // --- attribute commands ----------------------------------------------------------
  // Each appends its line only when the value differs from the one it last wrote or
  // S_Init forced it. A mode of 1 maps a colour or line-type number of the external
  // numbering (1..9 kept, 10.. to the host's 101.. and 11.., 0 or less the current
  // one); any other mode takes the number as it is.
  // The area line "hn" with AreaX1 .. AreaY2, on every call.
  void S_Area();
  // Layer group and layer, any value, in hexadecimal. A group line forces the next
  // layer line.
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);
  // Line colour number; line type number. Any value.
  void S_Col(int32_t col, int32_t mode);
  void S_Ltp(int32_t ltp, int32_t mode);
  // Line width 0..30000 (others 0, -1 the current width); nothing unless WidF.
  void S_Wid(int32_t wid);
  // Text type 1..10, or 0 free size with width, height, spacing (drawing units) and
  // colour; another type stands for the current one.
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  // The "cc" value 0..8; others 0.
  void S_Mbs(int32_t mbs);
  // Font name; CR, LF and NUL are left out, and then an empty name or "<>" stands
  // for CurFont.
  void S_Font(std::u16string_view fnt);
  // Colour number of points and marks. Any value.
  void S_PCol(int32_t col, int32_t mode);
  // Solid colour as an RGB value 0..0xFFFFFF (others 0); sets the line colour to 10.
  void S_SCol(int32_t col);
  // Solid colour from components 0..255 (others 0); the line colour stays.
  void S_SColRGB(int32_t r, int32_t g, int32_t b);
  // Attribute lines "z1" .. "z5", on every call, for bits 1, 2, 4, 8, 16 of att or
  // the five flags; 4 only without 5.
  void S_Attr(int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

  // --- entity commands ---------------------------------------------------------------
  // Each appends its entity's line (coordinates in drawing units) for the host to draw
  // with the attributes in force. Degenerate input appends nothing: points apart by
  // less than 1e-10 in both x and y coincide; radii, and vectors in both components,
  // of at most 1e-10 are void.
  // A line; nothing when the ends coincide.
  void S_Line(double x1, double y1, double x2, double y2);
  // The polyline brackets "pl" and "#", for lines written in between.
  void S_PLineStart();
  void S_PLineEnd();
  // Adds a segment to the polyline buffer, unchecked.
  void S_PLineSet(double px1, double py1, double px2, double py2);
  // Writes the buffer: one segment as a line, more inside brackets; degenerate
  // segments are left out. The buffer stays.
  void S_PLine();
  // Empties the polyline buffer.
  void S_PLineReset();
  // A point.
  void S_Ten(double x, double y);
  // A mark: scale bai (void: 1), angle ang, code cod -7..11 (others -3).
  void S_Mark(double x, double y, double bai, double ang, int32_t cod);
  // A circle; nothing when r is void.
  void S_Circle(double x, double y, double r);
  // An arc; nothing when r is void or h is at most 1e-10 in size.
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  // A text of kind no 0..9 (others 0) at (x1, y1) with direction and size (x2, y2);
  // nothing when (x2, y2) is null or m is blank. CR, LF and NUL in m are left out.
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  // A dimension: the measured line, and its text as S_Text of kind 2 (a blank m gives
  // the length); nothing when the line ends coincide or (tx2, ty2) is null.
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  // Solids of two, three and four points; nothing when points coincide, except that a
  // quadrilateral with meeting neighbouring corners is written as a triangle.
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  // Solids bounded by an arc; nothing when r or h is void, or cod is not one of 100,
  // 5, 0, -1 (S_SolidD: 100, 0).
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  // Ring-shaped solids; nothing when r or h is void, or ri is void or not below
  // r - 1e-10.
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // --- re-emitting stored entities ---------------------------------------------------
  // Write every stored entity back in index order, blocks excepted, each with the
  // attribute commands it needs. a1 layer group and a2 layer (kept outside 0..15),
  // a3 colour, a4 line type, a5 width, a6 text colour, a7 "cc" (each kept at -1),
  // a8 RGB of solids when a3 is 10. Esc, polled every 100 entities, empties the whole
  // buffer. Both end with the current layer group and layer.
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8);
  // As S_EntAll, with the polylines rebuilt from the lines' curve numbers, written last
  // (polled for Esc once more before each curve number).
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8);
  // The same walks asking esc instead of the keyboard, at the same points.
  void S_EntAll(TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                int32_t a6, int32_t a7, int32_t a8);
  void S_EntAllp(TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                 int32_t a6, int32_t a7, int32_t a8);

  // --- entity-adding interface: attribute setters and display colours ----------------
  // They choose what the adders give the next entities and write no line. The mode
  // argument is that of the attribute commands.
  // Layer group and layer, unchecked.
  void A_LGrp(int32_t lgrp);
  void A_Lay(int32_t lay);
  // Colour number (aCol := its display colour); line type number.
  void A_Col(int32_t col, int32_t mode);
  void A_Ltp(int32_t ltp, int32_t mode);
  // Line width 0..30000 (others 0, -1 the current width).
  void A_Wid(int32_t wid);
  // Text type as S_Mjs; aCol := the display colour of col.
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  // The "cc" value 0..8; others 0.
  void A_Mbs(int32_t mbs);
  // Font name, unchanged; an empty name or "<>" stands for CurFont.
  void A_Font(std::u16string_view fnt);
  // Colour number of points and marks (aCol := its display colour).
  void A_PCol(int32_t col, int32_t mode);
  // Solid colour: an RGB value 0..0xFFFFFF (others 0), or components 0..255 (others
  // 0); aSCol := the display value.
  void A_SCol(int32_t col);
  void A_SColRGB(int32_t r, int32_t g, int32_t b);
  // Attribute bits 1, 2, 4, 8, 16 (8 only without 16) for the next entities.
  void A_Attr(int32_t att);
  // The display RGB of a host colour number 1..9 or 101..116; 0 for any other.
  int32_t GetColorDisp(int32_t col) const;

  // --- entity-adding interface: entity adders --------------------------------------
  // Each appends one entity to the model and the index, with the working attributes,
  // or with the given record `at` in the second overload. Arguments as the entity
  // command of the same stem; the same degenerate input is refused silently (compare
  // the count to tell). No line is written and the working attributes stay. When
  // memory runs out an adder throws std::bad_alloc and adds nothing.
  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Line(TEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Ten(TEntAttr at, double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  void A_Mark(TEntAttr at, double ax, double ay, double abai, double aang, int32_t acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Circle(TEntAttr at, double ax, double ay, double ar);
  // An arc whose ah is void is stored with he 1 rather than refused.
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Arc(TEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah,
             double aka);
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Text(TEntAttr at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string_view am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void A_Dim(TEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
             double tx2, double ty2, std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid2(TEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid3(TEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  // A reduced quadrilateral is stored as a three-point solid.
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_Solid4(TEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidC(TEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidD(TEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidO(TEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(TEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);

 private:
  friend struct TDrawDataTestAccess;
  friend class TLineDispatch;  // the reader applies each line to the working state

  // Force flags: the writer's next line of that kind is written whatever the value.
  // While reading, the first six also mark a current attribute not yet seen.
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
       w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;

  // Working attributes: the reader's attributes in force, the writer's remembered
  // values, the adders' attributes for the next entity.
  int32_t w_IPNo = 0;
  int32_t w_LGrp = 0;
  int32_t w_Lay = 0;
  int32_t w_Col = 1;
  int32_t w_Ltp = 1;
  int32_t w_Wid = 0;
  int32_t w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int32_t w_MjsC = 1;
  int32_t w_Mbs = 0;
  std::u16string w_Font;
  int32_t w_Attr = 0;
  int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int32_t w_PtCol = 1;
  int32_t w_SlCol = 0;

  // Reads the lines of text, decoded, the way OpenTempFile reads each decoded block
  // of a file: for the tests, without a file.
  void ReadTempText(std::u16string_view text);
  // Text type, sizes, colour, "cc" value and font of a new text from the working
  // attributes: what the reader stores and what the adders add.
  void FillNewText(TEntText& txt) const;

  int32_t ConvCol(int32_t col) const;
  int32_t ConvLtp(int32_t ltp) const;

  // Re-emitters of one stored entity; `no` is the position in the kind's array.
  void S_EntLine(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid);
  bool S_EntLineP(int32_t no, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay, int32_t col,
                  int32_t ltp, int32_t wid);
  void S_EntCirc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid);
  void S_EntArc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid);
  void S_EntPnt(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid);
  void S_EntMark(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid);
  void S_EntText(int32_t no, int32_t lgrp, int32_t lay, int32_t tcol, int32_t mbs);
  void S_EntDim(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid,
                int32_t tcol, int32_t mbs);
  void S_EntSld2(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid);
  void S_EntSld3(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol);
  void S_EntSld4(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol);
  void S_EntSldC(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol);
  void S_EntSldE(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid);
  void S_EntSldO(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol);
  void S_EntSldG(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol);

  // --- internals of the re-emitters and adders (reemit.cpp, adders.cpp) ---
  // The eight overrides of a walk, in the order of its arguments a1 .. a8.
  struct TEntOverrides {
    int32_t lgrp, lay, col, ltp, wid, tcol, mbs, scol;
  };
  // Index entry i through the re-emitter of its kind; a line as a single line.
  void S_EntIndexed(int32_t i, const TEntOverrides& o);
  // The line that index entry i refers to, or nullptr when the entry is no line or
  // points outside the used part of EntLine.
  const TEntLine* IndexedLine(int32_t i) const;
  void S_EntLayer(const TEntAttr& att, int32_t lgrp, int32_t lay);
  void S_EntTextType(const TEntText& txt, int32_t tcol, int32_t mbs);
  void S_EntSolidCol(const TEntAttr& att, int32_t color, int32_t col, int32_t scol);
  // --- end of re-emitter and adder internals ---
};

}  // namespace k482
