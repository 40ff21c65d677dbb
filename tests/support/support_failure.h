// Where the shared test support reports a fault it cannot hand back as a
// value: a file it cannot read or write, a text iconv cannot convert, a
// document builder refused. Each executable links one definition: in the
// tests a GoogleTest failure (failure_gtest.cpp), in the fuzz targets an
// abort (failure_abort.cpp), so that libFuzzer keeps the input.
#ifndef QUORL_TESTS_SUPPORT_SUPPORT_FAILURE_H_
#define QUORL_TESTS_SUPPORT_SUPPORT_FAILURE_H_

#include <string_view>

namespace quorl::testing {

// Reports the message; in a fuzz target it does not return.
void SupportFailure(std::string_view message);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_SUPPORT_FAILURE_H_
