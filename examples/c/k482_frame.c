/* k482_frame.c: the example tool k482-frame written in C on the C interface of the
 * drawing-exchange library (k482x.h). It draws a rectangle around the selected
 * entities and writes their number at its lower left corner, and answers byte for
 * byte as the C++ k482-frame does.
 *
 * The host writes the selected entities to JWC_TEMP.TXT in the tool's folder, starts
 * the tool and, when it ends, applies the command lines it finds in that file. The
 * selected entities stay in the drawing, so the answer holds only what is new: the
 * layer group and layer to draw on, the rectangle and the text.
 *
 * Build (C99 or later):
 *   Linux:   cc k482_frame.c $(pkg-config --cflags --libs k482x) -o k482_frame
 *   Windows: gcc k482_frame.c -I<sdk> <sdk>/libk482x.dll.a -o k482_frame.exe
 *            (k482x.dll beside the program), or with Microsoft's compiler against a
 *            k482x.lib made with `lib /def:k482x.def /machine:x64`.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "k482x.h"

/* The smallest rectangle around the points given. */
typedef struct Extent {
  double x1, y1, x2, y2;
} Extent;

static void Add(Extent* e, double x, double y) {
  e->x1 = x < e->x1 ? x : e->x1;
  e->y1 = y < e->y1 ? y : e->y1;
  e->x2 = e->x2 < x ? x : e->x2;
  e->y2 = e->y2 < y ? y : e->y2;
}

/* Circles, arcs and arc solids count with their whole circle. */
static void AddCircle(Extent* e, double cx, double cy, double r) {
  Add(e, cx - r, cy - r);
  Add(e, cx + r, cy + r);
}

/* Every stored coordinate of every entity: end points and corners, the point of a
 * text, block, point or mark, the centre and radius of anything round. Returns a
 * status of the library. */
static int32_t SelectedExtent(k482x_drawing* drw, Extent* e) {
  const k482x_line* lines;
  const k482x_circle* circles;
  const k482x_arc* arcs;
  const k482x_text* texts;
  const k482x_point* points;
  const k482x_mark* marks;
  const k482x_dim* dims;
  const k482x_block* blocks;
  const k482x_solid2* s2;
  const k482x_solid3* s3;
  const k482x_solid4* s4;
  const k482x_solid_c *sc, *se;
  const k482x_solid_d *so, *sg;
  int32_t n[15];
  int32_t status, i;

  if ((status = k482x_lines(drw, &lines, &n[0])) != K482X_OK ||
      (status = k482x_circles(drw, &circles, &n[1])) != K482X_OK ||
      (status = k482x_arcs(drw, &arcs, &n[2])) != K482X_OK ||
      (status = k482x_texts(drw, &texts, &n[3])) != K482X_OK ||
      (status = k482x_points(drw, &points, &n[4])) != K482X_OK ||
      (status = k482x_marks(drw, &marks, &n[5])) != K482X_OK ||
      (status = k482x_dims(drw, &dims, &n[6])) != K482X_OK ||
      (status = k482x_blocks(drw, &blocks, &n[7])) != K482X_OK ||
      (status = k482x_solids2(drw, &s2, &n[8])) != K482X_OK ||
      (status = k482x_solids3(drw, &s3, &n[9])) != K482X_OK ||
      (status = k482x_solids4(drw, &s4, &n[10])) != K482X_OK ||
      (status = k482x_solids_c(drw, &sc, &n[11])) != K482X_OK ||
      (status = k482x_solids_e(drw, &se, &n[12])) != K482X_OK ||
      (status = k482x_solids_o(drw, &so, &n[13])) != K482X_OK ||
      (status = k482x_solids_g(drw, &sg, &n[14])) != K482X_OK) {
    return status;
  }
  for (i = 0; i < n[0]; ++i) {
    Add(e, lines[i].x1, lines[i].y1);
    Add(e, lines[i].x2, lines[i].y2);
  }
  for (i = 0; i < n[1]; ++i) AddCircle(e, circles[i].cx, circles[i].cy, circles[i].cr);
  for (i = 0; i < n[2]; ++i) AddCircle(e, arcs[i].cx, arcs[i].cy, arcs[i].cr);
  for (i = 0; i < n[3]; ++i) Add(e, texts[i].x1, texts[i].y1);
  for (i = 0; i < n[4]; ++i) Add(e, points[i].px, points[i].py);
  for (i = 0; i < n[5]; ++i) Add(e, marks[i].px, marks[i].py);
  for (i = 0; i < n[6]; ++i) {
    Add(e, dims[i].lin.x1, dims[i].lin.y1);
    Add(e, dims[i].lin.x2, dims[i].lin.y2);
    Add(e, dims[i].txt.x1, dims[i].txt.y1);
  }
  for (i = 0; i < n[7]; ++i) Add(e, blocks[i].px, blocks[i].py);
  for (i = 0; i < n[8]; ++i) {
    Add(e, s2[i].x1, s2[i].y1);
    Add(e, s2[i].x2, s2[i].y2);
  }
  for (i = 0; i < n[9]; ++i) {
    Add(e, s3[i].x1, s3[i].y1);
    Add(e, s3[i].x2, s3[i].y2);
    Add(e, s3[i].x3, s3[i].y3);
  }
  for (i = 0; i < n[10]; ++i) {
    Add(e, s4[i].x1, s4[i].y1);
    Add(e, s4[i].x2, s4[i].y2);
    Add(e, s4[i].x3, s4[i].y3);
    Add(e, s4[i].x4, s4[i].y4);
  }
  for (i = 0; i < n[11]; ++i) AddCircle(e, sc[i].cx, sc[i].cy, sc[i].cr);
  for (i = 0; i < n[12]; ++i) AddCircle(e, se[i].cx, se[i].cy, se[i].cr);
  for (i = 0; i < n[13]; ++i) AddCircle(e, so[i].cx, so[i].cy, so[i].cr);
  for (i = 0; i < n[14]; ++i) AddCircle(e, sg[i].cx, sg[i].cy, sg[i].cr);
  return K482X_OK;
}

/* The path of JWC_TEMP.TXT in the program's own folder, to be freed; NULL on failure. */
static char* ExchangeFilePath(void) {
  static const char kName[] = "JWC_TEMP.TXT";
  size_t length = 0;
  char* path;
  char* folderEnd;
  if (k482x_program_path(NULL, 0, &length) != K482X_ERR_BUFFER_TOO_SMALL) return NULL;
  path = (char*)malloc(length + sizeof kName);
  if (path == NULL || k482x_program_path(path, length + 1, NULL) != K482X_OK) {
    free(path);
    return NULL;
  }
  folderEnd = strrchr(path, '/');
  if (strrchr(path, '\\') > folderEnd) folderEnd = strrchr(path, '\\');
  strcpy(folderEnd != NULL ? folderEnd + 1 : path, kName);
  return path;
}

/* Draws the frame and the count; a status of the library. */
static int32_t Answer(k482x_drawing* drw) {
  /* "要素数 " (number of entities) in UTF-8, spelt out so that any compiler reads it
   * whatever it takes the source file's encoding to be. */
  static const char kCountLabel[] = "\xE8\xA6\x81\xE7\xB4\xA0\xE6\x95\xB0 ";
  char text[sizeof kCountLabel + 12];
  Extent e;
  int32_t count = 0;
  int32_t status;
  k482x_current cur;

  e.x1 = e.y1 = HUGE_VAL; /* infinity: any point makes the rectangle */
  e.x2 = e.y2 = -HUGE_VAL;
  if ((status = k482x_count(drw, 0, &count)) != K482X_OK || count == 0) return status;
  if ((status = SelectedExtent(drw, &e)) != K482X_OK ||
      (status = k482x_get_current(drw, &cur)) != K482X_OK) {
    return status;
  }
  sprintf(text, "%s%ld", kCountLabel, (long)count);
  /* Draw where the user is drawing; one polyline of four sides. */
  if ((status = k482x_s_lgrp(drw, cur.lgrp)) != K482X_OK ||
      (status = k482x_s_lay(drw, cur.lay)) != K482X_OK ||
      (status = k482x_s_pline_reset(drw)) != K482X_OK ||
      (status = k482x_s_pline_set(drw, e.x1, e.y1, e.x2, e.y1)) != K482X_OK ||
      (status = k482x_s_pline_set(drw, e.x2, e.y1, e.x2, e.y2)) != K482X_OK ||
      (status = k482x_s_pline_set(drw, e.x2, e.y2, e.x1, e.y2)) != K482X_OK ||
      (status = k482x_s_pline_set(drw, e.x1, e.y2, e.x1, e.y1)) != K482X_OK ||
      (status = k482x_s_pline(drw)) != K482X_OK) {
    return status;
  }
  return k482x_s_text(drw, 0, e.x1, e.y1, 1, 0, text);
}

/* A failure: one line on standard error, as the C++ k482-frame writes it. */
static int Fail(const char* what) {
  fprintf(stderr, "k482-frame: %s\n", what);
  return 1;
}

int main(int argc, char** argv) {
  char* file;
  k482x_drawing* drw;
  int32_t status;
  int result;

  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    printf("k482_frame %s\n", k482x_version());
    return 0;
  }
  file = ExchangeFilePath();
  drw = k482x_create();
  if (file == NULL || drw == NULL) {
    result = Fail("out of memory");
  } else if ((status = k482x_read(drw, file)) != K482X_OK) {
    result = Fail(status == K482X_ERR_NO_MEMORY ? "out of memory" : "cannot read JWC_TEMP.TXT");
  } else if ((status = k482x_s_init(drw)) != K482X_OK || /* from a known state */
             (status = Answer(drw)) != K482X_OK) {
    result = Fail(status == K482X_ERR_NO_MEMORY ? "out of memory" : k482x_status_text(status));
  } else if ((status = k482x_save(drw, file)) != K482X_OK) {
    /* Without commands the file says "hq": nothing to change. */
    result = Fail(status == K482X_ERR_NO_MEMORY ? "out of memory" : "cannot write JWC_TEMP.TXT");
  } else {
    result = 0;
  }
  k482x_free(drw);
  free(file);
  return result;
}
