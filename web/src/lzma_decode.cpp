// Decodes LZMA data (the .lzma stream xz --format=lzma writes): the
// page's WebAssembly, which calculations.js keeps LZMA-compressed, is
// unpacked by this small module of its own. LZMA packs the WebAssembly
// about a tenth smaller than the best deflate, and its decoder is no
// larger than an inflater: a range coder and a few tables of bit
// probabilities. Neither node nor a browser decodes LZMA: a browser and
// cli.mjs run this same code. Compiled on its own to WebAssembly, with no
// library.
#include <cstdint>

namespace {

using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

enum {
  states = 12,
  max_position_bits = 4,  // pb, at most 4: 16 position states
  max_context_bits = 4,   // lc + lp: the literal tables' size, kept small
  probability_one = 1 << 11,
  literal_states = 7,  // states below this one follow a literal
  end_of_slot_model = 14,
  full_distances = 128,
};

// A probability of a 0 bit, out of probability_one; every one starts even.
using Probability = uint16_t;

// The code of a match's length: 2 to 9 by the position, 10 to 17 by the
// position, 18 to 273 alone.
struct LengthCode {
  Probability choice;
  Probability choice2;
  Probability low[1 << max_position_bits][8];
  Probability middle[1 << max_position_bits][8];
  Probability high[256];
};

struct Model {
  Probability is_match[states][1 << max_position_bits];
  Probability is_repeat[states];
  Probability is_repeat0[states];
  Probability is_repeat1[states];
  Probability is_repeat2[states];
  Probability is_repeat0_long[states][1 << max_position_bits];
  Probability slot[4][64];
  Probability distance[1 + full_distances - end_of_slot_model];
  Probability align[16];
  LengthCode length;
  LengthCode repeat_length;
  Probability literal[0x300 << max_context_bits];
};

Model model;

// The range decoder, over one stream at a time. (Its state in globals
// rather than a struct: the code is smaller.)
namespace range_decoder {

const uint8_t* in;
const uint8_t* in_end;
uint32_t range;
uint32_t code;
bool overrun;  // read past the data: it was cut short

uint8_t next() {
  if (in == in_end) {
    overrun = true;
    return 0;
  }
  return *in++;
}

void normalize() {
  if (range < (1u << 24)) {
    range <<= 8;
    code = code << 8 | next();
  }
}

int bit(Probability* probability) {
  const uint32_t bound = (range >> 11) * *probability;
  int bit;
  if (code < bound) {
    range = bound;
    *probability = static_cast<Probability>(*probability + ((probability_one - *probability) >> 5));
    bit = 0;
  } else {
    range -= bound;
    code -= bound;
    *probability = static_cast<Probability>(*probability - (*probability >> 5));
    bit = 1;
  }
  normalize();
  return bit;
}

// Bits of even odds, highest first.
uint32_t direct(int count) {
  uint32_t value = 0;
  while (count-- > 0) {
    range >>= 1;
    const uint32_t one = code >= range;
    if (one) code -= range;
    value = value << 1 | one;
    normalize();
  }
  return value;
}

// Down a tree of probabilities from `node` until it reaches `end`, a bit
// a step: the node reached. Most of the bits are read here (a literal's
// eight, a length's, a distance's slot), so the coder's state is in locals
// for the climb, bit()'s step written out again: the page's start-up is
// mostly this decoding, a seventh faster so.
uint32_t climb(Probability* probabilities, uint32_t node, uint32_t end) {
  uint32_t r = range;
  uint32_t c = code;
  while (node < end) {
    Probability* const probability = &probabilities[node];
    const uint32_t bound = (r >> 11) * *probability;
    node <<= 1;
    if (c < bound) {
      r = bound;
      *probability = static_cast<Probability>(*probability + ((probability_one - *probability) >> 5));
    } else {
      r -= bound;
      c -= bound;
      *probability = static_cast<Probability>(*probability - (*probability >> 5));
      node |= 1;
    }
    if (r < (1u << 24)) {
      r <<= 8;
      c = c << 8 | next();
    }
  }
  range = r;
  code = c;
  return node;
}

// A number of `count` bits read through a tree, highest bit first, or
// (reversed) lowest first.
uint32_t tree(Probability* probabilities, int count) {
  return climb(probabilities, 1, 1u << count) - (1u << count);
}
uint32_t reverse_tree(Probability* probabilities, int count) {
  uint32_t node = 1;
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const int one = bit(&probabilities[node]);
    node = node << 1 | one;
    value |= static_cast<uint32_t>(one) << i;
  }
  return value;
}

uint32_t length(LengthCode* lengths, uint32_t position) {
  if (!bit(&lengths->choice)) return tree(lengths->low[position], 3);
  if (!bit(&lengths->choice2)) return 8 + tree(lengths->middle[position], 3);
  return 16 + tree(lengths->high, 8);
}

}  // namespace range_decoder

}  // namespace

// Decodes the .lzma stream in [in, in + in_size) (its header of 13 bytes,
// then the data up to its end marker) to out, which has room for capacity
// bytes: the number of bytes written, or -1 for data that is not LZMA as
// this decoder takes it, is cut short or does not fit.
extern "C" long decode(const uint8_t* in, unsigned long in_size, uint8_t* out, unsigned long capacity) {
  if (in_size < 18) return -1;
  uint32_t properties = in[0];
  const int context_bits = static_cast<int>(properties % 9);
  properties /= 9;
  const int literal_position_bits = static_cast<int>(properties % 5);
  const int position_bits = static_cast<int>(properties / 5);
  if (position_bits > max_position_bits || context_bits + literal_position_bits > max_context_bits) return -1;

  auto* const probabilities = reinterpret_cast<Probability*>(&model);
  for (unsigned i = 0; i < sizeof model / sizeof(Probability); ++i) probabilities[i] = probability_one / 2;

  namespace rc = range_decoder;
  rc::in = in + 13;
  rc::in_end = in + in_size;
  rc::range = 0xffffffff;
  rc::code = 0;
  rc::overrun = false;
  if (rc::next() != 0) return -1;
  for (int i = 0; i < 4; ++i) rc::code = rc::code << 8 | rc::next();
  if (rc::code == rc::range) return -1;

  const uint32_t position_mask = (1u << position_bits) - 1;
  const uint32_t literal_position_mask = (1u << literal_position_bits) - 1;
  uint32_t written = 0;
  uint32_t state = 0;
  // The last four distances, less one: a match may say "as one of those".
  uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  for (;;) {
    const uint32_t position = written & position_mask;
    if (!rc::bit(&model.is_match[state][position])) {
      if (written == capacity) return -1;
      const uint32_t previous = written > 0 ? out[written - 1] : 0;
      Probability* const literal =
          model.literal + 0x300 * (((written & literal_position_mask) << context_bits) +
                                   (previous >> (8 - context_bits)));
      uint32_t symbol = 1;
      if (state >= literal_states) {
        // After a match, the byte the last distance points at guides the
        // probabilities until a bit differs from it.
        if (rep0 >= written) return -1;
        uint32_t matched = out[written - rep0 - 1];
        while (symbol < 0x100) {
          const uint32_t matched_bit = matched >> 7 & 1;
          matched <<= 1;
          const int one = rc::bit(&literal[((1 + matched_bit) << 8) + symbol]);
          symbol = symbol << 1 | static_cast<uint32_t>(one);
          if (matched_bit != static_cast<uint32_t>(one)) break;
        }
      }
      symbol = rc::climb(literal, symbol, 0x100);
      out[written++] = static_cast<uint8_t>(symbol);
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    uint32_t length;
    if (rc::bit(&model.is_repeat[state])) {
      if (written == 0) return -1;
      if (!rc::bit(&model.is_repeat0[state])) {
        if (!rc::bit(&model.is_repeat0_long[state][position])) {
          // One byte again, from the last distance.
          state = state < literal_states ? 9 : 11;
          if (written == capacity || rep0 >= written) return -1;
          out[written] = out[written - rep0 - 1];
          ++written;
          continue;
        }
      } else {
        uint32_t distance;
        if (!rc::bit(&model.is_repeat1[state])) {
          distance = rep1;
        } else {
          if (!rc::bit(&model.is_repeat2[state])) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      length = rc::length(&model.repeat_length, position);
      state = state < literal_states ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      length = rc::length(&model.length, position);
      state = state < literal_states ? 7 : 10;
      const uint32_t slot = rc::tree(model.slot[length < 3 ? length : 3], 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        const int count = static_cast<int>(slot >> 1) - 1;
        rep0 = (2 | (slot & 1)) << count;
        if (slot < end_of_slot_model) {
          rep0 += rc::reverse_tree(model.distance + rep0 - slot, count);
        } else {
          rep0 += rc::direct(count - 4) << 4;
          rep0 += rc::reverse_tree(model.align, 4);
        }
        if (rep0 == 0xffffffff) {
          // The end marker: the data ends here, all of it read.
          return rc::overrun || rc::code != 0 ? -1 : static_cast<long>(written);
        }
      }
    }
    length += 2;
    if (rep0 >= written || length > capacity - written) return -1;
    for (; length > 0; --length, ++written) out[written] = out[written - rep0 - 1];
  }
}

// Where the memory no one uses starts: the caller puts the data there.
extern "C" uint8_t __heap_base;
extern "C" uint8_t* free_memory() { return &__heap_base; }
