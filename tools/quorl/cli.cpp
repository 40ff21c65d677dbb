/*
 * Carries a command line through to analysed output and an exit status. Run settles the options
 * and the encoding, opens the analyzer and tries it on a short text, and only then gives each
 * input to one Session. RunInput takes blocks from a TextStream, analyses each and has the writer
 * append the result to pending_, which Flush hands to descriptor 1. Writer and buffer live as long
 * as the Session, so sentence numbers and unwritten text carry over from one input to the next. An
 * unreadable input lets the others go on, while a failed analysis or write ends the run.
 */
#include "tools/quorl/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "quorl/analyzer.h"
#include "quorl/version.h"
#include "tools/quorl/conllu_writer.h"
#include "tools/quorl/exit_status.h"
#include "tools/quorl/fd_output.h"
#include "tools/quorl/json_writer.h"
#include "tools/quorl/options.h"
#include "tools/quorl/paragraph_counter.h"
#include "tools/quorl/pass_set.h"
#include "tools/quorl/progress_bar.h"
#include "tools/quorl/text_stream.h"
#include "tools/quorl/wordtag_writer.h"

namespace quorl_cli {
namespace {

// Output is handed to standard output in pieces of about this size.
constexpr size_t kFlushBytes = 64 * 1024;

// A failure to write the message is dropped, as there is nowhere left to report it. Callers finish
// the progress bar first, since both use descriptor 2.
void Say(const std::string& line) {
  std::string text = line + "\n";
  std::string ignored;
  WriteAllTo(2, &text, &ignored);
}

// A name for messages: the file as given, or "standard input".
std::string InputName(const std::string& input) {
  return input == "-" ? "standard input" : "'" + input + "'";
}

// The first three statuses point to the data folder or what a pass needs from it. kIoError belongs
// with them because RunInput reads the inputs itself and reports those failures as kExitBadInput
// without coming here.
int StatusForFailure(quorl::Status status) {
  switch (status) {
    case quorl::Status::kPassUnavailable:
    case quorl::Status::kBadData:
    case quorl::Status::kIoError:
      return kExitBadData;
    default:
      return kExitAnalysis;
  }
}

// kConllu leaves the switch for the return below, so every path yields a writer. With no default
// case, a compiler can warn when a new Format is not handled. The writer may keep out, as
// ConlluWriter does, so the string must outlive it.
std::unique_ptr<Writer> MakeWriter(Format format, PassSet passes, std::string* out) {
  switch (format) {
    case Format::kWordTag:
      return std::make_unique<WordTagWriter>(out);
    case Format::kJsonLines:
      return std::make_unique<JsonWriter>(passes, out);
    case Format::kConllu:
      break;
  }
  return std::make_unique<ConlluWriter>(passes, out);
}

class Session {
 public:
  Session(const Options& options, const quorl::Analyzer& analyzer)
      : options_(options),
        analyzer_(analyzer),
        writer_(MakeWriter(options.format, PassesRun(options.passes), &pending_)) {}

  // Analyses one input; the exit status it calls for (kExitOk when read whole).
  int RunInput(const std::string& input, size_t doc, std::optional<quorl::Encoding> encoding);
  // Hands what is left to standard output; false when it could not be written.
  bool Flush();
  bool output_failed() const { return output_failed_; }

 private:
  // Both references are borrowed: the options and the analyzer must outlive the Session.
  const Options& options_;
  const quorl::Analyzer& analyzer_;
  // Must stay declared before writer_, which is built with its address: members are initialised in
  // this order and destroyed in reverse. For the same reason a Session must not be moved, or the
  // writer would go on appending to the old object's string.
  std::string pending_;
  std::unique_ptr<Writer> writer_;
  bool output_failed_ = false;
};

bool Session::Flush() {
  // A failed write is final: later calls discard the text and return false, so the message appears
  // once however often Flush is called.
  if (output_failed_) {
    pending_.clear();
    return false;
  }
  std::string error;
  if (!WriteAllTo(1, &pending_, &error)) {
    Say("quorl: cannot write the output: " + error);
    output_failed_ = true;
  }
  return !output_failed_;
}

int Session::RunInput(const std::string& input, size_t doc,
                      std::optional<quorl::Encoding> encoding) {
  int fd = 0;
  if (input != "-") {
    fd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Say("quorl: cannot read " + InputName(input) + ": " + std::strerror(errno));
      return kExitBadInput;
    }
  }
  // Closes the file on every return path, but leaves descriptor 0, standard input, open.
  struct FdCloser {
    int fd;
    ~FdCloser() {
      if (fd > 0) close(fd);
    }
  } closer{fd};
  struct stat info;
  if (fstat(fd, &info) != 0) {
    Say("quorl: cannot read " + InputName(input) + ": " + std::strerror(errno));
    return kExitBadInput;
  }
  // Opening a folder read-only succeeds, so it has to be caught here rather than at open.
  if (S_ISDIR(info.st_mode)) {
    Say("quorl: cannot read " + InputName(input) + ": it is a folder");
    return kExitBadInput;
  }
  // Only a regular file has a size to measure progress against; a pipe or terminal gets no bar and
  // a total of 0.
  const bool sized = S_ISREG(info.st_mode);
  ProgressBar progress(options_.progress && sized && isatty(2) == 1, 2,
                       input == "-" ? "stdin" : input, sized ? static_cast<uint64_t>(info.st_size) : 0);

  TextStream stream(fd, encoding);
  // A new counter for each input, unlike the writer, which is shared by them all.
  ParagraphCounter counter;
  // From here on every way out calls EndInput and Flush, so what earlier blocks gave is still
  // written when reading or analysis fails midway.
  writer_->BeginInput(doc);
  Block block;
  quorl::Analysis analysis;
  std::string error;
  int status = kExitOk;
  for (;;) {
    const TextStream::Result result = stream.Next(&block, &error);
    if (result == TextStream::Result::kEnd) break;
    if (result == TextStream::Result::kError) {
      // The break leads to a second Finish after the loop, so Finish must allow being called
      // twice.
      progress.Finish();
      Say("quorl: cannot read " + InputName(input) + ": " + error);
      status = kExitBadInput;
      break;
    }
    // The library reads a text up to its first zero byte; a zero byte of
    // the input reads as a blank instead, which keeps every offset.
    std::replace(block.text.begin(), block.text.end(), '\0', ' ');
    quorl::AnalyzeOptions analyze_options;
    // Asked of the stream after Next, not taken from the encoding argument, which is empty when
    // neither option nor environment named one.
    analyze_options.encoding = stream.encoding();
    const quorl::Status done =
        analyzer_.Analyze(block.text, options_.passes, &analysis, &error, analyze_options);
    if (done != quorl::Status::kOk) {
      progress.Finish();
      Say("quorl: " + InputName(input) + ": " + error);
      writer_->EndInput();
      Flush();
      return StatusForFailure(done);
    }
    writer_->Write(block, analysis, counter.Number(block, analysis));
    // Flush is tried only once the buffer has reached kFlushBytes. When it fails the loop stops
    // with status still kExitOk, so Run has to ask output_failed() before it looks at the status.
    if (pending_.size() >= kFlushBytes && !Flush()) break;
    progress.Update(stream.consumed());
  }
  progress.Finish();
  writer_->EndInput();
  Flush();
  return status;
}

// A data folder that does not open is part of the answer, not a failure: its reason goes into the
// text and --version still exits with kExitOk.
std::string VersionText(const Options& options) {
  std::string text = std::string("quorl ") + QUORL_VERSION_STRING + "\n";
  std::unique_ptr<quorl::Analyzer> analyzer;
  std::string error;
  if (quorl::Analyzer::Open(options.data_dir, &analyzer, &error) == quorl::Status::kOk) {
    text += "data folder: " + analyzer->data_dir() + "\n";
  } else {
    text += "data folder: none (" + error + ")\n";
  }
  return text;
}

}  // namespace

int Run(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!ParseOptions(args, &options, &error)) {
    Say("quorl: " + error + " (quorl --help lists the options)");
    return kExitUsage;
  }
  if (options.help || options.version) {
    // Help wins when both are asked for.
    std::string text = options.help ? HelpText() : VersionText(options);
    return WriteAllTo(1, &text, &error) ? kExitOk : kExitBadOutput;
  }
  const PassSet passes = PassesRun(options.passes);
  // Only JSON lines can do without words; the other two formats are refused here, before the data
  // is loaded.
  if (!passes.words && options.format != Format::kJsonLines) {
    Say(std::string("quorl: --format ") +
        (options.format == Format::kConllu ? "conllu" : "wordtag") +
        " needs words: --passes must hold OSKEN or a pass after it");
    return kExitUsage;
  }
  std::optional<quorl::Encoding> encoding = options.encoding;
  // The option comes before the environment, and an empty variable counts as unset. With neither,
  // encoding stays empty and is passed on that way to TextStream.
  if (const char* setting = std::getenv("QUORL_ENCODING"); !encoding && setting && *setting) {
    encoding = EncodingNamed(setting);
    if (!encoding) {
      Say(std::string("quorl: QUORL_ENCODING is '") + setting + "'; the encodings are gbk and utf-8");
      return kExitUsage;
    }
  }

  std::unique_ptr<quorl::Analyzer> analyzer;
  if (quorl::Analyzer::Open(options.data_dir, &analyzer, &error) != quorl::Status::kOk) {
    Say("quorl: " + error);
    return kExitBadData;
  }
  // The data is loaded, and a missing piece reported, before any input is
  // read: a first short text through the same passes.
  {
    quorl::Analysis probe;
    // The literal is UTF-8, so its encoding is stated outright, whatever the inputs use.
    const quorl::Status status = analyzer->Analyze("\xE4\xB8\x80\xE3\x80\x82", options.passes,
                                                   &probe, &error, {quorl::Encoding::kUtf8});
    if (status != quorl::Status::kOk) {
      Say("quorl: " + error);
      return StatusForFailure(status);
    }
  }

  if (options.inputs.empty()) options.inputs.push_back("-");
  Session session(options, *analyzer);
  int status = kExitOk;
  for (size_t doc = 0; doc < options.inputs.size(); ++doc) {
    const int input_status = session.RunInput(options.inputs[doc], doc, encoding);
    if (session.output_failed()) return kExitBadOutput;
    // A bad input is remembered while the loop goes on: with the second of three files missing,
    // the first and third are still analysed and the status is 2. A later success does not reset
    // it, but a failed analysis returns its own status at once.
    if (input_status == kExitBadInput) {
      status = kExitBadInput;
    } else if (input_status != kExitOk) {
      return input_status;
    }
  }
  return status;
}

}  // namespace quorl_cli
