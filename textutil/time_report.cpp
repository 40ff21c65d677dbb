// The report of the time used, on standard output.
#include "textutil/TextUtil.h"

#include <iostream>
#include <locale>
#include <sstream>

#include "textutil/process_clock.h"

void ReportTimeUsed() {
  const double seconds =
      static_cast<double>(textutil::detail::MillisecondsSinceProcessStart()) / 1000.0;
  // Formatted apart, so that flags or a locale someone set on std::cout cannot
  // change the notation: default floating-point form, six significant digits.
  std::ostringstream number;
  number.imbue(std::locale::classic());
  number << seconds;
  std::cout << std::endl << "The time used: " << number.str() << " seconds." << std::endl;
}
