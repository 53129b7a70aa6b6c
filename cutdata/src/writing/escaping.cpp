#include "writing/escaping.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cutdata {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// The bytes a JSON string can hold as they are: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> plain_bytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x7f; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

// The bytes among eight that need an escape (a control byte, a byte of
// 0x7f or above, a quote, a backslash), as the high bit of each; exact for
// the lowest flagged byte (a borrow only reaches the bytes above it).
std::uint64_t escapes_among(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  const auto zero_byte = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below_blank = (word - ones * 0x20) & ~word & highs;
  const std::uint64_t high_or_delete = (word | ((word & ~highs) + ones)) & highs;
  return below_blank | high_or_delete | zero_byte(word ^ (ones * '"')) |
         zero_byte(word ^ (ones * '\\'));
}

std::uint64_t load_8(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

#ifndef __SSE2__
// How many bytes before the first flagged one; on a big-endian machine the
// lowest flag is not the first byte, so none is skipped there.
int plain_before(std::uint64_t escapes) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(escapes) / 8;
  } else {
    return 0;
  }
}
#endif

// The first of the bytes at `from` (at least 16 there) that needs an
// escape, 16 when none does, with the block copied to `at` whole: the
// caller moves on by the plain ones only. 16 bytes a step with SSE2 (every
// x86-64; about 7% of a JSON batch's instructions), else two steps of 8;
// on a big-endian machine the lowest flag is not the first byte, so there
// a half with a flag has no plain bytes.
unsigned plain_run(char* at, const char* from) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
  // Signed: a byte of 0x80 or above is below the blank too.
  const __m128i control_or_high = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  const __m128i delete_byte = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f));
  const auto flagged = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(control_or_high, quote), _mm_or_si128(backslash, delete_byte))));
  return flagged == 0 ? 16 : static_cast<unsigned>(std::countr_zero(flagged));
#else
  std::memcpy(at, from, 16);
  for (unsigned half = 0; half < 16; half += 8) {
    const std::uint64_t escapes = escapes_among(load_8(from + half));
    if (escapes != 0) return half + static_cast<unsigned>(plain_before(escapes));
  }
  return 16;
#endif
}

// Whether a string of fewer than 16 bytes (a word, a code) needs no
// escape, from at most two overlapping loads of 8 or 4 bytes.
bool plain_short(const char* from, std::size_t count) {
  if (count >= 16) return false;
  if (count >= 8) return (escapes_among(load_8(from)) | escapes_among(load_8(from + count - 8))) == 0;
  if (count >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, from, 4);
    std::memcpy(&high, from + count - 4, 4);
    return escapes_among(low | static_cast<std::uint64_t>(high) << 32) == 0;
  }
  if (count == 0) return true;
  // The first, middle and last bytes are every byte of one to three.
  const auto plain = [](char byte) { return static_cast<int>(plain_bytes[static_cast<unsigned char>(byte)]); };
  return (plain(from[0]) & plain(from[count / 2]) & plain(from[count - 1])) != 0;
}

// One byte (or a CR LF, in one step) at `from` as JSON, at `at`.
char* put_json_byte(char* at, const char*& from, const char* end) {
  const auto byte = static_cast<unsigned char>(*from++);
  if (plain_bytes[byte]) {
    *at++ = static_cast<char>(byte);
  } else if (byte == '"' || byte == '\\') {
    *at++ = '\\';
    *at++ = static_cast<char>(byte);
  } else if (byte == '\r') {
    *at++ = '\\';
    *at++ = 'r';
    if (from < end && *from == '\n') {
      ++from;
      *at++ = '\\';
      *at++ = 'n';
    }
  } else if (byte == '\n') {
    *at++ = '\\';
    *at++ = 'n';
  } else {
    const char escape[] = {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0xf]};
    std::memcpy(at, escape, sizeof escape);
    at += sizeof escape;
  }
  return at;
}

}  // namespace

// Writes `bytes` as a JSON string at `at`, which has room for 6 bytes a
// byte and the quotes; gives the end. Runs of plain bytes go a block at a
// time (a report's lines), the rest and short strings (a word) a byte at
// a time.
char* write_json_string(char* at, std::string_view bytes) {
  *at++ = '"';
  const char* from = bytes.data();
  const char* const end = from + bytes.size();
  if (plain_short(from, bytes.size())) {
    copy_short(at, from, bytes.size());
    at += bytes.size();
    *at++ = '"';
    return at;
  }
  while (end - from >= 16) {
    const unsigned plain = plain_run(at, from);
    at += plain;
    from += plain;
    if (plain == 16) continue;
    if (from[0] == '\r' && from[1] == '\n') {  // a report's line end (16 bytes were there)
      std::memcpy(at, "\\r\\n", 4);
      at += 4;
      from += 2;
    } else {
      at = put_json_byte(at, from, end);
    }
  }
  while (from < end) at = put_json_byte(at, from, end);
  *at++ = '"';
  return at;
}



void append_json_string(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  out.resize(start + json_room(bytes));
  const char* end = write_json_string(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_json_string(RecordBuffer& out, std::string_view bytes) {
  out.commit(write_json_string(out.room(json_room(bytes)), bytes));
}

bool needs_quotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// `text` at `at` with its quotes doubled; room for 2 bytes a byte. A
// report is most of a row and holds no quote as a rule: 16 bytes a step
// where SSE2 is there, each block copied whole, then the position moved
// on to just past its first quote, where the quote is doubled.
char* write_quoted(char* at, std::string_view text) {
  const char* from = text.data();
  const char* const end = from + text.size();
#ifdef __SSE2__
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
    const auto quotes =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
    if (quotes == 0) {
      at += 16;
      from += 16;
      continue;
    }
    const int through_quote = std::countr_zero(quotes) + 1;
    at += through_quote;
    from += through_quote;
    *at++ = '"';
  }
#endif
  for (; from < end; ++from) {
    if (*from == '"') *at++ = '"';
    *at++ = *from;
  }
  return at;
}

void append_csv_field(RecordBuffer& out, std::string_view text) {
  append_csv_pieces(out, [&](auto&& put) { put(text); });
}

std::string shown_on_terminal(std::string_view line) {
  std::string shown;
  shown.reserve(line.size());
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      const char escape[] = {'\\', 'x', hex_digits[byte >> 4], hex_digits[byte & 0xf]};
      shown.append(escape, sizeof escape);
    }
  }
  return shown;
}

}  // namespace cutdata
