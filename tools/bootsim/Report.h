// The bounds of bootsim's report, and the words of the lines that stand for
// what is past them, so that a table of millions of placeholders gives a
// report of bounded size and memory. efi/firmware-boot reads this file too,
// to bound its report alike; keep each a plain constant or string literal.
#ifndef TOOLS_BOOTSIM_REPORT_H
#define TOOLS_BOOTSIM_REPORT_H

#include <cstddef>

namespace bootsim {

// The change rows shown under "changes:", which gives the whole count.
constexpr std::size_t ReportChangeRows = 1000;
// The calls --trace keeps and prints.
constexpr std::size_t TraceCallLines = 10000;
// The warnings printed on stderr.
constexpr std::size_t WarningLines = 100;

// The changes past the rows shown.
constexpr char MoreChangesLine[] = "    ... and %zu more, not shown";
// The calls past those kept, and how many are kept.
constexpr char MoreCallsLine[] = "-- %zu more calls, not shown (--trace keeps the first %zu)";
// The warnings past those printed.
constexpr char MoreWarningsLine[] = "warning: %zu more warnings, not shown";

}  // namespace bootsim

#endif
