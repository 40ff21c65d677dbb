// Which pass builds on which, stated once: OSKEN needs sentences; NER, WSD
// and GParser need words; SRL needs a parse. RunPass brings what the
// document lacks, in that order, before the pass itself, and checks first
// that the data of every pass it will run can be loaded.
#ifndef QUORL_ENGINE_PASSES_PASS_PLAN_H_
#define QUORL_ENGINE_PASSES_PASS_PLAN_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/document.h"
#include "engine/core/status.h"
#include "engine/resources.h"
#include "quorl/analyzer.h"
#include "quorl/types.h"

namespace quorl {

// Pass, PassName and PassNamed are the public interface's (quorl/analyzer.h).

// Whether `pass` builds on the results of `earlier`, directly or not.
bool BuildsOn(Pass pass, Pass earlier);

// Runs the pass, first bringing the analyses it builds on that the document
// lacks. When a data set that any of these passes needs cannot be loaded,
// or QUORL_THREADS is no thread count, returns its status before changing
// anything.
Status RunPass(Pass pass, Document& document, const Resources& resources);

// One line naming every data set that RunPass(pass) on this document would
// need and cannot load (and a bad QUORL_THREADS), for messages; "" when
// there is none.
std::string MissingDataOf(Pass pass, const Document& document, const Resources& resources);

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_PASS_PLAN_H_
