#pragma once
// Formats the crash report and writes "errorlog.txt". Everything here runs
// inside the fault handler: fixed storage only, no locks, no stdio.
#include <cstdint>

#include "diag/crash_fault.h"
#include "diag/memory_map.h"
#include "diag/module_table.h"
#include "diag/report_text.h"
#include "diag/system_info.h"

namespace velkaro::crash {

struct CrashScene {
  const SystemInfo& system;
  const MemoryMap& map;
  const ModuleTable& modules;
  const FaultInfo& fault;
  int64_t nowSeconds;  // UTC seconds of the crash
};

// Appends the nine sections of the report, header to trailer.
void formatReport(const CrashScene& scene, ReportText& out);

// Writes the report next to the program: a temporary file in the same folder,
// flushed to disk and renamed over "errorlog.txt", so that a report cut short
// never replaces a whole one. When that fails, the one line "Error creating
// exception report" goes to standard error and no report is left behind.
bool writeCrashReport(const CrashScene& scene);

}  // namespace velkaro::crash
