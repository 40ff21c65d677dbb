// The C++ interface over the same machinery as the KAVRO one: a document
// built from the text, the passes run on it with the folder's shared data,
// and the result copied out as a value that owns its texts.
#include "quorl/analyzer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/data_dir.h"
#include "engine/core/document.h"
#include "engine/core/encoding.h"
#include "engine/core/messages.h"
#include "engine/core/text_import.h"
#include "engine/passes/pass_plan.h"
#include "engine/resources.h"

namespace quorl {

// Copies a document out into an Analysis, finding each text's offset in the input.
class AnalysisBuilder {
 public:
  // Works in two walks: paragraphs first, then sentences with their words, because sentence
  // offsets start from the paragraph offsets found before. paragraph_offsets must hold an entry
  // for each paragraph, in document order. The result is built in a local value and moved to *out
  // at the end, so *out isn't touched until it is complete.
  static void Build(std::string_view input, const Document& document,
                    const std::vector<size_t>& paragraph_offsets, Analysis* out);

 private:
  // Fills in what the passes found for word w of the document; a result the document doesn't have
  // leaves the matching fields of *word as they were.
  static void AddResults(const Document& document, int w, Word* word);
};

void AnalysisBuilder::Build(std::string_view input, const Document& document,
                            const std::vector<size_t>& paragraph_offsets, Analysis* out) {
  Analysis analysis;
  analysis.text_.assign(input);
  analysis.encoding_ = document.encoding();
  analysis.paragraphs_.reserve(static_cast<size_t>(document.paragraph_count()));
  analysis.sentences_.reserve(static_cast<size_t>(document.sentence_count()));
  analysis.words_.reserve(static_cast<size_t>(document.word_count()));
  // Running total of sentences in the paragraphs so far, which is also the index of the next
  // paragraph's first sentence: counts of 2, 0 and 3 give first sentences 0, 2 and 2.
  size_t sentences = 0;
  for (int p = 0; p < document.paragraph_count(); ++p) {
    Paragraph paragraph;
    paragraph.offset = paragraph_offsets[static_cast<size_t>(p)];
    paragraph.length = document.ParagraphView(p).size();
    paragraph.first_sentence = sentences;
    paragraph.sentence_count = static_cast<size_t>(document.SentenceCountInParagraph(p));
    sentences += paragraph.sentence_count;
    analysis.paragraphs_.push_back(paragraph);
  }
  // Sentences join to their paragraph, and words are pieces of their
  // sentence in order, so every offset is found walking forward.
  size_t sentence_offset = 0;
  // No paragraph has index -1, so the first sentence takes its start from its paragraph below.
  int paragraph = -1;
  for (int s = 0; s < document.sentence_count(); ++s) {
    // Only a change of paragraph resets the offset. Within a paragraph it grows by each sentence's
    // length, and a paragraph without sentences is passed over.
    if (document.SentenceParagraph(s) != paragraph) {
      paragraph = document.SentenceParagraph(s);
      sentence_offset = analysis.paragraphs_[static_cast<size_t>(paragraph)].offset;
    }
    const std::string_view text = document.SentenceView(s);
    Sentence sentence;
    sentence.offset = sentence_offset;
    sentence.length = text.size();
    sentence.first_word = analysis.words_.size();
    sentence.word_count = static_cast<size_t>(document.WordCountInSentence(s));
    sentence_offset += text.size();
    size_t at = 0;
    for (size_t i = 0; i < sentence.word_count; ++i) {
      const int w = document.FirstWord(s) + static_cast<int>(i);
      const std::string_view word_text = document.WordView(w);
      // Searching from the end of the word before skips blanks between words and keeps a repeated
      // word from matching its earlier copy. In a sentence "ab cd" at offset 10, "ab" is found at
      // 0 and moves at to 2, then "cd" is found at 3 and gets offset 13.
      const size_t found = text.find(word_text, at);
      // SetWordTexts can store a word that isn't in the sentence. Such a word gets length 0 at the
      // current place, and the next search starts from that same place.
      if (found != std::string_view::npos) at = found;
      Word word;
      word.offset = sentence.offset + at;
      word.length = found != std::string_view::npos ? word_text.size() : 0;
      at += word.length;
      AddResults(document, w, &word);
      analysis.words_.push_back(std::move(word));
    }
    analysis.sentences_.push_back(sentence);
  }
  *out = std::move(analysis);
}

void AnalysisBuilder::AddResults(const Document& document, int w, Word* word) {
  // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
  const auto text = [](const char* value) { return value == nullptr ? std::string() : value; };
  word->tag = text(document.Pos(w));
  word->entity = text(document.Ne(w));
  if (const std::optional<WordSense> sense = document.Sense(w)) {
    word->sense = text(sense->tag);
    word->explanation = text(sense->explanation);
  }
  // A stored head may be -1 or any position in the sentence, 0 included, so parsed is what says
  // that there is a parse.
  if (const std::optional<WordParse> parse = document.Parse(w)) {
    word->parsed = true;
    word->head = parse->head;
    word->label = text(parse->label);
  }
  // first and last are word positions within the sentence, both inclusive, not indexes into the
  // whole document.
  for (int j = 0; j < document.ArgumentCount(w); ++j) {
    if (const std::optional<WordArgument> argument = document.Argument(w, j)) {
      word->roles.push_back({text(argument->type), argument->first, argument->last});
    }
  }
}

Analyzer::Analyzer(std::string data_dir, std::shared_ptr<const Resources> resources)
    : data_dir_(std::move(data_dir)), resources_(std::move(resources)) {}

Analyzer::~Analyzer() = default;

// Checks the folder before its resources are asked for, so a wrong path gives a message with the
// reason. *out is empty after any failure, and error may be null.
Status Analyzer::Open(const std::string& data_dir, std::unique_ptr<Analyzer>* out,
                      std::string* error) {
  out->reset();
  try {
    const std::string folder = data_dir.empty() ? DataDir() : data_dir;
    struct stat info;
    const char* fault = nullptr;
    if (stat(folder.c_str(), &info) != 0) {
      fault = std::strerror(errno);
    } else if (!S_ISDIR(info.st_mode)) {
      // stat succeeded here, so errno holds no reason and the text is given directly.
      fault = "not a folder";
    } else if (access(folder.c_str(), R_OK | X_OK) != 0) {
      // Listing a folder needs read permission and reaching the files in it needs search
      // permission, so both are asked for.
      fault = std::strerror(errno);
    }
    if (fault != nullptr) {
      if (error != nullptr) {
        *error = "cannot read the data folder " + QuoteForMessage(folder) + ": " + fault;
      }
      return Status::kIoError;
    }
    out->reset(new Analyzer(folder, Resources::Shared(folder)));
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    if (error != nullptr) *error = StatusMessage(Status::kInternal);
    return Status::kInternal;
  }
}

const std::string& Analyzer::data_dir() const { return data_dir_; }

const Resources& Analyzer::resources() const { return *resources_; }

// Builds a new document for each call and leaves the analyzer unchanged. *out is emptied first and
// filled only after every pass has succeeded, so a failure leaves it empty. For the same reason
// text must not point into the old contents of *out.
Status Analyzer::Analyze(std::string_view text, const std::vector<Pass>& passes, Analysis* out,
                         std::string* error, const AnalyzeOptions& options) const {
  std::string ignored;
  // With a place to write to in every case, the code below can set *error without checking it.
  if (error == nullptr) error = &ignored;
  try {
    *out = Analysis();
    std::optional<Encoding> encoding = options.encoding;
    // An encoding given in the options wins, and the setting is read only without one.
    if (!encoding) {
      if (Status status = EncodingSetting(&encoding, error); status != Status::kOk) return status;
    }
    Document document;
    std::vector<size_t> paragraph_offsets;
    if (Status status = BuildFromText(text, encoding, &document, &paragraph_offsets);
        status != Status::kOk) {
      *error = std::string("the text: ") + StatusMessage(status);
      return status;
    }
    // Passes run in the order given, and the first failure ends the call. What earlier passes
    // added is dropped with the local document.
    for (Pass pass : passes) {
      if (Status status = RunPass(pass, document, *resources_); status != Status::kOk) {
        *error = std::string(PassName(pass)) + ": " + StatusMessage(status);
        if (const std::string missing = MissingDataOf(pass, document, *resources_);
            !missing.empty()) {
          *error += " (" + missing + ")";
        }
        return status;
      }
    }
    AnalysisBuilder::Build(text, document, paragraph_offsets, out);
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    *out = Analysis();
    *error = StatusMessage(Status::kInternal);
    return Status::kInternal;
  } catch (...) {
    *out = Analysis();
    *error = StatusMessage(Status::kInternal);
    return Status::kInternal;
  }
}

}  // namespace quorl
