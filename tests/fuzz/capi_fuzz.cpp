// The C interface (k482x.h) driven by random call sequences: each input is a program
// of calls on one handle with arguments of any value - indexes and numbers out of
// range, NULL texts, outputs and buffers, reals of every kind, texts of any bytes,
// small exchange files to read. (A freed or made-up handle is the caller's fault
// and is never passed; a NULL one is.) Every call must answer with a status its
// documentation names, and after each the handle must describe one drawing: the
// index, the counts and the records of every kind agreeing, every text handed out
// as long as its length says. Reading the records whole lets AddressSanitizer see
// any pointer that leads astray.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "capi/k482x.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using k482::fuzz::Check;

// The input read as the arguments of the calls; zeros once it runs out.
class TArgs {
 public:
  // Keeps bare pointers into the caller's buffer and copies nothing, so the buffer must outlive
  // this object.
  TArgs(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ >= end_; }
  // Past the end this gives 0 and leaves p_ where it is, so a call begun on the last bytes of the
  // input still gets its full set of arguments.
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // One byte picks either an edge value or a raw number. The table has 26 entries and bytes 0 to
  // 51 run through it twice: 25 and 51 both give INT32_MIN. From 52 on, four more bytes form the
  // number, high byte first, so 60, 0, 0, 1, 44 gives 300. Used-up input reads as byte 0 and gives
  // entry 0, the value 0. A new table entry raises the limit of 52 by two and so changes what
  // saved inputs mean.
  int32_t Int() {
    static constexpr int32_t kTable[] = {
        0,   1,   -1,  2,  3,  5,  9,  10,    15,    16,       99,        100,       101,
        116, 255, 256, -7, -8, 11, 12, 30000, 30001, 0xFFFFFF, 0x1000000, INT32_MAX, INT32_MIN};
    const uint8_t b = Byte();
    if (b < 2 * std::size(kTable)) return kTable[b % std::size(kTable)];
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
  // The first byte divides the range. Below 200 its remainder by 13 picks a table value, so 24
  // gives entry 11, which is -1e308; 200 to 209 give plus infinity, 210 to 219 minus infinity, 220
  // to 229 NaN. From 230 on, eight more bytes are taken as the raw bits of a double, which may
  // again be an infinity, a NaN or a subnormal.
  double Real() {
    static constexpr double kTable[] = {0.0,  1.0,   -1.0,   0.5,   1e-11,  1e-10, 2e-10,
                                        10.0, 360.0, -360.0, 1e308, -1e308, 1e-320};
    const uint8_t b = Byte();
    if (b < 200) return kTable[b % std::size(kTable)];
    if (b < 210) return std::numeric_limits<double>::infinity();
    if (b < 220) return -std::numeric_limits<double>::infinity();
    if (b < 230) return std::numeric_limits<double>::quiet_NaN();
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    double d;
    // Copies the bit pattern; a conversion from v would give its numeric value instead and could
    // never produce a NaN or an infinity.
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // A text of any bytes but NUL, or NULL (nullptr) now and then.
  const char* Text() {
    // This byte does two jobs: 255 means NULL, and otherwise its remainder by 24 is the most bytes
    // to take. So 30 takes up to 6 bytes and 24 gives an empty text.
    const uint8_t length = Byte();
    if (length == 255) return nullptr;
    // The pointer returned is into one of four strings used in turn, so it holds until the fourth
    // later non-NULL text reuses the same string. A single call given more than four texts would
    // see the first ones overwritten.
    std::string& text = texts_[next_++ % std::size(texts_)];
    text.clear();
    for (uint8_t i = 0; i < length % 24 && !empty(); ++i) {
      const char c = static_cast<char>(Byte());
      // A NUL is consumed but dropped, since the C string would end there; the text can therefore
      // be shorter than the length asked for.
      if (c != '\0') text.push_back(c);
    }
    return text.c_str();
  }
  // Bytes of an exchange file, up to 4 * 255.
  std::string Bytes() {
    const size_t length = 4u * Byte();
    std::string bytes;
    // Stops at the end of the input instead of padding with zeros: a length byte of 3 asks for 12
    // bytes, but with five left the result has five.
    for (size_t i = 0; i < length && !empty(); ++i) bytes.push_back(static_cast<char>(Byte()));
    return bytes;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  std::string texts_[4];
  size_t next_ = 0;
};

// Returns at the first allowed status that matches; otherwise it passes Fail a message with the
// call's name, the number and the library's own text for it.
void Expect(int32_t status, std::initializer_list<int32_t> allowed, const char* call) {
  for (const int32_t s : allowed) {
    if (status == s) return;
  }
  k482::fuzz::Fail(std::string(call) + " answered " + std::to_string(status) + " (" +
                   k482x_status_text(status) + ")");
}

// Every text handed out is as long as its length says.
void CheckText(const char* text, int32_t length, const char* what) {
  // The NULL test comes first because strlen must not see a null pointer. A negative length turns
  // into a huge size_t and cannot match, and a NUL inside the text makes strlen stop short, so
  // both are reported.
  Check(text != nullptr && std::strlen(text) == static_cast<size_t>(length),
        std::string(what) + ": a text not as long as its length");
}

// The handle describes one drawing: the index lists each record of each kind once,
// in order, and the records can be made and read.
void CheckDrawing(k482x_drawing* d) {
  const k482x_entity_ref* refs = nullptr;
  int32_t n = -1, total = -1;
  Expect(k482x_entity_index(d, &refs, &n), {K482X_OK, K482X_ERR_NO_MEMORY}, "entity_index");
  Expect(k482x_count(d, 0, &total), {K482X_OK}, "count");
  Check(n == total, "the index and the count of all entities differ");
  // Counts the index entries seen so far of each kind. Kinds run from 1 to 15 and are used
  // directly as subscripts, so slot 0 stays unused.
  int32_t perKind[16] = {};
  for (int32_t i = 0; i < n; ++i) {
    // Must come before the next check, which uses kind as a subscript of perKind.
    Check(refs[i].kind >= 1 && refs[i].kind <= 15, "an index entry of no kind");
    // The position must be the next one for its kind: entries of kinds 1, 2, 1 need positions 0,
    // 0, 1. A record listed twice or left out breaks the run, and the totals compared below catch
    // one missing at the end.
    Check(refs[i].pos == perKind[refs[i].kind]++, "an index entry out of order");
  }
  for (int32_t kind = 1; kind <= 15; ++kind) {
    const void* records = nullptr;
    int32_t count = -1, counted = -1;
    // Running out of memory is an allowed answer here, so the status is kept: the count is still
    // compared with the index, and just the reading of the records is skipped.
    const int32_t status = k482x_records(d, kind, &records, &count);
    Expect(status, {K482X_OK, K482X_ERR_NO_MEMORY}, "records");
    Expect(k482x_count(d, kind, &counted), {K482X_OK}, "count of a kind");
    Check(counted == perKind[kind], "a kind's count and its index entries differ");
    if (status != K482X_OK) continue;
    Check(count == counted, "a kind's records and its count differ");
    for (int32_t i = 0; i < count; ++i) {
      if (kind == K482X_KIND_TEXT) {
        const k482x_text& t = static_cast<const k482x_text*>(records)[i];
        CheckText(t.text, t.text_len, "text");
        CheckText(t.font, t.font_len, "font");
      } else if (kind == K482X_KIND_DIM) {
        const k482x_dim& t = static_cast<const k482x_dim*>(records)[i];
        CheckText(t.txt.text, t.txt.text_len, "dimension");
        CheckText(t.txt.font, t.txt.font_len, "dimension font");
      } else if (kind == K482X_KIND_BLOCK) {
        const k482x_block& b = static_cast<const k482x_block*>(records)[i];
        CheckText(b.name, b.name_len, "block");
      } else {
        // Read every byte of the record.
        volatile unsigned char sum = 0;
        const auto* bytes = static_cast<const unsigned char*>(records);
        // The record size comes from the library, and the same size is the step from one record to
        // the next: with a size of 40, record 2 starts at byte 80.
        const size_t size = k482x_struct_size(kind);
        // sum is volatile so that the compiler cannot drop these reads, whose result nothing uses.
        for (size_t k = 0; k < size; ++k) sum = sum + bytes[static_cast<size_t>(i) * size + k];
      }
    }
  }
  int32_t commands = -1;
  Expect(k482x_command_count(d, &commands), {K482X_OK}, "command_count");
  // Looks at the last line alone: with 3 commands, that is index 2. With none there is no valid
  // index to ask for.
  if (commands > 0) {
    const char* line = nullptr;
    int32_t length = -1;
    if (k482x_command_at(d, commands - 1, &line, &length) == K482X_OK) {
      CheckText(line, length, "command");
    }
  }
}

// The state behind both callbacks: how often one was called, and at which call it answers 1. The
// count goes up before it is compared, so pressAt 3 gives 0, 0, 1, and pressAt 0 never stops
// anything.
struct TPoll {
  int32_t calls = 0, pressAt = 0;
};

int32_t Poll(void* user) {
  TPoll* p = static_cast<TPoll*>(user);
  return ++p->calls == p->pressAt ? 1 : 0;
}

// Checks what the library hands over before it counts the call, so the name on which the reading
// is stopped is checked too.
int32_t Name(void* user, int32_t kind, const char* name, int32_t length) {
  Check(kind == K482X_KIND_TEXT || kind == K482X_KIND_BLOCK, "a name of no kind");
  CheckText(name, length, "name");
  TPoll* p = static_cast<TPoll*>(user);
  return ++p->calls == p->pressAt ? 1 : 0;
}

// The answers shared by many cases of Call. The Text sets add the refusal of a NULL text, and the
// Added sets allow NOT_ADDED for a call that makes no entity. At namespace scope the arrays behind
// these lists last as long as the program, so the lists can be passed by value.
constexpr std::initializer_list<int32_t> kWritten = {K482X_OK, K482X_ERR_NO_MEMORY};
constexpr std::initializer_list<int32_t> kWrittenText = {K482X_OK, K482X_ERR_NO_MEMORY,
                                                         K482X_ERR_NULL_ARGUMENT};
constexpr std::initializer_list<int32_t> kAdded = {K482X_OK, K482X_NOT_ADDED, K482X_ERR_NO_MEMORY};
constexpr std::initializer_list<int32_t> kAddedText = {
    K482X_OK, K482X_NOT_ADDED, K482X_ERR_NO_MEMORY, K482X_ERR_NULL_ARGUMENT};

// One call, chosen by the next byte, with arguments from the input.
void Call(k482x_drawing* d, TArgs& a) {
  // The read cases fill this one scratch file before they read it, and the save case writes to it.
  // The bytes of a call come in a fixed order: the operation, the attribute choice, then the
  // arguments. Within one argument list, though, C++ leaves the order of the a.Int() and a.Real()
  // calls to the compiler, so another compiler may replay an input with arguments swapped.
  const std::string file = k482::fuzz::Scratch().Path("capi.txt").string();
  const uint8_t op = a.Byte();
  // A NULL handle now and then: every call must refuse it.
  k482x_drawing* h = op >= 240 ? nullptr : d;
  // Checks the status like Expect, but with a NULL handle the one accepted answer is
  // ERR_NULL_HANDLE. The library must therefore test the handle ahead of any other bad argument.
  const auto expect = [&](int32_t status, std::initializer_list<int32_t> allowed,
                          const char* call) {
    Expect(status, h == nullptr ? std::initializer_list<int32_t>{K482X_ERR_NULL_HANDLE} : allowed,
           call);
  };
  k482x_attr given;
  const k482x_attr* at = nullptr;
  // Read for every operation, even those that take no attributes. An odd byte fills the seven
  // fields from the input, left to right as a braced list guarantees; an even one leaves at NULL
  // for the a_ calls that add entities.
  if (a.Byte() % 2 == 1) {
    given = {a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), a.Int()};
    at = &given;
  }
  // Cases 0 to 46 are spelled out and 47 falls to the default. Operation 243 is case 3 with a NULL
  // handle. Changing the 48 or renumbering the cases gives saved inputs another meaning.
  switch (op % 48) {
    case 0: {
      // The stream is a temporary, closed at the end of this statement, so the file is complete
      // before the library opens it.
      std::ofstream(file, std::ios::binary) << a.Bytes();
      expect(k482x_read(h, file.c_str()), {K482X_OK, K482X_ERR_CANNOT_READ, K482X_ERR_NO_MEMORY},
             "read");
      break;
    }
    case 1: {
      std::ofstream(file, std::ios::binary) << a.Bytes();
      // The byte says at which name the callback asks to stop; 0 lets the reading run to its end.
      TPoll names{0, a.Byte()};
      expect(k482x_read_names(h, file.c_str(), Name, &names),
             {K482X_OK, K482X_STOPPED, K482X_ERR_CANNOT_READ, K482X_ERR_NO_MEMORY}, "read_names");
      break;
    }
    case 2:
      // One byte value in eight passes a NULL path. ERR_NO_MEMORY is not in this set, unlike for
      // the read calls, so a save that answers it is reported.
      expect(k482x_save(h, a.Byte() % 8 == 0 ? nullptr : file.c_str()),
             {K482X_OK, K482X_ERR_CANNOT_WRITE, K482X_ERR_NULL_ARGUMENT}, "save");
      break;
    case 3:
      expect(k482x_clear(h), kWritten, "clear");
      break;
    case 4: {
      k482x_header v{};
      const int32_t status = k482x_get_header(h, &v);
      expect(status, kWritten, "get_header");
      // The name is looked at after success alone; otherwise v may still hold its zeros, and
      // CheckText would report the null pointer.
      if (status == K482X_OK) CheckText(v.file_name, v.file_name_len, "file name");
      v.moji_code = a.Int();
      v.width_lines = a.Int();
      v.area_x1 = a.Real();
      // The remainder keeps the subscript within 0 to 10; byte 25 changes entry 3.
      v.text_types[a.Byte() % 11].col = a.Int();
      // OK is the sole answer accepted for a real handle, however wild the values: the library has
      // to cope with them itself, and CheckDrawing then looks at the result.
      expect(k482x_set_header(h, &v), {K482X_OK}, "set_header");
      break;
    }
    case 5: {
      k482x_current v{};
      expect(k482x_get_current(h, &v), kWritten, "get_current");
      v.lgrp = a.Int();
      v.mjs = a.Int();
      v.mjs_w = a.Real();
      // The font may be NULL here, and set_current has no answer for refusing it, whereas s_font
      // in case 19 may refuse one.
      v.font = a.Text();
      expect(k482x_set_current(h, &v), kWritten, "set_current");
      break;
    }
    case 6: {
      k482x_ind_point p;
      expect(k482x_get_ind_point(h, a.Int(), &p), {K482X_OK, K482X_ERR_RANGE}, "get_ind_point");
      break;
    }
    case 7: {
      k482x_layer_info l{};
      const int32_t status = k482x_get_layer(h, a.Int(), a.Int(), &l);
      expect(status, {K482X_OK, K482X_ERR_RANGE, K482X_ERR_NO_MEMORY}, "get_layer");
      if (status == K482X_OK) CheckText(l.name, l.name_len, "layer name");
      expect(k482x_get_layer_group(h, a.Int(), &l),
             {K482X_OK, K482X_ERR_RANGE, K482X_ERR_NO_MEMORY}, "get_layer_group");
      break;
    }
    case 8: {
      const void* records = nullptr;
      int32_t count = 0;
      expect(k482x_records(h, a.Int(), &records, &count),
             {K482X_OK, K482X_ERR_BAD_KIND, K482X_ERR_NO_MEMORY}, "records");
      // The kind is random here as well, so the missing output must be reported ahead of a bad
      // kind.
      expect(k482x_records(h, a.Int(), nullptr, &count), {K482X_ERR_NULL_ARGUMENT}, "records");
      break;
    }
    case 9: {
      // Sizes run from 0 to 2040 bytes in steps of 8. The size passed is the buffer's real one, so
      // AddressSanitizer can see a write past its end; an empty buffer is passed as NULL with size
      // 0.
      std::vector<unsigned char> buffer(a.Byte() * 8u);
      expect(k482x_copy_records(h, a.Int(), a.Int(), a.Int(),
                                buffer.empty() ? nullptr : buffer.data(), buffer.size()),
             {K482X_OK, K482X_ERR_BAD_KIND, K482X_ERR_RANGE, K482X_ERR_BUFFER_TOO_SMALL,
              K482X_ERR_NULL_ARGUMENT, K482X_ERR_NO_MEMORY},
             "copy_records");
      break;
    }
    case 10: {
      const char* line = nullptr;
      // The length output is optional: a NULL there is not among the errors allowed.
      expect(k482x_command_at(h, a.Int(), &line, nullptr),
             {K482X_OK, K482X_ERR_RANGE, K482X_ERR_NO_MEMORY}, "command_at");
      break;
    }
    case 11:
      expect(k482x_s_init(h), kWritten, "s_init");
      break;
    case 12:
      expect(k482x_stop_exchange(h), kWritten, "stop_exchange");
      break;
    case 13:
      expect(k482x_send(h, a.Text()), kWrittenText, "send");
      break;
    case 14:
      expect(k482x_comment(h, a.Text()), kWrittenText, "comment");
      break;
    case 15:
      expect(k482x_s_area(h), kWritten, "s_area");
      break;
    case 16:
      expect(k482x_s_lgrp(h, a.Int()), kWritten, "s_lgrp");
      expect(k482x_s_lay(h, a.Int()), kWritten, "s_lay");
      break;
    case 17:
      expect(k482x_s_col(h, a.Int(), a.Int()), kWritten, "s_col");
      expect(k482x_s_ltp(h, a.Int(), a.Int()), kWritten, "s_ltp");
      expect(k482x_s_wid(h, a.Int()), kWritten, "s_wid");
      break;
    case 18:
      expect(k482x_s_mjs(h, a.Int(), a.Real(), a.Real(), a.Real(), a.Int(), a.Int()), kWritten,
             "s_mjs");
      expect(k482x_s_mbs(h, a.Int()), kWritten, "s_mbs");
      break;
    case 19:
      expect(k482x_s_font(h, a.Text()), kWrittenText, "s_font");
      break;
    case 20:
      expect(k482x_s_pcol(h, a.Int(), a.Int()), kWritten, "s_pcol");
      expect(k482x_s_scol(h, a.Int()), kWritten, "s_scol");
      expect(k482x_s_scol_rgb(h, a.Int(), a.Int(), a.Int()), kWritten, "s_scol_rgb");
      break;
    case 21:
      expect(k482x_s_attr(h, a.Int()), kWritten, "s_attr");
      expect(k482x_s_attr5(h, a.Int(), a.Int(), a.Int(), a.Int(), a.Int()), kWritten, "s_attr5");
      break;
    case 22:
      expect(k482x_s_line(h, a.Real(), a.Real(), a.Real(), a.Real()), kWritten, "s_line");
      break;
    // Sends one whole polyline, started, given a segment and ended, while case 24 calls s_pline on
    // whatever state the earlier calls left.
    case 23:
      expect(k482x_s_pline_start(h), kWritten, "s_pline_start");
      expect(k482x_s_pline_set(h, a.Real(), a.Real(), a.Real(), a.Real()), kWritten, "s_pline_set");
      expect(k482x_s_pline_end(h), kWritten, "s_pline_end");
      break;
    case 24:
      expect(k482x_s_pline(h), kWritten, "s_pline");
      if (a.Byte() % 2 == 0) expect(k482x_s_pline_reset(h), kWritten, "s_pline_reset");
      break;
    case 25:
      expect(k482x_s_ten(h, a.Real(), a.Real()), kWritten, "s_ten");
      expect(k482x_s_mark(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Int()), kWritten, "s_mark");
      break;
    case 26:
      expect(k482x_s_circle(h, a.Real(), a.Real(), a.Real()), kWritten, "s_circle");
      expect(k482x_s_arc(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real()),
             kWritten, "s_arc");
      break;
    case 27:
      expect(k482x_s_text(h, a.Int(), a.Real(), a.Real(), a.Real(), a.Real(), a.Text()),
             kWrittenText, "s_text");
      break;
    case 28:
      expect(k482x_s_dim(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                         a.Real(), a.Text()),
             kWrittenText, "s_dim");
      break;
    case 29:
      expect(k482x_s_solid2(h, a.Real(), a.Real(), a.Real(), a.Real()), kWritten, "s_solid2");
      expect(k482x_s_solid3(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real()),
             kWritten, "s_solid3");
      expect(k482x_s_solid4(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                            a.Real()),
             kWritten, "s_solid4");
      break;
    case 30:
      expect(k482x_s_solid_c(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Int()),
             kWritten, "s_solid_c");
      expect(k482x_s_solid_d(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Int()),
             kWritten, "s_solid_d");
      break;
    case 31:
      expect(k482x_s_solid_o(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Real()),
             kWritten, "s_solid_o");
      expect(k482x_s_solid_g(h, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Real()),
             kWritten, "s_solid_g");
      break;
    case 32:
    case 33: {
      TPoll poll{0, a.Byte()};
      // Picks one of two functions through a pointer, so their signatures must stay the same.
      // Operation 80 gives case 32 and s_ent_all, 81 gives case 33 and s_ent_allp. CANCELLED is
      // the answer allowed for when Poll returns 1.
      const auto walk = op % 48 == 32 ? k482x_s_ent_all : k482x_s_ent_allp;
      expect(walk(h, a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), a.Int(), Poll,
                  &poll),
             {K482X_OK, K482X_CANCELLED, K482X_ERR_NO_MEMORY}, "walk");
      break;
    }
    case 34:
      // The a_ calls in cases 34 to 36 may not answer NOT_ADDED; those from case 38 on, which add
      // entities, may.
      expect(k482x_a_lgrp(h, a.Int()), kWritten, "a_lgrp");
      expect(k482x_a_lay(h, a.Int()), kWritten, "a_lay");
      expect(k482x_a_col(h, a.Int(), a.Int()), kWritten, "a_col");
      expect(k482x_a_ltp(h, a.Int(), a.Int()), kWritten, "a_ltp");
      expect(k482x_a_wid(h, a.Int()), kWritten, "a_wid");
      break;
    case 35:
      expect(k482x_a_mjs(h, a.Int(), a.Real(), a.Real(), a.Real(), a.Int(), a.Int()), kWritten,
             "a_mjs");
      expect(k482x_a_mbs(h, a.Int()), kWritten, "a_mbs");
      expect(k482x_a_font(h, a.Text()), kWrittenText, "a_font");
      break;
    case 36:
      expect(k482x_a_pcol(h, a.Int(), a.Int()), kWritten, "a_pcol");
      expect(k482x_a_scol(h, a.Int()), kWritten, "a_scol");
      expect(k482x_a_scol_rgb(h, a.Int(), a.Int(), a.Int()), kWritten, "a_scol_rgb");
      expect(k482x_a_attr(h, a.Int()), kWritten, "a_attr");
      break;
    case 37: {
      k482x_attr w;
      int32_t c = 0, s = 0;
      expect(k482x_get_working_attr(h, &w), kWritten, "get_working_attr");
      // The second output is left out on purpose: a NULL there must not be an error.
      expect(k482x_get_display_colors(h, &c, nullptr), kWritten, "get_display_colors");
      expect(k482x_get_color_disp(h, a.Int(), &s), kWritten, "get_color_disp");
      break;
    }
    case 38:
      // Infinities and NaNs get here too. Either OK or NOT_ADDED will do, but the index, counts
      // and records must agree afterwards.
      expect(k482x_a_line(h, at, a.Real(), a.Real(), a.Real(), a.Real()), kAdded, "a_line");
      expect(k482x_a_ten(h, at, a.Real(), a.Real()), kAdded, "a_ten");
      break;
    case 39:
      expect(k482x_a_mark(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Int()), kAdded,
             "a_mark");
      expect(k482x_a_circle(h, at, a.Real(), a.Real(), a.Real()), kAdded, "a_circle");
      break;
    case 40:
      expect(
          k482x_a_arc(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real()),
          kAdded, "a_arc");
      break;
    case 41:
      expect(k482x_a_text(h, at, a.Int(), a.Real(), a.Real(), a.Real(), a.Real(), a.Text()),
             kAddedText, "a_text");
      break;
    case 42:
      expect(k482x_a_dim(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                         a.Real(), a.Real(), a.Text()),
             kAddedText, "a_dim");
      break;
    case 43:
      expect(k482x_a_solid2(h, at, a.Real(), a.Real(), a.Real(), a.Real()), kAdded, "a_solid2");
      expect(k482x_a_solid3(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real()),
             kAdded, "a_solid3");
      break;
    case 44:
      expect(k482x_a_solid4(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                            a.Real(), a.Real()),
             kAdded, "a_solid4");
      break;
    case 45:
      expect(k482x_a_solid_c(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Int()),
             kAdded, "a_solid_c");
      expect(k482x_a_solid_d(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Int()),
             kAdded, "a_solid_d");
      break;
    case 46:
      expect(k482x_a_solid_o(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Real()),
             kAdded, "a_solid_o");
      expect(k482x_a_solid_g(h, at, a.Real(), a.Real(), a.Real(), a.Real(), a.Real(), a.Real(),
                             a.Real(), a.Real()),
             kAdded, "a_solid_g");
      break;
    // Reached by operations 47, 95, 143, 191 and 239.
    default: {
      int32_t count = 0;
      expect(k482x_pline_count(h, &count), kWritten, "pline_count");
      break;
    }
  }
}

}  // namespace

// Each input gets a fresh handle, so no drawing carries over from one run to the next. At most 64
// steps are made, and each uses up at least one byte, so the loop ends: ten zero bytes make four
// steps, as case 0 takes three bytes and the last step finds one left. Checking after every step
// ties a failure to the step just made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  k482x_drawing* d = k482x_create();
  Check(d != nullptr, "no handle");
  TArgs args(data, size);
  for (int calls = 0; calls < 64 && !args.empty(); ++calls) {
    Call(d, args);
    CheckDrawing(d);
  }
  k482x_free(d);
  return 0;
}
