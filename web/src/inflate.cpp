// Inflates deflate data (RFC 1951): the page's WebAssembly, which
// calculations.js keeps gzip-compressed, is unpacked by this small module
// of its own. Under node it spares a command the zlib module, whose
// streams cost more to load than the unpacking itself; a browser runs the
// same code. Compiled on its own to WebAssembly, with no library.
#include <cstdint>

namespace {

using std::uint16_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

enum {
  max_bits = 15,   // the longest code
  fast_bits = 10,  // codes this long or shorter are found in one look
  literal_codes = 288,
  distance_codes = 32,
};

// A canonical Huffman code: how many codes of each length, the symbols
// in code order, and for each value of the next fast_bits bits (the code
// read first bit first) the symbol and length of the code they start
// with, 0 for a longer code.
struct Code {
  uint16_t count[max_bits + 1];
  uint16_t symbol[literal_codes];
  uint16_t fast[1 << fast_bits];
};

// Where the reading and the writing are.
struct Stream {
  const uint8_t* in;
  uint32_t in_size;
  uint32_t at;    // bytes read, past the end too
  uint64_t bits;  // the next bits, first in the lowest
  int bit_count;
  uint8_t* out;
  uint8_t* out_start;
  uint8_t* out_end;
};

// fill, take and decode are inlined into codes(), which works on a copy of
// the stream in locals: the engine runs this module as it first compiles
// it, and there locals are registers, a Stream in memory loads and stores.
#define INLINE [[gnu::always_inline]] inline

// At least 57 bits in hand, eight bytes in one load (WebAssembly is
// little-endian). Near the end the load reaches past the data: the caller
// leaves 16 bytes there to be read, whatever they hold, and a run that
// uses any of their bits fails.
INLINE void fill(Stream* s) {
  uint64_t next;
  __builtin_memcpy(&next, s->in + s->at, 8);
  s->bits |= next << s->bit_count;
  s->at += static_cast<uint32_t>(63 - s->bit_count) >> 3;
  s->bit_count |= 56;
}

INLINE uint32_t take(Stream* s, int count) {
  if (s->bit_count < count) fill(s);
  const auto value = static_cast<uint32_t>(s->bits & ((1u << count) - 1));
  s->bits >>= count;
  s->bit_count -= count;
  return value;
}

// 0 when the lengths make no code (too many codes of one length).
int build(Code* code, const uint8_t* lengths, int symbols) {
  for (int length = 0; length <= max_bits; ++length) code->count[length] = 0;
  for (int i = 0; i < symbols; ++i) ++code->count[lengths[i]];
  code->count[0] = 0;
  uint16_t offset[max_bits + 2];
  int left = 1;
  offset[1] = 0;
  for (int length = 1; length <= max_bits; ++length) {
    left = (left << 1) - code->count[length];
    if (left < 0) return 0;
    offset[length + 1] = static_cast<uint16_t>(offset[length] + code->count[length]);
  }
  for (int i = 0; i < (1 << fast_bits); ++i) code->fast[i] = 0;
  // Symbols in code order; each code's own value counts up within its
  // length, from the first code of that length.
  uint32_t next[max_bits + 1];
  uint32_t first = 0;
  for (int length = 1; length <= max_bits; ++length) {
    first = (first + code->count[length - 1]) << 1;
    next[length] = first;
  }
  for (int i = 0; i < symbols; ++i) {
    const int length = lengths[i];
    if (length == 0) continue;
    code->symbol[offset[length]++] = static_cast<uint16_t>(i);
    uint32_t reversed = next[length]++;
    if (length > fast_bits) continue;
    // As the stream holds it: its first bit lowest.
    reversed = (reversed & 0x5555) << 1 | (reversed >> 1 & 0x5555);
    reversed = (reversed & 0x3333) << 2 | (reversed >> 2 & 0x3333);
    reversed = (reversed & 0x0f0f) << 4 | (reversed >> 4 & 0x0f0f);
    reversed = ((reversed & 0x00ff) << 8 | reversed >> 8) >> (16 - length);
    for (uint32_t at = reversed; at < (1u << fast_bits); at += 1u << length) {
      code->fast[at] = static_cast<uint16_t>(length << 9 | i);
    }
  }
  return 1;
}

// The code that `bits` (at least max_bits of them) start with, found a
// bit at a time, as a fast entry: length << 9 | symbol; 0 for bits that
// are no code. For the rare codes longer than fast_bits, and the headers.
[[gnu::noinline]] int long_code(uint64_t bits, const Code* code) {
  int value = 0;
  int first = 0;
  int index = 0;
  for (int length = 1; length <= max_bits; ++length, bits >>= 1) {
    value |= static_cast<int>(bits & 1);
    const int count = code->count[length];
    if (value - first < count) return length << 9 | code->symbol[index + value - first];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return 0;
}

// The next symbol, or -1 for bits that are no code.
INLINE int decode(Stream* s, const Code* code) {
  if (s->bit_count < max_bits) fill(s);
  int entry = code->fast[s->bits & ((1u << fast_bits) - 1)];
  if (entry == 0) entry = long_code(s->bits, code);
  if (entry == 0) return -1;
  s->bits >>= entry >> 9;
  s->bit_count -= entry >> 9;
  return entry & 511;
}

// The match lengths (3 to 258) and distances (1 to 32768) each symbol
// stands for: a base, and how many extra bits follow to add to it.
uint16_t length_base[29];
uint8_t length_extra[29];
uint16_t distance_base[30];
uint8_t distance_extra[30];

void make_tables() {
  int base = 3;
  for (int i = 0; i < 28; ++i) {
    length_extra[i] = static_cast<uint8_t>(i < 8 ? 0 : (i - 4) / 4);
    length_base[i] = static_cast<uint16_t>(base);
    base += 1 << length_extra[i];
  }
  length_base[28] = 258;  // one short of where the run above goes
  length_extra[28] = 0;
  base = 1;
  for (int i = 0; i < 30; ++i) {
    distance_extra[i] = static_cast<uint8_t>(i < 4 ? 0 : (i - 2) / 2);
    distance_base[i] = static_cast<uint16_t>(base);
    base += 1 << distance_extra[i];
  }
}

// Out of line, for the blocks' headers.
[[gnu::noinline]] uint32_t bits(Stream* s, int count) { return take(s, count); }
[[gnu::noinline]] uint64_t peek(Stream* s) {
  if (s->bit_count < max_bits) fill(s);
  return s->bits;
}

// One block's data; 0 on an error. (One place decodes both codes: the
// distance after a length.)
int codes(Stream* stream, const Code* literals, const Code* distances) {
  Stream local = *stream;
  Stream* const s = &local;
  const auto done = [&](int fine) {
    *stream = local;
    return fine;
  };
  uint32_t length = 0;  // of the match whose distance comes next, or 0
  for (;;) {
    int symbol = decode(s, length == 0 ? literals : distances);
    if (symbol < 0) return done(0);
    if (length == 0) {
      if (symbol < 256) {
        if (s->out == s->out_end) return done(0);
        *s->out++ = static_cast<uint8_t>(symbol);
        continue;
      }
      if (symbol == 256) return done(1);
      symbol -= 257;
      if (symbol >= 29) return done(0);
      length = length_base[symbol] + take(s, length_extra[symbol]);
      continue;
    }
    if (symbol >= 30) return done(0);
    const uint32_t distance = distance_base[symbol] + take(s, distance_extra[symbol]);
    if (distance > static_cast<uint32_t>(s->out - s->out_start) ||
        length > static_cast<uint32_t>(s->out_end - s->out)) {
      return done(0);
    }
    const uint8_t* from = s->out - distance;
    uint8_t* const end = s->out + length;
    if (distance >= 8 && s->out_end - end >= 8) {
      // Eight bytes a step, none of them written before it is read; up to
      // seven written past the end, to be overwritten.
      for (uint8_t* to = s->out; to < end; to += 8, from += 8) __builtin_memcpy(to, from, 8);
    } else {
      for (uint8_t* to = s->out; to < end;) *to++ = *from++;  // a run of the last few bytes
    }
    s->out = end;
    length = 0;
  }
}

int stored(Stream* s) {
  bits(s, s->bit_count & 7);  // to a byte's start
  const uint32_t length = bits(s, 16);
  if ((bits(s, 16) ^ 0xffff) != length || length > static_cast<uint32_t>(s->out_end - s->out)) return 0;
  for (uint32_t i = 0; i < length; ++i) *s->out++ = static_cast<uint8_t>(bits(s, 8));
  return 1;
}

int fixed(Stream* s, Code* literals, Code* distances) {
  uint8_t lengths[literal_codes];
  for (int i = 0; i < literal_codes; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  build(literals, lengths, literal_codes);
  for (int i = 0; i < distance_codes; ++i) lengths[i] = 5;
  build(distances, lengths, distance_codes);
  return codes(s, literals, distances);
}

int dynamic(Stream* s, Code* literals, Code* distances) {
  const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  const int literal_count = static_cast<int>(bits(s, 5)) + 257;
  const int distance_count = static_cast<int>(bits(s, 5)) + 1;
  const int length_count = static_cast<int>(bits(s, 4)) + 4;
  if (literal_count > 286 || distance_count > 30) return 0;
  uint8_t lengths[literal_codes + distance_codes];
  for (int i = 0; i < 19; ++i) lengths[order[i]] = i < length_count ? static_cast<uint8_t>(bits(s, 3)) : 0;
  if (!build(literals, lengths, 19)) return 0;
  for (int at = 0; at < literal_count + distance_count;) {
    const int entry = long_code(peek(s), literals);  // a few hundred a block
    if (entry == 0) return 0;
    bits(s, entry >> 9);
    const int next = entry & 511;
    if (next < 16) {
      lengths[at++] = static_cast<uint8_t>(next);
      continue;
    }
    uint8_t length = 0;
    int repeat;
    if (next == 16) {
      if (at == 0) return 0;
      length = lengths[at - 1];
      repeat = 3 + static_cast<int>(bits(s, 2));
    } else if (next == 17) {
      repeat = 3 + static_cast<int>(bits(s, 3));
    } else {
      repeat = 11 + static_cast<int>(bits(s, 7));
    }
    if (at + repeat > literal_count + distance_count) return 0;
    while (repeat-- > 0) lengths[at++] = length;
  }
  if (lengths[256] == 0) return 0;  // no end of block
  if (!build(literals, lengths, literal_count)) return 0;
  if (!build(distances, lengths + literal_count, distance_count)) return 0;
  return codes(s, literals, distances);
}

Code literal_code;
Code distance_code;

}  // namespace

// Inflates the deflate data in [in, in + in_size) to out, which has room
// for capacity bytes: the number of bytes written, or -1 for data that is
// not deflate, is cut short or does not fit. The 16 bytes after the data
// are read too (see fill), and are not out's.
extern "C" long inflate(const uint8_t* in, unsigned long in_size, uint8_t* out, unsigned long capacity) {
  make_tables();
  Stream s = {in, static_cast<uint32_t>(in_size), 0, 0, 0, out, out, out + capacity};
  int last;
  do {
    last = static_cast<int>(bits(&s, 1));
    const uint32_t type = bits(&s, 2);
    int fine = type == 0   ? stored(&s)
               : type == 1 ? fixed(&s, &literal_code, &distance_code)
               : type == 2 ? dynamic(&s, &literal_code, &distance_code)
                           : 0;
    if (!fine || s.at - static_cast<uint32_t>(s.bit_count) / 8 > s.in_size) return -1;
  } while (!last);
  return static_cast<long>(s.out - out);
}

// Where the memory no one uses starts: the caller puts the data there.
extern "C" uint8_t __heap_base;
extern "C" uint8_t* free_memory() { return &__heap_base; }
