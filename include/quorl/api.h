// What the shared library exports: it is built with hidden visibility, so
// only declarations marked QUORL_API leave it.
#ifndef QUORL_API_H_
#define QUORL_API_H_

#define QUORL_API __attribute__((visibility("default")))

#endif  // QUORL_API_H_
