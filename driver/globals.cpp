#include "driver/globals.h"

// Both are defined in this one file so that the log is constructed (and the
// log file truncated) before the text buffer, and destroyed after it.
std::ofstream g_log("test_log.txt");
std::string g_text;
