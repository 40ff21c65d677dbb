// The driver's steps and its ten tests. Each writes only to g_log (the two
// start-up failures excepted) and returns an int that the run ignores.
#ifndef QUORL_DRIVER_DRIVER_TESTS_H_
#define QUORL_DRIVER_DRIVER_TESTS_H_

// Runs the library's batch entry on test.txt; returns main2's status.
int TestMain2();

// Loads test.txt into g_text line by line; returns 0. If it cannot be opened
// or is not a regular file, it reports so on stderr and ends the process
// with status 1. Memory running out throws std::bad_alloc.
int ReadTestText();

// Sentence splitting: paragraphs, then sentences read back two ways. 0.
int TestSplitSentence();

// Word-level passes through three builds and three index forms. 0.
int TestOsken();
int TestNER();
int TestWSD();
int TestParser();

// Semantic roles through the three index forms of GetPredArgToWord. 0.
int TestSRL();

// Sentence vectors from the XML files the word-level tests saved: -1 when
// the file cannot be loaded, else 0.
int TestOskenVec();
int TestNERVec();
int TestWSDVec();
int TestParserVec();

#endif  // QUORL_DRIVER_DRIVER_TESTS_H_
