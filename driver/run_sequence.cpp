#include "driver/run_sequence.h"

#include "driver/call_failures.h"
#include "driver/driver_tests.h"

// The vector tests come last: they read the XML files the word-level tests save.
const std::array<TestStep, 10> kTestSequence = {{
    {"TestSplitSentence", &TestSplitSentence},
    {"TestOsken", &TestOsken},
    {"TestNER", &TestNER},
    {"TestWSD", &TestWSD},
    {"TestParser", &TestParser},
    {"TestSRL", &TestSRL},
    {"TestOskenVec", &TestOskenVec},
    {"TestNERVec", &TestNERVec},
    {"TestWSDVec", &TestWSDVec},
    {"TestParserVec", &TestParserVec},
}};

void RunTestSequence() {
  for (const TestStep& step : kTestSequence) {
    SetCurrentStep(step.name);
    step.run();
  }
}
