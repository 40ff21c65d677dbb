/*
 * Sends the tests' output to the shared g_log; of these three functions, only EndLine flushes.
 */
#include "driver/log_conventions.h"

#include <ostream>

#include "driver/globals.h"

void WriteTestHeader(const char* header) { g_log << "\n\n------------" << header; }

void EndLine() { g_log << std::endl; }

void WriteText(const char* text) {
  if (text != nullptr) g_log << text;
}
