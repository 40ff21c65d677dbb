/*
 * Writes to the shared g_log and holds no state, so std::for_each may copy it.
 */
#include "driver/print_parse.h"

#include "driver/globals.h"
#include "driver/log_conventions.h"

void PrintParse::operator()(const KAVRO::ParsePair& parse) const {
  g_log << parse.first << ",";
  WriteText(parse.second);
  g_log << " | ";
}
