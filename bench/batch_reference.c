/* The floor for a batch job: a plain C formatter that reads talven jobs of
 * the full form (MATERIAL DIAMETER FLUTES CUTTER, one a line) and writes,
 * for each, the JSON line `cutdata --format json --batch` writes, byte for
 * byte, with the build's ceiling of 3000 rpm. The same single-precision
 * steps as talven, the same rounding of the report's fields; nothing but
 * what those jobs need: no other forms, no checks of its input beyond
 * refusing a line it cannot answer. bench/batch.sh compares its output
 * with cutdata's before it times either.
 *
 *   batch_reference FILE > records
 */
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { block = 1 << 16 };

static char out[2 * block];
static size_t out_used;

static void flush_out(void) {
  size_t done = 0;
  while (done < out_used) {
    const ssize_t wrote = write(1, out + done, out_used - done);
    if (wrote <= 0) _exit(3);
    done += (size_t)wrote;
  }
  out_used = 0;
}

static char *put(char *at, const char *text, size_t length) {
  memcpy(at, text, length);
  return at + length;
}
#define PUT(at, literal) put(at, literal, sizeof literal - 1)

/* floor(|value| * 10^(decimals+1)), exactly: a float is m * 2^e. */
static uint64_t scaled(float value, int decimals) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  const int biased = (int)((bits >> 23) & 0xff);
  uint64_t mantissa = bits & 0x7fffff;
  int exponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000;
    exponent = biased - 150;
  }
  for (int i = 0; i <= decimals; ++i) mantissa *= 5;
  const int shift = exponent + decimals + 1;
  return shift >= 0 ? mantissa << shift : shift <= -64 ? 0 : mantissa >> -shift;
}

/* A positive value as the report's fixed field: right-justified, no zero
 * before the point, half away from zero, seven significant digits at most. */
static void fixed(float value, int width, int decimals, char *field) {
  const uint64_t exact = scaled(value, decimals);
  int digits = 0;
  for (uint64_t rest = exact; rest != 0; rest /= 10) ++digits;
  uint64_t rounded;
  if (digits - 1 <= 7) {
    rounded = exact / 10 + (exact % 10 >= 5);
  } else {
    uint64_t power = 1;
    for (int i = 7; i < digits - 1; ++i) power *= 10;
    const uint64_t eight = exact / power;
    rounded = (eight / 10 + (eight % 10 >= 5)) * power;
  }
  char text[32];
  char *end = text + sizeof text, *at = end;
  uint64_t rest = rounded;
  for (int i = 0; i < decimals; ++i, rest /= 10) *--at = (char)('0' + rest % 10);
  *--at = '.';
  for (; rest != 0; rest /= 10) *--at = (char)('0' + rest % 10);
  const int length = (int)(end - at);
  if (length > width) {
    memset(field, '*', (size_t)width);
  } else {
    memset(field, ' ', (size_t)(width - length));
    memcpy(field + width - length, at, (size_t)length);
  }
}

/* A report field as a JSON number: no blanks, a 0 before a bare point. */
static char *number(char *at, const char *field, int width) {
  int from = 0;
  while (from < width && field[from] == ' ') ++from;
  if (field[from] == '.') *at++ = '0';
  return put(at, field + from, (size_t)(width - from));
}

/* What each byte becomes in a JSON string: 0 as it is, else its escape's
 * second character ('u' for \u00XX). */
static unsigned char escape_of[256];

static void make_escapes(void) {
  for (int c = 0; c < 256; ++c) escape_of[c] = c < 0x20 || c >= 0x7f ? 'u' : 0;
  escape_of['\r'] = 'r';
  escape_of['\n'] = 'n';
  escape_of['"'] = '"';
  escape_of['\\'] = '\\';
}

static char *json_string(char *at, const char *text, size_t length) {
  static const char hex[] = "0123456789abcdef";
  *at++ = '"';
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = (unsigned char)text[i];
    const unsigned char escape = escape_of[c];
    if (escape == 0) {
      *at++ = (char)c;
    } else if (escape != 'u') {
      *at++ = '\\';
      *at++ = (char)escape;
    } else {
      at = PUT(at, "\\u00");
      *at++ = hex[c >> 4];
      *at++ = hex[c & 15];
    }
  }
  *at++ = '"';
  return at;
}

struct row {
  float sfm, chip_load;
};
static const char *const materials = "ALFENICUTI";
static const char *const cutters = "HSSCOBCRBMCR";
static const struct row rows[5][4] = {
    {{350.0f, 0.004f}, {600.0f, 0.006f}, {700.0f, 0.006f}, {800.0f, 0.007f}},
    {{40.0f, 0.002f}, {50.0f, 0.003f}, {60.0f, 0.003f}, {100.0f, 0.003f}},
    {{20.0f, 0.001f}, {35.0f, 0.0015f}, {40.0f, 0.0015f}, {60.0f, 0.002f}},
    {{150.0f, 0.003f}, {400.0f, 0.004f}, {500.0f, 0.004f}, {600.0f, 0.006f}},
    {{30.0f, 0.003f}, {100.0f, 0.004f}, {125.0f, 0.004f}, {150.0f, 0.005f}},
};

static char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }
static int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

/* The program's reading of a four-character number field. */
static float decode(const char *word, size_t length) {
  char field[4] = {' ', ' ', ' ', ' '};
  memcpy(field, word, length < 4 ? length : 4);
  int point = 1;
  for (int i = 4; i >= 1; --i) {
    if (field[i - 1] != ' ') {
      point = i + 1;
      break;
    }
  }
  for (int i = 1; i <= 4; ++i) {
    if (field[i - 1] == '.') point = i;
  }
  const double tenth = 0.1f, hundredth = 0.01f, thousandth = 0.001f;
  const int d1 = digit(field[0]), d2 = digit(field[1]), d3 = digit(field[2]), d4 = digit(field[3]);
  double value;
  switch (point) {
    case 1: value = tenth * d2 + hundredth * d3 + thousandth * d4; break;
    case 2: value = d1 + tenth * d3 + hundredth * d4; break;
    case 3: value = 10.0 * d1 + d2 + tenth * d4; break;
    case 4: value = 100.0 * d1 + 10.0 * d2 + d3; break;
    default: value = 1000.0 * d1 + 100.0 * d2 + 10.0 * d3 + d4; break;
  }
  return (float)value;
}

static int code(const char *word, size_t length, const char *table, size_t size, size_t count) {
  if (length != size) return -1;
  for (size_t i = 0; i < count; ++i) {
    size_t same = 0;
    while (same < size && upper(word[same]) == table[i * size + same]) ++same;
    if (same == size) return (int)i;
  }
  return -1;
}

/* One job: its words are those of the line after "talven"; `line` its
 * line in the batch. */
static int answer(const char *const word[4], const size_t length[4], long line) {
  const int material = code(word[0], length[0], materials, 2, 5);
  const int cutter = code(word[3], length[3], cutters, 3, 4);
  const float diameter = decode(word[1], length[1]);
  const float flutes = (float)digit(word[2][0]);
  /* Only diameters inside the described range (.06 to 2 inches), which
   * give a record without warnings. */
  if (material < 0 || cutter < 0 || length[1] > 4 || !(diameter > 0.06 && diameter <= 2.0)) {
    return 0;
  }
  const struct row row = rows[material][cutter];

  const double quotient = (double)row.sfm * 12.0f / ((double)3.1416f * diameter);
  const int held = quotient >= 3000.0f;
  const float rpm = held ? 3000.0f : (float)quotient;
  const double factor = diameter <= 2.0f ? pow((double)diameter, (double)1.1f) : 2.0f;
  const float chip_load = (float)(factor * row.chip_load);
  const float ipm = (float)((double)chip_load * rpm * flutes / (double)3.0f);

  char dia[6], flu[2], sfm[8], chip[6], rpm_field[9], ipm_field[6];
  fixed(diameter, 6, 3, dia);
  fixed(row.sfm, 8, 2, sfm);
  fixed(chip_load, 6, 4, chip);
  fixed(rpm, 9, 3, rpm_field);
  fixed(ipm, 6, 2, ipm_field);
  const int whole_flutes = (int)flutes;
  flu[0] = whole_flutes >= 10 ? (char)('0' + whole_flutes / 10) : ' ';
  flu[1] = (char)('0' + whole_flutes % 10);

  char *at = out + out_used;
  at = PUT(at, "{\"schema_version\":1,\"program\":\"talven\",\"words\":[");
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *at++ = ',';
    at = json_string(at, word[i], length[i]);
  }
  at = PUT(at, "],\"status\":0,\"usable\":true,\"report\":\"");
  /* The report's text needs no escape but its line ends: written escaped. */
  if (material == 2) at = PUT(at, " Micrograin (10%Co) Carbide cutter assumed.\\r\\n");
  at = PUT(at, "\\r\\n Diameter argument ");
  at = put(at, dia, 6);
  at = PUT(at, "(DIA) is used.\\r\\n Assumed command is:\\r\\n TALVEN ");
  at = put(at, materials + 2 * material, 2);
  *at++ = ' ';
  at = put(at, dia, 6);
  at = PUT(at, "(DIA) ");
  at = put(at, flu, 2);
  at = PUT(at, "FL ");
  at = put(at, cutters + 3 * cutter, 3);
  at = PUT(at, "\\r\\n Parameters are:");
  at = put(at, sfm, 8);
  at = PUT(at, "SFM, and");
  at = put(at, chip, 6);
  at = PUT(at, "IPT.\\r\\n rpm=");
  at = put(at, rpm_field, 9);
  at = PUT(at, "   ipm=");
  at = put(at, ipm_field, 6);
  at = PUT(at, "\\r\\n\\r\\n  Verify data before machining.\\r\\n");
  *at++ = '"';
  at = PUT(at, ",\"rpm\":");
  at = number(at, rpm_field, 9);
  at = PUT(at, ",\"ipm\":");
  at = number(at, ipm_field, 6);
  at = PUT(at, ",\"sfm\":");
  at = number(at, sfm, 8);
  at = PUT(at, ",\"chip_load\":");
  at = number(at, chip, 6);
  at = PUT(at, ",\"chip_load_unit\":\"ipt\",\"diameter\":");
  at = number(at, dia, 6);
  at = PUT(at, ",\"flutes\":");
  at = number(at, flu, 2);
  at = held ? PUT(at, ",\"held_to_ceiling\":true") : PUT(at, ",\"held_to_ceiling\":false");
  at = PUT(at, ",\"max_rpm\":3000,\"assumed\":{},\"warnings\":[],\"line\":");
  char digits[20];
  int count = 0;
  for (long rest = line; rest != 0 || count == 0; rest /= 10) digits[count++] = (char)('0' + rest % 10);
  while (count > 0) *at++ = digits[--count];
  at = PUT(at, "}\n");
  out_used = (size_t)(at - out);
  if (out_used >= block) flush_out();
  return 1;
}

static int answer_line(const char *line, size_t size, long number) {
  const char *word[5];
  size_t length[5];
  int count = 0;
  size_t at = 0;
  while (at < size && count < 5) {
    while (at < size && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == size) break;
    const size_t start = at;
    while (at < size && line[at] != ' ' && line[at] != '\t') ++at;
    word[count] = line + start;
    length[count++] = at - start;
  }
  if (count != 5 || length[0] != 6 || memcmp(word[0], "talven", 6) != 0) return 0;
  return answer(word + 1, length + 1, number);
}

int main(int argc, char **argv) {
  const int input = argc > 1 ? open(argv[1], O_RDONLY) : 0;
  if (input < 0) return 2;
  make_escapes();
  static char in[block + 4096];
  size_t kept = 0;
  long line_number = 0;
  for (;;) {
    const ssize_t got = read(input, in + kept, sizeof in - kept);
    if (got < 0) return 2;
    const size_t filled = kept + (size_t)got;
    size_t start = 0;
    for (size_t i = 0; i < filled; ++i) {
      if (in[i] != '\n') continue;
      ++line_number;
      if (!answer_line(in + start, i - start, line_number)) {
        fprintf(stderr, "batch_reference: line %ld is no job it answers\n", line_number);
        return 2;
      }
      start = i + 1;
    }
    kept = filled - start;
    memmove(in, in + start, kept);
    if (got == 0) break;
  }
  flush_out();
  return 0;
}
