// How the tests write to g_log: the test header, the flushing end-of-line
// and library texts, which may be null.
#ifndef QUORL_DRIVER_LOG_CONVENTIONS_H_
#define QUORL_DRIVER_LOG_CONVENTIONS_H_

// Writes the rule "\n\n------------" and then the test's own header literal.
void WriteTestHeader(const char* header);

// Writes '\n' and flushes g_log, so that everything so far reaches the file.
void EndLine();

// Writes a library text that may be null. Inserting a null const char* into
// a stream is undefined, so a null text writes nothing at all.
void WriteText(const char* text);

#endif  // QUORL_DRIVER_LOG_CONVENTIONS_H_
