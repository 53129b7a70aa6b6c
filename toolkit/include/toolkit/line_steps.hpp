#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "toolkit/line_definition.hpp"

namespace toolkit::detail {

// A line definition worked through while compiling, as the report writer
// would work through it field by field: every literal, the blanks shown
// before it, each record's end and the carriage-control column it drops are
// known then, so they become runs of constant characters, and a statement
// at run time is a few copies and its values' fields.
//
// A text value at its own length may be empty, and then what follows sees
// the blanks still pending and the control column still unused: until the
// record ends or something is shown, the steps after such a text are
// "loose" and follow the writer's state at run time.
enum class StepKind : unsigned char {
  characters,  // `length` constant characters from `at`
  fixed,       // a value field, never empty; the control column takes its
  integer,     //   first character when `drop_first`
  text_width,
  text,        // a text that may be empty: when it is not, the `length`
               // blanks from `at` and the text, less its first character
               // when `drop_first`; when it is, the writer is left with
               // `pending` blanks and the control column `control`
  loose_literal,  // `length` characters from `at`
  loose_blanks,   // `width` blanks
  loose_fixed,
  loose_integer,
  loose_text_width,
  loose_text,
};

struct Step {
  StepKind kind = StepKind::characters;
  std::size_t at = 0;
  std::size_t length = 0;
  int width = 0;
  int decimals = 0;
  std::size_t value = 0;  // which of the statement's values the step shows
  bool drop_first = false;
  int pending = 0;
  bool control = false;
};

template <std::size_t StepCount, std::size_t CharacterCount>
struct LineSteps {
  std::array<Step, StepCount> steps{};
  std::array<char, CharacterCount> characters{};
};

// Collects the steps and characters; with no storage it only counts them,
// which sizes the storage of the second pass.
template <class Storage>
class StepRecorder {
 public:
  constexpr explicit StepRecorder(Storage* storage) : storage_(storage) {}

  // A character of the current run of constant characters.
  constexpr void run_character(char c) {
    if (!run_open_) {
      run_at_ = character_count_;
      run_open_ = true;
    }
    put_character(c);
  }

  // Characters a step of its own uses; ends the current run.
  constexpr std::size_t own_characters(std::string_view characters, int blanks) {
    end_run();
    const std::size_t at = character_count_;
    for (char c : characters) put_character(c);
    for (int i = 0; i < blanks; ++i) put_character(' ');
    return at;
  }

  constexpr void step(const Step& step) {
    end_run();
    put_step(step);
  }

  constexpr void end_run() {
    if (!run_open_) return;
    run_open_ = false;
    put_step({StepKind::characters, run_at_, character_count_ - run_at_});
  }

  constexpr std::size_t step_count() const { return step_count_; }
  constexpr std::size_t character_count() const { return character_count_; }

 private:
  constexpr void put_character(char c) {
    if (storage_) storage_->characters[character_count_] = c;
    ++character_count_;
  }
  constexpr void put_step(const Step& step) {
    if (storage_) storage_->steps[step_count_] = step;
    ++step_count_;
  }

  Storage* storage_;
  std::size_t step_count_ = 0;
  std::size_t character_count_ = 0;
  bool run_open_ = false;
  std::size_t run_at_ = 0;
};

// The writer's rules, applied while compiling: blanks are held until
// something follows them in the record, the first character of a record
// is the control column and never shown, and blanks still held at a
// record's end are dropped.
template <class Recorder>
constexpr void record_steps(LineDefinition definition, Recorder& out) {
  bool settled = true;  // the writer's state below is known
  int pending = 0;
  bool control = true;
  std::size_t value = 0;

  const auto show_pending = [&] {
    for (; pending > 0; --pending) {
      if (control) {
        control = false;
      } else {
        out.run_character(' ');
      }
    }
  };
  const auto end_record = [&] {
    out.run_character('\r');
    out.run_character('\n');
    settled = true;
    pending = 0;
    control = true;
  };
  const auto value_kind = [](FieldKind kind, bool loose) {
    switch (kind) {
      case FieldKind::fixed: return loose ? StepKind::loose_fixed : StepKind::fixed;
      case FieldKind::integer: return loose ? StepKind::loose_integer : StepKind::integer;
      case FieldKind::text_width:
        return loose ? StepKind::loose_text_width : StepKind::text_width;
      default: return loose ? StepKind::loose_text : StepKind::text;
    }
  };

  for_each_field(definition, [&](const Field& f) {
    if (f.kind == FieldKind::line_break) return end_record();
    if (!settled) {
      switch (f.kind) {
        case FieldKind::literal:
          if (f.characters.empty()) return;
          out.step({StepKind::loose_literal, out.own_characters(f.characters, 0),
                    f.characters.size()});
          break;
        case FieldKind::blanks:
          out.step({StepKind::loose_blanks, 0, 0, f.width});
          return;
        case FieldKind::text:
          out.step({StepKind::loose_text, 0, 0, 0, 0, value++});
          return;
        case FieldKind::group:
          return;
        default:
          out.step({value_kind(f.kind, true), 0, 0, f.width, f.decimals, value++});
          break;
      }
      // Something was shown: the state is known again.
      settled = true;
      pending = 0;
      control = false;
      return;
    }
    switch (f.kind) {
      case FieldKind::literal: {
        if (f.characters.empty()) return;
        show_pending();
        std::string_view shown = f.characters;
        if (control) {
          control = false;
          shown.remove_prefix(1);
        }
        for (char c : shown) out.run_character(c);
        return;
      }
      case FieldKind::blanks:
        pending += f.width;
        return;
      case FieldKind::group:
        return;
      case FieldKind::text: {
        // Shown only when the text is not empty.
        const int blanks = pending > 0 ? pending - (control ? 1 : 0) : 0;
        Step step{StepKind::text, out.own_characters({}, blanks),
                  static_cast<std::size_t>(blanks)};
        step.value = value++;
        step.drop_first = pending == 0 && control;
        step.pending = pending;
        step.control = control;
        out.step(step);
        settled = false;
        return;
      }
      default: {
        show_pending();
        Step step{value_kind(f.kind, false), 0, 0, f.width, f.decimals, value++};
        step.drop_first = control;
        control = false;
        out.step(step);
        return;
      }
    }
  });
  end_record();
  out.end_run();
}

struct LineShape {
  std::size_t steps;
  std::size_t characters;
};

constexpr LineShape shape_of(LineDefinition definition) {
  StepRecorder<LineSteps<0, 0>> counter(nullptr);
  record_steps(definition, counter);
  return {counter.step_count(), counter.character_count()};
}

template <const auto& Definition>
inline constexpr LineShape line_shape = shape_of(Definition);

template <const auto& Definition>
constexpr auto make_line_steps() {
  LineSteps<line_shape<Definition>.steps, line_shape<Definition>.characters> steps;
  StepRecorder<decltype(steps)> recorder(&steps);
  record_steps(Definition, recorder);
  return steps;
}

// The steps of a definition, worked out once for every statement using it.
template <const auto& Definition>
inline constexpr auto line_steps = make_line_steps<Definition>();

}  // namespace toolkit::detail
