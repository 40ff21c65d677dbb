/*
 * Builds the document through an entry that gets no length, so a zero byte inside the text ends it
 * there.
 */
#include "driver/dom_from_text.h"

#include "analysis/quorl_dll.h"

int CreateDOMFromText(const std::string& text) { return KAVRO::CreateDOMFromString(text.c_str()); }
