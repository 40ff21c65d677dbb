/*
 * Turns pass failures into one line of text, and runs main2 with descriptor 2 pointed at a
 * temporary file so that its messages come back beside its status. The overload taking strings
 * prepares the files, then hands over to the one taking paths.
 */
#include "tests/support/library_runs.h"

#include <unistd.h>

#include <cstdio>

#include "tests/support/files.h"
#include "tests/support/support_failure.h"

namespace quorl::testing {

std::string RunPasses(const std::vector<NamedPass>& passes) {
  std::string failures;
  for (const NamedPass& pass : passes) {
    if (const int status = pass.run(); status != 0) {
      failures += std::string(failures.empty() ? "" : ", ") + pass.name + " status " +
                  std::to_string(status);
    }
  }
  return failures;
}

BatchRun RunMain2(const char* input, const char* output, const char* modules) {
  // Standard error goes to a file of its own for the call, whatever writes it.
  std::FILE* capture = std::tmpfile();
  if (capture == nullptr) {
    SupportFailure("no temporary file to capture main2's standard error");
    return {-1, "", false};
  }
  // Text buffered before the call must reach the real standard error, not the capture.
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(fileno(capture), 2);
  const int status = main2(input, output, modules);
  // Flushed while descriptor 2 is still the capture, or buffered messages would miss it.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string error;
  std::rewind(capture);
  char buffer[512];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) {
    error.append(buffer, got);
  }
  std::fclose(capture);
  return {status, error, output != nullptr && FileExists(output)};
}

BatchRun RunMain2(const std::string& input, const std::string& module_list) {
  WriteFile("modules.conf", module_list);
  // A leftover file would make wrote_output true.
  std::remove("out.xml");
  return RunMain2(input.c_str(), "out.xml", "modules.conf");
}

}  // namespace quorl::testing
