// Writes one parse record to g_log as its head, ",", its relation and " | ".
#ifndef QUORL_DRIVER_PRINT_PARSE_H_
#define QUORL_DRIVER_PRINT_PARSE_H_

#include "analysis/quorl_dll.h"

struct PrintParse {
  // A null relation writes nothing in its place; the separators stay.
  void operator()(const KAVRO::ParsePair& parse) const;
};

#endif  // QUORL_DRIVER_PRINT_PARSE_H_
