#pragma once

// Bytes made safe for where they go: a JSON string, a CSV field, a line on
// a terminal. Every string a record or a message carries goes through here.

#include <cstddef>
#include <string>
#include <string_view>

#include "writing/record_buffer.hpp"

namespace cutdata {

// A string as JSON, every byte outside printable ASCII as \u00XX (CR and
// LF as \r and \n), so that the string encoded as Latin-1 gives back the
// exact bytes.
void append_json_string(std::string& out, std::string_view bytes);
void append_json_string(RecordBuffer& out, std::string_view bytes);
// The same at `at`, which has json_room(bytes); gives the end.
char* write_json_string(char* at, std::string_view bytes);
// Every byte escaped, at the most, and the two quotes.
constexpr std::size_t json_room(std::string_view bytes) { return 6 * bytes.size() + 2; }

// A CSV field: as it is, or quoted (RFC 4180) when it holds a comma, a
// quote, CR or LF; made text with a leading apostrophe when a spreadsheet
// would read it as a formula. Every string field of a CSV row goes through
// here or append_csv_pieces.
void append_csv_field(RecordBuffer& out, std::string_view text);

bool needs_quotes(std::string_view text);
// `text` at `at` with its quotes doubled; room for 2 bytes a byte.
char* write_quoted(char* at, std::string_view text);

// Whether a spreadsheet would read the cell as a formula: one that starts
// with = + - @ or a tab and is no plain number (-5 and +1.5 stay numbers).
template <class EachPiece>
bool spreadsheet_formula(EachPiece each_piece) {
  char first = '\0';
  bool number = true;
  bool digit = false;
  bool point = false;
  std::size_t at = 0;
  each_piece([&](std::string_view piece) {
    for (const char c : piece) {
      if (at++ == 0) {
        first = c;
        if (c == '-' || c == '+') continue;
      }
      if (c >= '0' && c <= '9') {
        digit = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        number = false;
      }
    }
  });
  const bool risky = first == '=' || first == '+' || first == '-' || first == '@' || first == '\t';
  return risky && !(number && digit);
}

// One CSV field made of the pieces `each_piece` hands to its callback, in
// turn: as they are, or quoted as one field when any needs it.
template <class EachPiece>
void append_csv_pieces(RecordBuffer& out, EachPiece each_piece) {
  // A cell a spreadsheet would evaluate is made text by a leading
  // apostrophe, as a spreadsheet's own users write it.
  if (spreadsheet_formula(each_piece)) {
    out += "\"'";
    each_piece([&](std::string_view piece) {
      out.commit(write_quoted(out.room(2 * piece.size()), piece));
    });
    out += '"';
    return;
  }
  bool quoted = false;
  each_piece([&](std::string_view piece) { quoted = quoted || needs_quotes(piece); });
  if (!quoted) {
    each_piece([&](std::string_view piece) { out += piece; });
    return;
  }
  out += '"';
  each_piece([&](std::string_view piece) {
    out.commit(write_quoted(out.room(2 * piece.size()), piece));
  });
  out += '"';
}



// A line for standard error with every byte outside printable ASCII as
// \xHH and a backslash doubled, so that words from the input (ESC, BEL)
// cannot act on the terminal that shows it.
std::string shown_on_terminal(std::string_view line);

}  // namespace cutdata
