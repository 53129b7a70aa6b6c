#pragma once

// An audit's records in the format table's formats: text (a line a cut,
// "usable" or "FLAGGED" first, and a summary), JSON Lines (a record a cut,
// a refusal record) and CSV (a header, a row a cut, a refusal row).

#include <string_view>

#include "audit/cut_check.hpp"
#include "writing/formats.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

struct AuditCounts {
  long cuts = 0;
  long flagged = 0;
};

void append_audit_header(RecordBuffer& out, Format format);
void append_audit_record(RecordBuffer& out, Format format, const CutVerdict& verdict,
                         bool metric_jobs);
// The line the reader could not read, and why; the audit stops there.
void append_audit_refusal(RecordBuffer& out, Format format, int line, std::string_view why);
// Text only: the program's name, the counts, and where it stopped if it did.
void append_audit_summary(RecordBuffer& out, Format format, std::string_view program,
                          const AuditCounts& counts, int refused_line);

}  // namespace cutdata
