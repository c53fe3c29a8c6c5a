/* The C interface as a C program uses it: every status the header promises on
 * misuse, each entity kind read back from a file, the header values and tables, the
 * names reading, the adders, the command writer and the walks with their poll.
 * Plain C99 with no test framework, so that it builds wherever the library does.
 *
 * Usage: k482x_c_test FOLDER VERSION, FOLDER a writable folder for its files. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "k482x.h"

/* Each failed check adds one and the run goes on, so a single run reports every failure it
   reaches. main turns a count other than 0 into exit status 1. */
static int failures = 0;
/* Set from the first argument in main before a test runs; PathOf puts it in front of each file
   name. */
static const char* folder = ".";

/* Takes the file and line as arguments because the macro has to pass on the place of the check. A
   CHECK inside a helper such as WriteFile therefore reports the helper's line, not the test that
   called it. */
static void Check(int ok, const char* what, const char* file, int line) {
  if (!ok) {
    fprintf(stderr, "%s:%d: failed: %s\n", file, line, what);
    ++failures;
  }
}
/* The != 0 turns a condition of another type into a plain 0 or 1, and #condition keeps its source
   text for the message. */
#define CHECK(condition) Check((condition) != 0, #condition, __FILE__, __LINE__)
/* The call is evaluated once and its status kept, since most calls here change the drawing and
   must not run again for the message. The do/while makes it one statement, so it can be the body
   of a loop without braces, as in TestWalks. */
#define CHECK_STATUS(expected, call)                                                       \
  do {                                                                                     \
    const int32_t status_ = (call);                                                        \
    if (status_ != (expected)) {                                                           \
      fprintf(stderr, "%s:%d: %s gave %ld (%s), expected %s\n", __FILE__, __LINE__, #call, \
              (long)status_, k482x_status_text(status_), #expected);                       \
      ++failures;                                                                          \
    }                                                                                      \
  } while (0)

/* A file in the test's folder; the text is kept until the next call with the same slot. */
static const char* PathOf(const char* name, char* buffer, size_t size) {
  snprintf(buffer, size, "%s/%s", folder, name);
  /* Handing the buffer back lets the call stand as an argument of k482x_read or k482x_save, while
     the caller still has the path for a later step, as when TestWriter reads back what it saved. */
  return buffer;
}

/* For text only: fputs stops at the first NUL. Binary mode keeps each \r\n as it stands in the
   string, on Windows too. */
static void WriteFile(const char* path, const char* bytes) {
  FILE* f = fopen(path, "wb");
  CHECK(f != NULL);
  /* A failed open is already counted; going on would hand NULL to fputs. */
  if (f == NULL) return;
  fputs(bytes, f);
  fclose(f);
}

/* The whole of a file, to be freed; NULL when it cannot be read. */
static char* ReadFile(const char* path) {
  FILE* f = fopen(path, "rb");
  char* bytes;
  long size;
  if (f == NULL) return NULL;
  /* The size is the offset of the end. Binary mode makes it a count of bytes, so it can be
     compared with what fread returns. */
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  fseek(f, 0, SEEK_SET);
  /* The extra zeroed byte ends the content with a NUL, which lets callers use strcmp and strncmp
     on it. */
  bytes = (char*)calloc((size_t)size + 1, 1);
  /* A short read gives NULL rather than part of the file, so callers need only the one test for
     NULL. */
  if (bytes != NULL && fread(bytes, 1, (size_t)size, f) != (size_t)size) {
    free(bytes);
    bytes = NULL;
  }
  fclose(f);
  return bytes;
}

/* Command line i of the buffer, "" when there is none. */
static const char* Command(k482x_drawing* d, int32_t i) {
  const char* line = "";
  int32_t length = -1;
  /* An empty string instead of NULL keeps the callers' strcmp valid; a missing line then fails its
     comparison and is reported like a wrong one. */
  if (k482x_command_at(d, i, &line, &length) != K482X_OK) return "";
  /* The length counts bytes without the closing NUL, so a line with Japanese text gives more than
     its number of characters. */
  CHECK(length == (int32_t)strlen(line));
  return line;
}

static int32_t CommandCount(k482x_drawing* d) {
  /* Starts at -1 so that a call that fails without writing its output cannot look like a real
     count, not even 0. */
  int32_t n = -1;
  CHECK_STATUS(K482X_OK, k482x_command_count(d, &n));
  return n;
}

/* Kind 0 asks for the entities of all kinds together, 1 to 15 for those of one kind. */
static int32_t Count(k482x_drawing* d, int32_t kind) {
  int32_t n = -1;
  CHECK_STATUS(K482X_OK, k482x_count(d, kind, &n));
  return n;
}

/* --- the library ---------------------------------------------------------------- */

static void TestLibrary(const char* version) {
  /* Written out by hand: a status added to the header is only checked for a text of its own once
     it is listed here too. */
  static const int32_t statuses[] = {K482X_OK,
                                     K482X_NOT_ADDED,
                                     K482X_CANCELLED,
                                     K482X_STOPPED,
                                     K482X_ERR_NULL_HANDLE,
                                     K482X_ERR_NULL_ARGUMENT,
                                     K482X_ERR_RANGE,
                                     K482X_ERR_BUFFER_TOO_SMALL,
                                     K482X_ERR_NO_MEMORY,
                                     K482X_ERR_CANNOT_READ,
                                     K482X_ERR_CANNOT_WRITE,
                                     K482X_ERR_BAD_KIND,
                                     K482X_ERR_INTERNAL};
  const size_t n = sizeof statuses / sizeof statuses[0];
  size_t i, j;
  /* Pairs each id with the size this compiler gives the struct, which the library's own answer
     must equal. Some kinds share a record type: SOLID_C and SOLID_E use k482x_solid_c, SOLID_O and
     SOLID_G use k482x_solid_d. */
  struct {
    int32_t id;
    size_t size;
  } const sizes[] = {{K482X_KIND_LINE, sizeof(k482x_line)},
                     {K482X_KIND_CIRCLE, sizeof(k482x_circle)},
                     {K482X_KIND_ARC, sizeof(k482x_arc)},
                     {K482X_KIND_TEXT, sizeof(k482x_text)},
                     {K482X_KIND_POINT, sizeof(k482x_point)},
                     {K482X_KIND_MARK, sizeof(k482x_mark)},
                     {K482X_KIND_DIM, sizeof(k482x_dim)},
                     {K482X_KIND_BLOCK, sizeof(k482x_block)},
                     {K482X_KIND_SOLID2, sizeof(k482x_solid2)},
                     {K482X_KIND_SOLID3, sizeof(k482x_solid3)},
                     {K482X_KIND_SOLID4, sizeof(k482x_solid4)},
                     {K482X_KIND_SOLID_C, sizeof(k482x_solid_c)},
                     {K482X_KIND_SOLID_E, sizeof(k482x_solid_c)},
                     {K482X_KIND_SOLID_O, sizeof(k482x_solid_d)},
                     {K482X_KIND_SOLID_G, sizeof(k482x_solid_d)},
                     {K482X_STRUCT_ATTR, sizeof(k482x_attr)},
                     {K482X_STRUCT_ENTITY_REF, sizeof(k482x_entity_ref)},
                     {K482X_STRUCT_TEXT_TYPE, sizeof(k482x_text_type)},
                     {K482X_STRUCT_HEADER, sizeof(k482x_header)},
                     {K482X_STRUCT_CURRENT, sizeof(k482x_current)},
                     {K482X_STRUCT_IND_POINT, sizeof(k482x_ind_point)},
                     {K482X_STRUCT_LAYER, sizeof(k482x_layer_info)}};
  char path[4096];
  size_t length = 0;

  /* The expected version comes from the command line, so this source needs no change when the
     version does. */
  CHECK(strcmp(k482x_version(), version) == 0);
  /* Every status has a text of its own. */
  for (i = 0; i < n; ++i) {
    CHECK(strcmp(k482x_status_text(statuses[i]), "unknown status") != 0);
    /* Comparing only with earlier entries takes each pair once: 13 statuses make 78 comparisons.
       Two statuses with one text would leave a caller unable to tell them apart. */
    for (j = 0; j < i; ++j) {
      CHECK(strcmp(k482x_status_text(statuses[i]), k482x_status_text(statuses[j])) != 0);
    }
  }
  /* A number that is no status still gets a text, so callers can print the result without testing
     it for NULL. */
  CHECK(strcmp(k482x_status_text(99), "unknown status") == 0);
  /* The layouts a binding relies on. */
  for (i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
    CHECK(k482x_struct_size(sizes[i].id) == sizes[i].size);
  }
  /* The entity kinds run from 1 to 15, so 0 and 16 lie just outside them, and an unknown id
     answers with size 0. */
  CHECK(k482x_struct_size(0) == 0 && k482x_struct_size(16) == 0);
  /* These totals hold for pointers of 8 bytes. On other platforms only the comparison with sizeof
     above applies. */
  if (sizeof(void*) == 8) {
    CHECK(sizeof(k482x_text) == 120 && sizeof(k482x_dim) == 216 && sizeof(k482x_header) == 568);
  }

  /* The program's path, asked for its length first; a buffer one byte short refused. */
  CHECK_STATUS(K482X_ERR_BUFFER_TOO_SMALL, k482x_program_path(NULL, 0, &length));
  /* The reported length leaves out the closing NUL. It has to be below the buffer's size, or the
     call with length + 1 further down would claim more room than path has. */
  CHECK(length > 0 && length < sizeof path);
  /* Fills the buffer with a known letter so that the check on path[0] can show that a refused call
     wrote nothing at its start. */
  memset(path, 'x', sizeof path);
  /* length bytes hold the text but not its NUL, so this is the largest size that must still be
     refused. The NULL shows that the length output may be left out. */
  CHECK_STATUS(K482X_ERR_BUFFER_TOO_SMALL, k482x_program_path(path, length, NULL));
  CHECK(path[0] == 'x');
  CHECK_STATUS(K482X_OK, k482x_program_path(path, length + 1, NULL));
  /* strlen gives the right number only if the NUL was written just behind the text. */
  CHECK(strlen(path) == length && strstr(path, "k482x_c_test") != NULL);
  /* A NULL buffer is accepted only as a question for the length, with size 0. With a size of 10 it
     is a missing argument. */
  CHECK_STATUS(K482X_ERR_NULL_ARGUMENT, k482x_program_path(NULL, 10, NULL));
}

/* --- misuse ------------------------------------------------------------------------ */

static int32_t PollNever(void* user) {
  (void)user;
  /* 0 tells a walk to go on; any walk given this poll runs to its end. */
  return 0;
}

/* Every function that takes a handle answers a NULL handle with its status. */
static void TestNullHandle(void) {
  /* h, c and the other outputs stay uninitialised on purpose of the table below: even the setters
     that take &h and &c have to refuse the handle before they read the struct. */
  k482x_header h;
  k482x_current c;
  k482x_ind_point ip;
  k482x_layer_info li;
  k482x_attr at;
  const void* any;
  const int32_t* ints;
  const k482x_entity_ref* refs;
  const k482x_line* l;
  const k482x_circle* ci;
  const k482x_arc* ar;
  const k482x_text* te;
  const k482x_point* po;
  const k482x_mark* ma;
  const k482x_dim* di;
  const k482x_block* bl;
  const k482x_solid2* s2;
  const k482x_solid3* s3;
  const k482x_solid4* s4;
  const k482x_solid_c* sc;
  const k482x_solid_d* sd;
  const char* line;
  int32_t n, v;
  char buffer[8];
  /* One named NULL handle of the right type keeps the table readable and free of casts. */
  k482x_drawing* const d = NULL;
  /* The calls run as the array is initialised. C leaves their order open, which does no harm as
     each is refused and none depends on another. k482x_read_names also gets a NULL receiver and
     must still answer for the handle, so the handle is checked first. */
  const int32_t statuses[] = {
      k482x_clear(d),
      k482x_read(d, "x"),
      k482x_read_names(d, "x", NULL, NULL),
      k482x_save(d, "x"),
      k482x_get_header(d, &h),
      k482x_set_header(d, &h),
      k482x_get_current(d, &c),
      k482x_set_current(d, &c),
      k482x_get_rgb_table(d, &ints, &n),
      k482x_get_ind_point(d, 1, &ip),
      k482x_get_layer_group(d, 0, &li),
      k482x_get_layer(d, 0, 0, &li),
      k482x_count(d, 0, &n),
      k482x_entity_index(d, &refs, &n),
      k482x_records(d, 1, &any, &n),
      k482x_copy_records(d, 1, 0, 0, buffer, sizeof buffer),
      k482x_lines(d, &l, &n),
      k482x_circles(d, &ci, &n),
      k482x_arcs(d, &ar, &n),
      k482x_texts(d, &te, &n),
      k482x_points(d, &po, &n),
      k482x_marks(d, &ma, &n),
      k482x_dims(d, &di, &n),
      k482x_blocks(d, &bl, &n),
      k482x_solids2(d, &s2, &n),
      k482x_solids3(d, &s3, &n),
      k482x_solids4(d, &s4, &n),
      k482x_solids_c(d, &sc, &n),
      k482x_solids_e(d, &sc, &n),
      k482x_solids_o(d, &sd, &n),
      k482x_solids_g(d, &sd, &n),
      k482x_command_count(d, &n),
      k482x_command_at(d, 0, &line, &n),
      k482x_pline_count(d, &n),
      k482x_s_init(d),
      k482x_stop_exchange(d),
      k482x_send(d, "x"),
      k482x_comment(d, "x"),
      k482x_s_area(d),
      k482x_s_lgrp(d, 1),
      k482x_s_lay(d, 1),
      k482x_s_col(d, 1, 0),
      k482x_s_ltp(d, 1, 0),
      k482x_s_wid(d, 1),
      k482x_s_mjs(d, 1, 1, 1, 1, 1, 0),
      k482x_s_mbs(d, 1),
      k482x_s_font(d, "x"),
      k482x_s_pcol(d, 1, 0),
      k482x_s_scol(d, 1),
      k482x_s_scol_rgb(d, 1, 2, 3),
      k482x_s_attr(d, 1),
      k482x_s_attr5(d, 1, 0, 0, 0, 0),
      k482x_s_line(d, 0, 0, 1, 1),
      k482x_s_pline_start(d),
      k482x_s_pline_end(d),
      k482x_s_pline_set(d, 0, 0, 1, 1),
      k482x_s_pline(d),
      k482x_s_pline_reset(d),
      k482x_s_ten(d, 0, 0),
      k482x_s_mark(d, 0, 0, 1, 0, 1),
      k482x_s_circle(d, 0, 0, 1),
      k482x_s_arc(d, 0, 0, 1, 0, 1, 1, 0),
      k482x_s_text(d, 0, 0, 0, 1, 0, "x"),
      k482x_s_dim(d, 0, 0, 1, 0, 0, 0, 1, 0, "x"),
      k482x_s_solid2(d, 0, 0, 1, 1),
      k482x_s_solid3(d, 0, 0, 1, 0, 1, 1),
      k482x_s_solid4(d, 0, 0, 1, 0, 1, 1, 0, 1),
      k482x_s_solid_c(d, 0, 0, 1, 1, 0, 0, 360, 0),
      k482x_s_solid_d(d, 0, 0, 1, 1, 0, 0, 360, 0),
      k482x_s_solid_o(d, 0, 0, 2, 1, 0, 0, 360, 1),
      k482x_s_solid_g(d, 0, 0, 2, 1, 0, 0, 360, 1),
      k482x_s_ent_all(d, -1, -1, -1, -1, -1, -1, -1, 0, PollNever, NULL),
      k482x_s_ent_allp(d, -1, -1, -1, -1, -1, -1, -1, 0, PollNever, NULL),
      k482x_a_lgrp(d, 1),
      k482x_a_lay(d, 1),
      k482x_a_col(d, 1, 0),
      k482x_a_ltp(d, 1, 0),
      k482x_a_wid(d, 1),
      k482x_a_mjs(d, 1, 1, 1, 1, 1, 0),
      k482x_a_mbs(d, 1),
      k482x_a_font(d, "x"),
      k482x_a_pcol(d, 1, 0),
      k482x_a_scol(d, 1),
      k482x_a_scol_rgb(d, 1, 2, 3),
      k482x_a_attr(d, 1),
      k482x_get_working_attr(d, &at),
      k482x_get_display_colors(d, &n, &v),
      k482x_get_color_disp(d, 1, &v),
      k482x_a_line(d, NULL, 0, 0, 1, 1),
      k482x_a_ten(d, NULL, 0, 0),
      k482x_a_mark(d, NULL, 0, 0, 1, 0, 1),
      k482x_a_circle(d, NULL, 0, 0, 1),
      k482x_a_arc(d, NULL, 0, 0, 1, 0, 1, 1, 0),
      k482x_a_text(d, NULL, 0, 0, 0, 1, 0, "x"),
      k482x_a_dim(d, NULL, 0, 0, 1, 0, 0, 0, 1, 0, "x"),
      k482x_a_solid2(d, NULL, 0, 0, 1, 1),
      k482x_a_solid3(d, NULL, 0, 0, 1, 0, 1, 1),
      k482x_a_solid4(d, NULL, 0, 0, 1, 0, 1, 1, 0, 1),
      k482x_a_solid_c(d, NULL, 0, 0, 1, 1, 0, 0, 360, 0),
      k482x_a_solid_d(d, NULL, 0, 0, 1, 1, 0, 0, 360, 0),
      k482x_a_solid_o(d, NULL, 0, 0, 2, 1, 0, 0, 360, 1),
      k482x_a_solid_g(d, NULL, 0, 0, 2, 1, 0, 0, 360, 1),
  };
  size_t i;
  for (i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
    if (statuses[i] != K482X_ERR_NULL_HANDLE) {
      /* The index counts from 0 in the order of the table, because the entries carry no source
         text to print. */
      fprintf(stderr, "call %lu of the null-handle table gave %ld\n", (unsigned long)i,
              (long)statuses[i]);
      ++failures;
    }
  }
  k482x_free(NULL); /* ignored */
}

/* NULL texts, paths and outputs are refused, and the refused call changes nothing. */
static void TestNullArguments(void) {
  k482x_drawing* d = k482x_create();
  int32_t n = 0, v = 0;
  const int32_t* ints;
  const void* any;
  char buffer[4];
  /* The handle is valid here, so a missing argument is what each call must report. In the k482x_a_
     calls the first NULL, the attributes, is allowed; the NULL text is what they refuse.
     k482x_copy_records asks for one record of an empty drawing with no buffer, and the missing
     buffer must be reported before the range. */
  const int32_t statuses[] = {
      k482x_read(d, NULL),
      k482x_read_names(d, NULL, NULL, NULL),
      k482x_save(d, NULL),
      k482x_get_header(d, NULL),
      k482x_set_header(d, NULL),
      k482x_get_current(d, NULL),
      k482x_set_current(d, NULL),
      k482x_get_rgb_table(d, NULL, &n),
      k482x_get_rgb_table(d, &ints, NULL),
      k482x_get_ind_point(d, 1, NULL),
      k482x_get_layer_group(d, 0, NULL),
      k482x_get_layer(d, 0, 0, NULL),
      k482x_count(d, 0, NULL),
      k482x_entity_index(d, NULL, &n),
      k482x_records(d, 1, NULL, &n),
      k482x_records(d, 1, &any, NULL),
      k482x_lines(d, NULL, &n),
      k482x_texts(d, NULL, &n),
      k482x_solids_g(d, NULL, &n),
      k482x_copy_records(d, 1, 0, 1, NULL, 0),
      k482x_command_count(d, NULL),
      k482x_command_at(d, 0, NULL, &n),
      k482x_pline_count(d, NULL),
      k482x_send(d, NULL),
      k482x_comment(d, NULL),
      k482x_s_font(d, NULL),
      k482x_s_text(d, 0, 0, 0, 1, 0, NULL),
      k482x_s_dim(d, 0, 0, 1, 0, 0, 0, 1, 0, NULL),
      k482x_a_font(d, NULL),
      k482x_a_text(d, NULL, 0, 0, 0, 1, 0, NULL),
      k482x_a_dim(d, NULL, 0, 0, 1, 0, 0, 0, 1, 0, NULL),
      k482x_get_working_attr(d, NULL),
      k482x_get_color_disp(d, 1, NULL),
  };
  size_t i;
  /* Had the creation failed, the table above would hold null-handle statuses and not crash, so
     checking this late loses nothing. */
  CHECK(d != NULL);
  for (i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
    if (statuses[i] != K482X_ERR_NULL_ARGUMENT) {
      fprintf(stderr, "call %lu of the null-argument table gave %ld\n", (unsigned long)i,
              (long)statuses[i]);
      ++failures;
    }
  }
  /* The table holds both writing and adding calls, so both the command lines and the entities must
     still be at none. */
  CHECK(CommandCount(d) == 0 && Count(d, 0) == 0);
  /* The names reading needs its receiver too. */
  CHECK_STATUS(K482X_ERR_NULL_ARGUMENT, k482x_read_names(d, "x", NULL, NULL));
  /* Without records, a copy of none needs no buffer; either display colour may be left out. */
  CHECK_STATUS(K482X_OK, k482x_copy_records(d, 1, 0, 0, NULL, 0));
  CHECK_STATUS(K482X_OK, k482x_get_display_colors(d, NULL, &v));
  (void)buffer;
  k482x_free(d);
}

/* Indexes and numbers out of range, unknown kinds, a buffer too small. */
static void TestRanges(void) {
  k482x_drawing* d = k482x_create();
  k482x_ind_point ip;
  k482x_layer_info li;
  /* Room for three records while the drawing holds two, so a refusal comes from the range asked
     for and not from the size of the array. */
  k482x_line lines[3];
  const void* any;
  const char* line;
  /* A value that no count can have; the check at the end relies on it being untouched. */
  int32_t n = -7;
  size_t i;
  /* 23 of the 24 places are used below. More than one further case needs a larger array, since
     CASE does not check its index. */
  struct {
    int32_t status;
    int32_t expected;
  } cases[24];
  size_t count = 0;
/* Runs the call at once and files its status beside the wanted one; the second statement moves
   count on. As it expands to two statements, it must not be the body of an if or a loop without
   braces. */
#define CASE(call, wanted)      \
  cases[count].status = (call); \
  cases[count++].expected = (wanted)
  /* Two lines and one command set the limits for the cases: records 0 and 1 exist for kind 1, and
     only command 0. The adders write no command, so the comment is the single one. */
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 0, 0, 1, 1));
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 0, 0, 2, 2));
  CHECK_STATUS(K482X_OK, k482x_comment(d, "c"));
  CASE(k482x_get_ind_point(d, -1, &ip), K482X_ERR_RANGE);
  CASE(k482x_get_ind_point(d, 100, &ip), K482X_ERR_RANGE);
  /* Indicated points go from 0 to 99; the cases take both ends from outside and the last valid
     index. */
  CASE(k482x_get_ind_point(d, 99, &ip), K482X_OK);
  CASE(k482x_get_layer_group(d, -1, &li), K482X_ERR_RANGE);
  CASE(k482x_get_layer_group(d, 16, &li), K482X_ERR_RANGE);
  CASE(k482x_get_layer_group(d, 15, &li), K482X_OK);
  /* There are 16 groups of 16 layers, both counted from 0. Each index is put out of range in turn
     while the other is valid, so both have to be checked. */
  CASE(k482x_get_layer(d, 0, 16, &li), K482X_ERR_RANGE);
  CASE(k482x_get_layer(d, 16, 0, &li), K482X_ERR_RANGE);
  CASE(k482x_get_layer(d, -1, 0, &li), K482X_ERR_RANGE);
  CASE(k482x_get_layer(d, 15, 15, &li), K482X_OK);
  /* The NULL length is allowed, as the accepted call for index 0 two lines down shows; the index
     alone is refused. */
  CASE(k482x_command_at(d, -1, &line, NULL), K482X_ERR_RANGE);
  CASE(k482x_command_at(d, 1, &line, NULL), K482X_ERR_RANGE);
  CASE(k482x_command_at(d, 0, &line, NULL), K482X_OK);
  /* 0 stands for all kinds in k482x_count only. Records of different kinds have different sizes,
     so there is no common view to return. */
  CASE(k482x_records(d, 0, &any, &n), K482X_ERR_BAD_KIND);
  CASE(k482x_records(d, 16, &any, &n), K482X_ERR_BAD_KIND);
  CASE(k482x_count(d, -1, &n), K482X_ERR_BAD_KIND);
  CASE(k482x_count(d, 16, &n), K482X_ERR_BAD_KIND);
  CASE(k482x_copy_records(d, 99, 0, 0, lines, sizeof lines), K482X_ERR_BAD_KIND);
  CASE(k482x_copy_records(d, 1, -1, 1, lines, sizeof lines), K482X_ERR_RANGE);
  CASE(k482x_copy_records(d, 1, 0, -1, lines, sizeof lines), K482X_ERR_RANGE);
  /* Starting at record 1 and taking 2 would end at 1 + 2 = 3, but there are 2. Start and count are
     each fine alone, so their sum must be checked. */
  CASE(k482x_copy_records(d, 1, 1, 2, lines, sizeof lines), K482X_ERR_RANGE);
  /* The range is right and the buffer one byte short of two records, which must not lead to a
     partial copy reported as success. */
  CASE(k482x_copy_records(d, 1, 0, 2, lines, 2 * sizeof lines[0] - 1), K482X_ERR_BUFFER_TOO_SMALL);
  /* A start equal to the count is valid when nothing is taken, and nothing needs 0 bytes. This
     lets a caller copy in portions without a special case at the end. */
  CASE(k482x_copy_records(d, 1, 2, 0, lines, 0), K482X_OK);
#undef CASE
  for (i = 0; i < count; ++i) {
    if (cases[i].status != cases[i].expected) {
      fprintf(stderr, "case %lu of the range table gave %ld, expected %ld\n", (unsigned long)i,
              (long)cases[i].status, (long)cases[i].expected);
      ++failures;
    }
  }
  CHECK(n == -7); /* refused calls leave their outputs alone */
  k482x_free(d);
}

/* --- reading --------------------------------------------------------------------- */

/* A drawing of every kind, UTF-8 with its mark, with header values, layer names and
 * current attributes. */
static const char kDrawing[] =
    "\xEF\xBB\xBF"
    "file=C:\\\xE5\x9B\xB3\xE9\x9D\xA2\\a.cad\r\n" /* 図面 */
    "hzs 420 297\r\n"
    "hn -1 -2 3 4\r\n"
    "hcw 1 2 3 4 5 6 7 8 9 10\r\n"
    "hp12ch 10 20\r\n"
    "lg2\r\nlgn\"\xE6\xA9\x9F\xE6\xA2\xB0\r\n" /* 機械 */
    "ly7\r\nlyn\"\xE9\x85\x8D\xE7\xAE\xA1\r\n" /* 配管 */
    "lc3\r\nlt2\r\nlw4\r\n"
    "cn\"$Sans\r\n"
    "pl\r\n0 0 10 10\r\n10 10 20 0\r\n#\r\n"
    "ci 20 5 3\r\n"
    "ci 5 -4 2 0 90 1 0\r\n"
    "ch -7 5 30 30 \"\xE9\x83\xA8\xE5\x93\x81 A\r\n" /* 部品 A */
    "pt 5 14\r\n"
    "pt 12 -3 1 0 1\r\n"
    "msg\r\n-2 3 4 3\r\ncs 5 25 1 0 \"6\r\n"
    "BL 15 15 \"\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 M6\r\n" /* ボルト M6 */
    "sl 0 0 -5 -5\r\n"
    "sl 0 0 5 0 5 -8\r\n"
    "sl 0 0 5 0 5 5 11 12\r\n"
    "sc 5 5 9 1 0 0 360 0\r\n"
    "se 5 20 2 1 0 0 360 0\r\n"
    "so 30 5 4 1 0 0 360 2\r\n"
    "sg -1 5 3 1 0 0 360 1\r\n";

static void TestReadEveryKind(void) {
  /* The kinds in the order of the file. The polyline comes first and gives two lines, one for each
     segment, hence 1 twice. */
  static const int32_t kinds[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  k482x_drawing* d = k482x_create();
  char path[4096];
  const k482x_entity_ref* refs;
  const k482x_line* l;
  const k482x_circle* ci;
  const k482x_arc* ar;
  const k482x_text* te;
  const k482x_point* po;
  const k482x_mark* ma;
  const k482x_dim* di;
  const k482x_block* bl;
  const k482x_solid2* s2;
  const k482x_solid3* s3;
  const k482x_solid4* s4;
  const k482x_solid_c* sc;
  const k482x_solid_d* sd;
  const void* any;
  k482x_line copies[2];
  k482x_header h;
  k482x_current cur;
  k482x_layer_info li;
  k482x_ind_point ip;
  int32_t n, i;

  /* The file is left in the folder, and TestReadNames reads it again, so this test must run before
     that one. */
  WriteFile(PathOf("every_kind.txt", path, sizeof path), kDrawing);
  CHECK_STATUS(K482X_OK, k482x_read(d, path));
  CHECK(Count(d, 0) == 16);
  CHECK_STATUS(K482X_OK, k482x_entity_index(d, &refs, &n));
  CHECK(n == 16);
  /* Bounded by n and by the size of kinds, so a wrong count fails its own check without reading
     past either array. */
  for (i = 0; i < n && i < 16; ++i) {
    CHECK(refs[i].kind == kinds[i]);
    /* pos counts within the entity's own kind. Only lines occur twice, so the second line has 1
       and each other entity 0. */
    CHECK(refs[i].pos == (i == 1 ? 1 : 0));
  }

  CHECK_STATUS(K482X_OK, k482x_lines(d, &l, &n));
  CHECK(n == 2 && l[1].x1 == 10 && l[1].y1 == 10 && l[1].x2 == 20 && l[1].y2 == 0);
  /* The segments between pl and # share one curve number, which tells that they belong together
     after they have become separate lines. */
  CHECK(l[0].crv_no == 1 && l[1].crv_no == 1);
  /* The values come from lg2, ly7, lc3, lt2 and lw4, which stand before the polyline in the file
     and hold for what follows. */
  CHECK(l[0].att.lgrp == 2 && l[0].att.lay == 7 && l[0].att.col == 3 && l[0].att.ltp == 2 &&
        l[0].att.wid == 4);
  CHECK_STATUS(K482X_OK, k482x_circles(d, &ci, &n));
  /* The test of n comes first in each of these conditions, so that record 0 is read only when
     there is one. */
  CHECK(n == 1 && ci[0].cx == 20 && ci[0].cy == 5 && ci[0].cr == 3);
  CHECK_STATUS(K482X_OK, k482x_arcs(d, &ar, &n));
  /* The same command ci makes a circle with three numbers and an arc with seven; each must land in
     its own table. */
  CHECK(n == 1 && ar[0].cx == 5 && ar[0].cr == 2 && ar[0].ea == 90 && ar[0].he == 1);
  CHECK_STATUS(K482X_OK, k482x_texts(d, &te, &n));
  CHECK(n == 1 && te[0].x1 == -7 && te[0].y1 == 5 && te[0].x2 == 30 && te[0].y2 == 30);
  /* Lengths are in UTF-8 bytes: two characters of 3 bytes, a blank and a letter make 8. */
  CHECK(n == 1 && strcmp(te[0].text, "\xE9\x83\xA8\xE5\x93\x81 A") == 0 && te[0].text_len == 8);
  /* The line in the file is cn"$Sans; the $ is a mark of the command and no part of the font's
     name. */
  CHECK(n == 1 && strcmp(te[0].font, "Sans") == 0 && te[0].font_len == 4);
  CHECK_STATUS(K482X_OK, k482x_points(d, &po, &n));
  /* pt with two numbers is a point, with five a mark, so each table has just one record. */
  CHECK(n == 1 && po[0].px == 5 && po[0].py == 14);
  CHECK_STATUS(K482X_OK, k482x_marks(d, &ma, &n));
  CHECK(n == 1 && ma[0].px == 12 && ma[0].py == -3 && ma[0].cod == 1);
  CHECK_STATUS(K482X_OK, k482x_dims(d, &di, &n));
  /* The plain line and the text after msg become the two parts of one dimension. They are not
     counted as a line or a text, which is why those tables hold 2 and 1 above. */
  CHECK(n == 1 && di[0].lin.x1 == -2 && di[0].lin.x2 == 4 && di[0].txt.y1 == 25);
  CHECK(n == 1 && strcmp(di[0].txt.text, "6") == 0 && di[0].txt.no == 2);
  CHECK_STATUS(K482X_OK, k482x_blocks(d, &bl, &n));
  CHECK(n == 1 && bl[0].px == 15 &&
        strcmp(bl[0].name, "\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 M6") == 0);
  /* Three katakana of 3 bytes each, a blank and M6 make 12 bytes. */
  CHECK(n == 1 && bl[0].name_len == 12);
  CHECK_STATUS(K482X_OK, k482x_solids2(d, &s2, &n));
  /* sl with 4, 6 or 8 numbers gives a solid of two, three or four points, each with a table of its
     own. */
  CHECK(n == 1 && s2[0].x2 == -5 && s2[0].y2 == -5);
  CHECK_STATUS(K482X_OK, k482x_solids3(d, &s3, &n));
  CHECK(n == 1 && s3[0].x3 == 5 && s3[0].y3 == -8);
  CHECK_STATUS(K482X_OK, k482x_solids4(d, &s4, &n));
  CHECK(n == 1 && s4[0].x4 == 11 && s4[0].y4 == 12);
  CHECK_STATUS(K482X_OK, k482x_solids_c(d, &sc, &n));
  CHECK(n == 1 && sc[0].cr == 9 && sc[0].da == 360 && sc[0].fl == 0);
  CHECK_STATUS(K482X_OK, k482x_solids_e(d, &sc, &n));
  CHECK(n == 1 && sc[0].cy == 20 && sc[0].cr == 2);
  CHECK_STATUS(K482X_OK, k482x_solids_o(d, &sd, &n));
  /* The last number of the so line, 2, arrives in ri; for sc the last number arrives in fl, so the
     two record types are not interchangeable. */
  CHECK(n == 1 && sd[0].cx == 30 && sd[0].ri == 2);
  CHECK_STATUS(K482X_OK, k482x_solids_g(d, &sd, &n));
  CHECK(n == 1 && sd[0].cx == -1 && sd[0].ri == 1);

  /* The generic view is the typed one; a copy is the view's records. */
  CHECK_STATUS(K482X_OK, k482x_records(d, K482X_KIND_LINE, &any, &n));
  CHECK_STATUS(K482X_OK, k482x_lines(d, &l, &n));
  /* Asking twice without a change between must give the same address, so a pointer from one call
     stays usable after the other. */
  CHECK(any == (const void*)l && n == 2);
  CHECK_STATUS(K482X_OK, k482x_copy_records(d, K482X_KIND_LINE, 0, 2, copies, sizeof copies));
  /* Compares the whole records byte for byte, pointers included: the copy refers to the same
     strings as the view. */
  CHECK(memcmp(copies, l, sizeof copies) == 0);

  CHECK_STATUS(K482X_OK, k482x_get_header(d, &h));
  /* moji_code 1 comes from the UTF-8 mark at the start of the file, the sheet size from hzs. */
  CHECK(h.moji_code == 1 && h.width_lines == 1 && h.zumen_xsize == 420 && h.zumen_ysize == 297);
  CHECK(h.area_x1 == -1 && h.area_y1 == -2 && h.area_x2 == 3 && h.area_y2 == 4);
  /* hcw gives ten widths, which go to the entries 1 to 10; entry 0 gets none of them. */
  CHECK(h.text_types[1].w == 1 && h.text_types[10].w == 10 && h.text_types[10].h == 3);
  CHECK(strcmp(h.file_name, "C:\\\xE5\x9B\xB3\xE9\x9D\xA2\\a.cad") == 0);
  CHECK(h.file_name_len == (int32_t)strlen(h.file_name) && h.ipoint_count == 1);
  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));
  /* The current attributes are the last ones the file set, as no later line of the drawing changes
     them. */
  CHECK(cur.lgrp == 2 && cur.lay == 7 && cur.col == 3 && cur.ltp == 2 && cur.wid == 4);
  CHECK(strcmp(cur.font, "Sans") == 0 && cur.font_len == 4);
  CHECK_STATUS(K482X_OK, k482x_get_layer_group(d, 2, &li));
  CHECK(strcmp(li.name, "\xE6\xA9\x9F\xE6\xA2\xB0") == 0 && li.name_len == 6);
  CHECK_STATUS(K482X_OK, k482x_get_layer(d, 2, 7, &li));
  /* lyn names the layer that is current at that point, here 7 in group 2, since ly7 and lg2 stand
     before it. */
  CHECK(strcmp(li.name, "\xE9\x85\x8D\xE7\xAE\xA1") == 0);
  CHECK_STATUS(K482X_OK, k482x_get_layer(d, 2, 6, &li));
  /* A layer without a name gives an empty string and not NULL, so callers can use it directly. */
  CHECK(strcmp(li.name, "") == 0 && li.name_len == 0);
  CHECK_STATUS(K482X_OK, k482x_get_ind_point(d, 12, &ip));
  /* In hp12ch the 12 is the index of the point, and the two numbers after it are its position. */
  CHECK(ip.flg == 1 && ip.sta == 4 && ip.x == 10 && ip.y == 20);

  /* Reading adds to what is there; clearing empties it all. */
  CHECK_STATUS(K482X_OK, k482x_read(d, path));
  /* The second reading doubles what is there: 16 + 16 entities, among them 2 + 2 lines. */
  CHECK(Count(d, 0) == 32 && Count(d, K482X_KIND_LINE) == 4);
  CHECK_STATUS(K482X_OK, k482x_clear(d));
  CHECK(Count(d, 0) == 0);
  CHECK_STATUS(K482X_OK, k482x_lines(d, &l, &n));
  CHECK(n == 0);
  CHECK_STATUS(K482X_OK, k482x_get_header(d, &h));
  /* Clearing also puts the header back to its starting values: the sheet width returns from 420 to
     1189 and the encoding from 1 to 0. */
  CHECK(h.moji_code == 0 && h.zumen_xsize == 1189 && strcmp(h.file_name, "") == 0);

  CHECK_STATUS(K482X_ERR_CANNOT_READ, k482x_read(d, PathOf("missing.txt", path, sizeof path)));
  k482x_free(d);
}

/* The names reading: names in the order of the file, no entity kept; the receiver
 * may stop it. */
typedef struct Names {
  int32_t calls;
  int32_t stopAt; /* the call that returns 1; 0 never */
  char seen[256];
} Names;

/* Writes each call into one string as kind, colon, name and bar, so that a single strcmp checks
   kinds, names, number and order together. */
static int32_t ReceiveName(void* user, int32_t kind, const char* name, int32_t length) {
  Names* names = (Names*)user;
  char entry[64];
  ++names->calls;
  CHECK(length == (int32_t)strlen(name));
  snprintf(entry, sizeof entry, "%ld:%s|", (long)kind, name);
  /* The room left is the size less what is used and less 1 for the NUL, which strncat adds beyond
     its limit. */
  strncat(names->seen, entry, sizeof names->seen - strlen(names->seen) - 1);
  /* calls is at least 1 by now, so a stopAt of 0 does not match and the reading runs on. */
  return names->calls == names->stopAt ? 1 : 0;
}

static void TestReadNames(void) {
  k482x_drawing* d = k482x_create();
  char path[4096];
  Names names;
  k482x_current cur;
  memset(&names, 0, sizeof names);
  /* The file TestReadEveryKind wrote; nothing here creates it. */
  PathOf("every_kind.txt", path, sizeof path);
  /* One entity from before, so that the count of 1 below tells that reading neither added to the
     drawing nor emptied it. */
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 0, 0, 1, 1));
  CHECK_STATUS(K482X_OK, k482x_read_names(d, path, ReceiveName, &names));
  /* Texts and blocks; a dimension's text is no name. */
  CHECK(strcmp(names.seen,
               "4:\xE9\x83\xA8\xE5\x93\x81 A|8:\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 M6|") == 0);
  CHECK(Count(d, 0) == 1); /* the entities stay as they were */
  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));
  CHECK(cur.lgrp == 2 && cur.lay == 7); /* the rest is read */

  memset(&names, 0, sizeof names);
  names.stopAt = 1;
  CHECK_STATUS(K482X_STOPPED, k482x_read_names(d, path, ReceiveName, &names));
  /* The file has two names, so a count of 1 shows that the receiver is not called again once it
     has asked to stop. */
  CHECK(names.calls == 1);
  CHECK_STATUS(K482X_ERR_CANNOT_READ,
               k482x_read_names(d, PathOf("missing.txt", path, sizeof path), ReceiveName, &names));
  k482x_free(d);
}

/* --- writing --------------------------------------------------------------------- */

static void TestWriter(void) {
  /* The mark and the first three commands with the line ends a save must write; later commands are
     left out and the comparison covers just this length. */
  static const char kStart[] = "\xEF\xBB\xBFlg2\r\nlyB\r\n0 0 10 10\r\n";
  k482x_drawing* d = k482x_create();
  char path[4096];
  char* bytes;
  k482x_header h;
  int32_t n = -1;
  CHECK_STATUS(K482X_OK, k482x_s_init(d));
  CHECK_STATUS(K482X_OK, k482x_s_lgrp(d, 2));
  /* Layers are written as one hexadecimal digit, so 11 becomes lyB. */
  CHECK_STATUS(K482X_OK, k482x_s_lay(d, 11));
  CHECK_STATUS(K482X_OK, k482x_s_lay(d, 11)); /* unchanged: no line */
  CHECK_STATUS(K482X_OK, k482x_s_line(d, 0, 0, 10, 10));
  CHECK_STATUS(K482X_OK, k482x_s_line(d, 1, 1, 1, 1)); /* degenerate: no line, no error */
  /* Starts an empty collection of segments. k482x_s_pline_set only gathers them, and k482x_s_pline
     writes them all, between pl and #. */
  CHECK_STATUS(K482X_OK, k482x_s_pline_reset(d));
  CHECK_STATUS(K482X_OK, k482x_s_pline_set(d, 0, 0, 5, 0));
  CHECK_STATUS(K482X_OK, k482x_s_pline_set(d, 5, 0, 5, 5));
  CHECK_STATUS(K482X_OK, k482x_pline_count(d, &n));
  CHECK(n == 2);
  CHECK_STATUS(K482X_OK, k482x_s_pline(d));
  /* The first number after the handle does not appear in the line, which begins with the position
     1.5 2. */
  CHECK_STATUS(K482X_OK, k482x_s_text(d, 0, 1.5, 2, 1, 0, "\xE9\x83\xA8\xE5\x93\x81"));
  CHECK_STATUS(K482X_OK, k482x_send(d, "zz raw"));
  CHECK_STATUS(K482X_OK, k482x_comment(d, "note"));
  /* One line each for the group, the layer and the line, four for the polyline (pl, two segments,
     #), then the text, the raw line and the comment: 3 + 4 + 3 = 10. */
  CHECK(CommandCount(d) == 10);
  CHECK(strcmp(Command(d, 0), "lg2") == 0);
  CHECK(strcmp(Command(d, 1), "lyB") == 0);
  CHECK(strcmp(Command(d, 2), "0 0 10 10") == 0);
  CHECK(strcmp(Command(d, 3), "pl") == 0);
  CHECK(strcmp(Command(d, 4), "0 0 5 0") == 0);
  CHECK(strcmp(Command(d, 6), "#") == 0);
  CHECK(strcmp(Command(d, 7), "ch 1.5 2 1 0 \"\xE9\x83\xA8\xE5\x93\x81") == 0);
  CHECK(strcmp(Command(d, 8), "zz raw") == 0);
  CHECK(strcmp(Command(d, 9), "h#note") == 0);

  /* Written as the header's encoding says: UTF-8 with its mark here. */
  CHECK_STATUS(K482X_OK, k482x_get_header(d, &h));
  /* Changed in a copy of the whole header, so that setting it back leaves the other values as they
     were. */
  h.moji_code = 1;
  CHECK_STATUS(K482X_OK, k482x_set_header(d, &h));
  CHECK_STATUS(K482X_OK, k482x_save(d, PathOf("written.txt", path, sizeof path)));
  bytes = ReadFile(path);
  CHECK(bytes != NULL && strncmp(bytes, kStart, strlen(kStart)) == 0);
  free(bytes);

  /* A path of any characters: saved and read back through the library. */
  CHECK_STATUS(K482X_OK,
               k482x_save(d, PathOf("\xE5\x9B\xB3\xE9\x9D\xA2 1.txt", path, sizeof path)));
  CHECK_STATUS(K482X_OK, k482x_read(d, path));
  /* The file's plain line and two polyline segments make 3 lines. The writing calls above added no
     entities to this drawing, or the count would be higher. The raw line and the comment are
     passed over. */
  CHECK(Count(d, K482X_KIND_LINE) == 3 && Count(d, K482X_KIND_TEXT) == 1);

  CHECK_STATUS(K482X_OK, k482x_stop_exchange(d));
  CHECK(CommandCount(d) == 0);
  CHECK_STATUS(K482X_OK, k482x_save(d, PathOf("empty.txt", path, sizeof path)));
  bytes = ReadFile(path);
  /* With the commands dropped, a save still writes a file: the mark and the single line hq. */
  CHECK(bytes != NULL && strcmp(bytes, "\xEF\xBB\xBFhq\r\n") == 0);
  free(bytes);
  /* Saving does not create a missing folder but reports that it cannot write. */
  CHECK_STATUS(K482X_ERR_CANNOT_WRITE,
               k482x_save(d, PathOf("no such folder/JWC_TEMP.TXT", path, sizeof path)));

  /* Attribute commands only write a changed value; s_init forces the next. */
  CHECK_STATUS(K482X_OK, k482x_s_col(d, 5, K482X_MODE_HOST));
  CHECK_STATUS(K482X_OK, k482x_s_col(d, 5, K482X_MODE_HOST));
  /* Makes the library forget the last written values but keeps the lines already there, unlike
     k482x_stop_exchange. Hence two lines for three calls: the first, and the one after this. */
  CHECK_STATUS(K482X_OK, k482x_s_init(d));
  CHECK_STATUS(K482X_OK, k482x_s_col(d, 5, K482X_MODE_HOST));
  CHECK(CommandCount(d) == 2 && strcmp(Command(d, 0), "lc5") == 0 &&
        strcmp(Command(d, 1), "lc5") == 0);
  k482x_free(d);
}

/* --- adding ------------------------------------------------------------------------ */

static void TestAdders(void) {
  k482x_drawing* d = k482x_create();
  /* The layer, third here, is 9 while the working layer below is 5, so attributes taken from the
     wrong source show in the checks. */
  k482x_attr given = {0, 3, 9, 6, 2, 7, 1};
  k482x_attr working;
  const k482x_entity_ref* refs;
  const k482x_line* l;
  const k482x_text* te;
  const k482x_dim* di;
  const k482x_solid_c* sc;
  int32_t n, i, col = 0, scol = 0;
  /* The order of the additions below. There is no 8, as no block is added; 13 comes from
     k482x_a_solid_d. */
  static const int32_t kinds[] = {1, 1, 5, 6, 2, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15};

  CHECK_STATUS(K482X_OK, k482x_a_lgrp(d, 4));
  CHECK_STATUS(K482X_OK, k482x_a_lay(d, 5));
  CHECK_STATUS(K482X_OK, k482x_a_col(d, 3, K482X_MODE_HOST));
  CHECK_STATUS(K482X_OK, k482x_a_scol_rgb(d, 1, 2, 3));
  CHECK_STATUS(K482X_OK, k482x_get_working_attr(d, &working));
  CHECK(working.lgrp == 4 && working.lay == 5 && working.col == 3);
  CHECK_STATUS(K482X_OK, k482x_get_display_colors(d, &col, &scol));
  CHECK_STATUS(K482X_OK, k482x_get_color_disp(d, 3, &n));
  /* Red is in the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121. Colour 3 shows as
     green 192, which is 49152. */
  CHECK(col == n && col == 192 * 256 && scol == 1 + 2 * 256 + 3 * 65536);

  /* Each kind once, the first with given attributes; degenerate input refused. */
  CHECK_STATUS(K482X_OK, k482x_a_line(d, &given, 0, 0, 1, 1));
  /* NULL for the attributes means the working ones set above. */
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 0, 0, 2, 2));
  /* Input with no extent is answered with a status of its own, neither success nor an error, and
     leaves no entity behind. */
  CHECK_STATUS(K482X_NOT_ADDED, k482x_a_line(d, NULL, 3, 3, 3, 3));
  CHECK_STATUS(K482X_OK, k482x_a_ten(d, NULL, 1, 2));
  CHECK_STATUS(K482X_OK, k482x_a_mark(d, NULL, 1, 2, 1, 0, 3));
  CHECK_STATUS(K482X_OK, k482x_a_circle(d, NULL, 0, 0, 4));
  CHECK_STATUS(K482X_NOT_ADDED, k482x_a_circle(d, NULL, 0, 0, 0));
  CHECK_STATUS(K482X_OK, k482x_a_arc(d, NULL, 0, 0, 4, 0, 90, 0, 0)); /* void h: he 1 */
  CHECK_STATUS(K482X_OK, k482x_a_text(d, NULL, 0, 1, 2, 1, 0, "\xE9\x83\xA8\xE5\x93\x81"));
  /* Refused because both numbers after the position are 0, which gives the text no direction. */
  CHECK_STATUS(K482X_NOT_ADDED, k482x_a_text(d, NULL, 0, 1, 2, 0, 0, "x"));
  CHECK_STATUS(K482X_OK, k482x_a_dim(d, &given, 0, 0, 10, 0, 5, 1, 1, 0, "10"));
  CHECK_STATUS(K482X_OK, k482x_a_solid2(d, NULL, 0, 0, 1, 1));
  CHECK_STATUS(K482X_OK, k482x_a_solid3(d, NULL, 0, 0, 1, 0, 1, 1));
  CHECK_STATUS(K482X_OK, k482x_a_solid4(d, NULL, 0, 0, 1, 0, 1, 1, 0, 1));
  CHECK_STATUS(K482X_OK, k482x_a_solid_c(d, NULL, 0, 0, 1, 1, 0, 0, 360, 100));
  /* Differs from the accepted call above only in the last argument, 7 in place of 100. */
  CHECK_STATUS(K482X_NOT_ADDED, k482x_a_solid_c(d, NULL, 0, 0, 1, 1, 0, 0, 360, 7));
  CHECK_STATUS(K482X_OK, k482x_a_solid_d(d, NULL, 0, 0, 1, 1, 0, 0, 360, 0));
  CHECK_STATUS(K482X_OK, k482x_a_solid_o(d, NULL, 0, 0, 2, 1, 0, 0, 360, 1));
  /* The inner radius 3 is larger than the radius 2; with 1 the same call is accepted. */
  CHECK_STATUS(K482X_NOT_ADDED, k482x_a_solid_o(d, NULL, 0, 0, 2, 1, 0, 0, 360, 3));
  CHECK_STATUS(K482X_OK, k482x_a_solid_g(d, NULL, 0, 0, 2, 1, 0, 0, 360, 1));

  CHECK_STATUS(K482X_OK, k482x_entity_index(d, &refs, &n));
  /* Fifteen accepted calls; a refused one that left an entry would change the count or shift the
     kinds after it. */
  CHECK(n == 15);
  for (i = 0; i < n && i < 15; ++i) CHECK(refs[i].kind == kinds[i]);
  CHECK(CommandCount(d) == 0); /* adding writes no line */
  CHECK_STATUS(K482X_OK, k482x_lines(d, &l, &n));
  CHECK(n == 2 && memcmp(&l[0].att, &given, sizeof given) == 0);
  CHECK(n == 2 && memcmp(&l[1].att, &working, sizeof working) == 0 && l[1].x2 == 2);
  CHECK_STATUS(K482X_OK, k482x_texts(d, &te, &n));
  CHECK(n == 1 && strcmp(te[0].text, "\xE9\x83\xA8\xE5\x93\x81") == 0 && te[0].att.lgrp == 4);
  CHECK_STATUS(K482X_OK, k482x_dims(d, &di, &n));
  CHECK(n == 1 && di[0].att.lay == 9 && di[0].lin.x2 == 10 && strcmp(di[0].txt.text, "10") == 0);
  CHECK_STATUS(K482X_OK, k482x_solids_e(d, &sc, &n));
  CHECK(n == 1 && sc[0].cr == 1);

  /* Records handed out before an addition are made anew after it. */
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 5, 5, 6, 6));
  CHECK_STATUS(K482X_OK, k482x_lines(d, &l, &n));
  /* The pointer was fetched again after the addition. Keep to that order: one obtained before it
     must not be used to look for the new record. */
  CHECK(n == 3 && l[2].x1 == 5);
  k482x_free(d);
}

/* --- walks ----------------------------------------------------------------------------- */

typedef struct Poll {
  int32_t calls;
  int32_t pressAt; /* the call that answers 1; 0 never */
} Poll;

static int32_t CountingPoll(void* user) {
  Poll* poll = (Poll*)user;
  ++poll->calls;
  /* The count is raised first and starts at 1, so 0 in pressAt does not match. */
  return poll->calls == poll->pressAt ? 1 : 0;
}

static void TestWalks(void) {
  k482x_drawing* d = k482x_create();
  Poll poll = {0, 0};
  int32_t i, n, lines = 0;
  k482x_current cur;
  /* 250 is more than two full hundreds, so the walk has to poll several times and can be cancelled
     part of the way through. */
  for (i = 0; i < 250; ++i) CHECK_STATUS(K482X_OK, k482x_a_circle(d, NULL, i, 0, 1));
  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));

  CHECK_STATUS(K482X_OK, k482x_s_init(d));
  CHECK_STATUS(K482X_OK,
               k482x_s_ent_all(d, K482X_KEEP, K482X_KEEP, K482X_KEEP, K482X_KEEP, K482X_KEEP,
                               K482X_KEEP, K482X_KEEP, 0, CountingPoll, &poll));
  CHECK(poll.calls == 3); /* every 100 entities */
  n = CommandCount(d);
  /* Counted by the start of the line, because the walk also writes attribute lines, which must not
     be taken for circles. */
  for (i = 0; i < n; ++i) lines += strncmp(Command(d, i), "ci ", 3) == 0;
  CHECK(lines == 250);

  /* Cancelled at the second poll: nothing of the walk, nor what came before it, stays. */
  CHECK_STATUS(K482X_OK, k482x_s_init(d));
  /* The counter still holds 3 from the first walk; without this the second poll would be number 5
     and pressAt 2 would not be met. */
  poll.calls = 0;
  poll.pressAt = 2;
  CHECK_STATUS(K482X_CANCELLED,
               k482x_s_ent_all(d, K482X_KEEP, K482X_KEEP, 1, K482X_KEEP, K482X_KEEP, K482X_KEEP,
                               K482X_KEEP, 0, CountingPoll, &poll));
  n = CommandCount(d);
  for (i = 0; i < n; ++i) CHECK(strncmp(Command(d, i), "l", 1) == 0); /* layer lines only */

  /* The polyline walk, polled once more per curve number; without a poll the Esc key,
   * which nobody presses here. */
  CHECK_STATUS(K482X_OK, k482x_stop_exchange(d));
  CHECK_STATUS(K482X_OK, k482x_a_line(d, NULL, 0, 0, 1, 1));
  poll.calls = 0;
  /* Back to no cancelling, or this walk would stop at its second poll as the one before did. */
  poll.pressAt = 0;
  CHECK_STATUS(K482X_OK,
               k482x_s_ent_allp(d, K482X_KEEP, K482X_KEEP, K482X_KEEP, K482X_KEEP, K482X_KEEP,
                                K482X_KEEP, K482X_KEEP, 0, CountingPoll, &poll));
  CHECK(poll.calls == 3);
  /* At least one line for each of the 250 circles and the added line; attribute and polyline lines
     come on top, so only the lower limit is checked. */
  CHECK(CommandCount(d) >= 251);
  CHECK_STATUS(K482X_OK, k482x_s_ent_allp(d, K482X_KEEP, K482X_KEEP, K482X_KEEP, K482X_KEEP,
                                          K482X_KEEP, K482X_KEEP, K482X_KEEP, 0, NULL, NULL));
  k482x_free(d);
}

/* --- setting the header and current attributes ---------------------------------------- */

static void TestSetters(void) {
  k482x_drawing* d = k482x_create();
  k482x_header h;
  k482x_current cur;
  /* Read first and then changed, because k482x_set_header takes the whole struct and the fields
     not named here must keep their values. */
  CHECK_STATUS(K482X_OK, k482x_get_header(d, &h));
  h.area_x1 = 1;
  h.area_y1 = 2;
  h.area_x2 = 30;
  h.area_y2 = 40;
  h.width_lines = 1;
  h.text_types[3].col = 9;
  CHECK_STATUS(K482X_OK, k482x_set_header(d, &h));
  CHECK_STATUS(K482X_OK, k482x_s_area(d));
  CHECK(strcmp(Command(d, 0), "hn 1 2 30 40") == 0);
  CHECK_STATUS(K482X_OK, k482x_s_wid(d, 3)); /* written now the drawing has width lines */
  CHECK(CommandCount(d) == 2);
  /* Emptied so that the values checked next can only come from the library and not from what this
     test put there. */
  memset(&h, 0, sizeof h);
  CHECK_STATUS(K482X_OK, k482x_get_header(d, &h));
  CHECK(h.text_types[3].col == 9 && h.width_lines == 1);

  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));
  CHECK(cur.col == 1 && cur.mjs == 1 && cur.mjs_w == 2 && strcmp(cur.font, "") == 0);
  cur.lgrp = 5;
  /* font_len is not adjusted to the new text, yet 4 comes back below: the length is taken from the
     string itself. */
  cur.font = "Mono";
  CHECK_STATUS(K482X_OK, k482x_set_current(d, &cur));
  memset(&cur, 0, sizeof cur);
  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));
  CHECK(cur.lgrp == 5 && strcmp(cur.font, "Mono") == 0 && cur.font_len == 4);
  cur.font = NULL; /* keeps the font */
  CHECK_STATUS(K482X_OK, k482x_set_current(d, &cur));
  CHECK_STATUS(K482X_OK, k482x_get_current(d, &cur));
  CHECK(strcmp(cur.font, "Mono") == 0);
  k482x_free(d);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: k482x_c_test FOLDER VERSION\n");
    /* 2 marks a wrong call, apart from 1 for failed checks. */
    return 2;
  }
  /* Must come before the tests, as they write their files there. */
  folder = argv[1];
  TestLibrary(argv[2]);
  TestNullHandle();
  TestNullArguments();
  TestRanges();
  /* Has to stay ahead of TestReadNames, which reads the file this test writes. The other tests
     make their own drawings and files. */
  TestReadEveryKind();
  TestReadNames();
  TestWriter();
  TestAdders();
  TestWalks();
  TestSetters();
  if (failures != 0) {
    fprintf(stderr, "%d failed\n", failures);
    return 1;
  }
  return 0;
}
