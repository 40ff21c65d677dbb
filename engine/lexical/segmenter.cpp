#include "engine/lexical/segmenter.h"

#include <limits>
#include <new>

#include "engine/lexical/block_cutter.h"
#include "engine/lexical/char_class.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/lexicon_cache.h"
#include "engine/lexical/lexicon_model.h"

namespace quorl {

using lexical::Symbol;

namespace {

// Working memory grown past this many characters (or tagger states) is let
// go after use: one giant line must not stay resident for the rest of the
// process.
constexpr size_t kKeptScratchSymbols = size_t{1} << 16;

struct Scratch {
  std::vector<Symbol> symbols;
  std::vector<lexical::PrefixDictionary::Code> codes;
  std::vector<uint32_t> offsets;
  std::vector<lexical::WordPiece> pieces;
  lexical::BlockScratch block;
};

}  // namespace

struct Lexicon::Impl {
  lexical::LexiconModel model;
  std::vector<const char*> tag_names;  // by TagId
};

Lexicon::Lexicon() : impl_(std::make_unique<Impl>()) {}
Lexicon::~Lexicon() = default;

Status Lexicon::Load(const std::string& data_dir, std::unique_ptr<Lexicon>* out,
                     std::string* error) {
  return Load(data_dir, LoadOptions(), out, error);
}

Status Lexicon::Load(const std::string& data_dir, const LoadOptions& options,
                     std::unique_ptr<Lexicon>* out, std::string* error) {
  out->reset();
  std::string ignored;
  if (error == nullptr) error = &ignored;
  try {
    lexical::DataStamps stamps;
    if (Status status = lexical::StampDataFiles(data_dir, &stamps, error); status != Status::kOk) {
      return status;
    }
    std::unique_ptr<Lexicon> lexicon(new Lexicon());
    lexical::LexiconModel& model = lexicon->impl_->model;
    lexical::LexiconCache cache(data_dir, stamps);
    if (!options.use_cache || !cache.Read(&model)) {
      if (Status status = lexical::LexiconModel::Compile(data_dir, &model, error);
          status != Status::kOk) {
        return status;
      }
      // A folder that takes no copy only costs the next process this parse.
      if (options.use_cache) cache.Write(model);
    }
    for (size_t t = 0; t < model.tags.size(); ++t) {
      lexicon->impl_->tag_names.push_back(model.tags.Name(static_cast<lexical::TagId>(t)));
    }
    *out = std::move(lexicon);
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    *error = "out of memory loading the dictionary from " + data_dir;
    return Status::kInternal;
  }
}

std::vector<Token> Lexicon::Segment(std::string_view text, Encoding encoding) const {
  std::vector<Token> tokens;
  if (text.empty() || text.size() >= std::numeric_limits<uint32_t>::max()) return tokens;

  // Working memory lives on with the thread, so that segmenting paragraph
  // after paragraph allocates only for the returned tokens (up to a size).
  thread_local Scratch scratch;
  std::vector<Symbol>& symbols = scratch.symbols;
  std::vector<uint32_t>& offsets = scratch.offsets;
  std::vector<lexical::WordPiece>& pieces = scratch.pieces;
  symbols.clear();
  offsets.clear();
  pieces.clear();

  // Decoded once: a symbol and a byte offset per character.
  for (size_t pos = 0; pos < text.size();) {
    offsets.push_back(static_cast<uint32_t>(pos));
    unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      symbols.push_back(lexical::SymbolOf(byte));
      ++pos;
      continue;
    }
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
    symbols.push_back(lexical::SymbolOf(cp));  // kInvalidChar is a symbol of its own kind
  }
  offsets.push_back(static_cast<uint32_t>(text.size()));

  const lexical::LexiconModel& model = impl_->model;
  const uint32_t n = static_cast<uint32_t>(symbols.size());
  std::vector<lexical::PrefixDictionary::Code>& codes = scratch.codes;
  codes.resize(n);
  for (uint32_t i = 0; i < n; ++i) codes[i] = model.dict.CodeOf(symbols[i]);
  for (uint32_t i = 0; i < n;) {
    Symbol s = symbols[i];
    if (s == lexical::kSpaceSymbol) {
      ++i;
    } else if (lexical::IsWordSymbol(s)) {
      uint32_t j = i + 1;
      while (j < n && lexical::IsWordSymbol(symbols[j])) ++j;
      lexical::CutBlock(model, symbols.data() + i, codes.data() + i, j - i, i, &scratch.block,
                        &pieces);
      i = j;
    } else {
      pieces.push_back({i, i + 1, model.x_tag});
      ++i;
    }
  }
  tokens.reserve(pieces.size());
  for (const lexical::WordPiece& p : pieces) {
    tokens.push_back(
        {offsets[p.begin], offsets[p.end] - offsets[p.begin], impl_->tag_names[p.tag]});
  }
  if (symbols.capacity() > kKeptScratchSymbols ||
      scratch.block.hmm.state.capacity() > kKeptScratchSymbols) {
    scratch = Scratch();
  }
  return tokens;
}

}  // namespace quorl
