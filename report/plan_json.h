// A reconciliation plan as JSON: the file --propose writes and --reconcile reads, the
// record of every decision. The schema is described in docs/reconcile.md.
#pragma once

#include "core/reconcile.h"

#include <string>
#include <string_view>

namespace remeter {

// The largest plan file read: far more than a plan of the longest series.
inline constexpr std::size_t kMaxPlanFile = 16u * 1024 * 1024;

// The plan as one JSON object, two blanks an indent, ending with a line end. Widths
// are in mm, written as the shortest decimal that reads back as the same number; a
// missing width is null.
std::string plan_json_text(const Plan& plan);

// Reads a plan written by plan_json_text (or by hand); `name` is the plan's file name,
// kept in the plan for messages. Throws Refusal, naming the file and, for an edit, its
// number (counted from 1) and year, when the text is not valid JSON, is not a plan
// (another JSON document, a version this program does not know), misses a value or
// holds one of the wrong kind, or fails check_plan.
Plan read_plan(std::string_view text, const std::string& name);

} // namespace remeter
