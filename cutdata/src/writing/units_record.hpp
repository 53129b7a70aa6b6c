#pragma once

// A job's record in millimetres: the metric fields beside the inch ones in
// JSON and CSV, and the short block after the program's report in text.

#include <string>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"
#include "running/units.hpp"

namespace cutdata {

// The JSON member of a millimetre job, starting with a comma, for the end
// of its record (before the closing brace): "metric":{"units":"mm",
// "program_words" (the words the program ran on), "typed" (each metric
// value typed and the word read for it), "figures" (in metric units),
// "figure_units" (theirs) and "inch_units" (those of the record's own
// figures)}.
void append_metric_json(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job);

// The columns added to the CSV header and to each row (after the others),
// each starting with a comma.
void append_metric_csv_header(RecordBuffer& out);
void append_metric_csv(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job);

// After the program's report: each metric value typed and the word read,
// then the figures in metric units, one a line (CR LF, as the report's).
void append_metric_text(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job);

}  // namespace cutdata
