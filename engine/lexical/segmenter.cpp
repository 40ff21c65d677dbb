#include "engine/lexical/segmenter.h"

#include <limits>
#include <new>

#include "engine/lexical/block_cutter.h"
#include "engine/lexical/char_class.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/lexicon_cache.h"
#include "engine/lexical/lexicon_model.h"
#include "engine/lexical/scratch_array.h"
#include "engine/lexical/symbol_decoder.h"

namespace quorl {

using lexical::Symbol;

namespace {

using lexical::PrefixDictionary;

// Working memory grown past this many characters (or tagger states) is let
// go after use: one giant line must not stay resident for the rest of the
// process.
constexpr size_t kKeptScratchSymbols = size_t{1} << 16;

struct Scratch {
  lexical::ScratchArray<Symbol> symbols;
  lexical::ScratchArray<PrefixDictionary::Code> codes;
  lexical::ScratchArray<uint32_t> offsets;
  std::vector<lexical::WordPiece> pieces;
  lexical::BlockScratch block;
};

// Cuts the word block at text[pos] (an ASCII word character) when it is a
// block of ASCII word characters alone, none starting a dictionary word of
// more than one character: the route then takes every character on its own,
// and the run of them is cut by rule (as block_cutter.cpp does), here
// straight from the bytes. False, with nothing done, for any other block.
bool CutLatinBlock(const lexical::LexiconModel& model, const char* const* tag_names,
                   const lexical::SymbolDecoder& decoder, std::string_view text, size_t pos,
                   size_t* end, std::vector<Token>* tokens) {
  const PrefixDictionary& dict = model.dict;
  const auto symbol = [&](size_t i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    return b < 0x80 ? lexical::kAsciiSymbols[b] : lexical::kOtherSymbol;
  };
  size_t stop = pos;
  for (; stop < text.size(); ++stop) {
    const Symbol s = symbol(stop);
    if (!lexical::IsWordSymbol(s)) break;
    if (dict.StartsNonHanWord(s)) return false;
  }
  if (stop < text.size() && static_cast<unsigned char>(text[stop]) >= 0x80 &&
      lexical::IsWordSymbol(decoder.At(text, stop).symbol)) {
    return false;  // the block goes on with a Han character
  }
  if (stop - pos == 1) {
    const lexical::TagId tag = dict.Tag(dict.Start(symbol(pos)));
    tokens->push_back({static_cast<uint32_t>(pos), 1,
                       tag_names[tag == lexical::kNoTag ? model.x_tag : tag]});
    *end = stop;
    return true;
  }
  using lexical::AsciiKind;
  const auto kind = [&](size_t i) { return lexical::AsciiKindOf(symbol(i)); };
  for (size_t i = pos; i < stop;) {
    size_t j = i + 1;
    lexical::TagId tag;
    switch (kind(i)) {
      case AsciiKind::kDigit:
      case AsciiKind::kDot:
        while (j < stop && (kind(j) == AsciiKind::kDigit || kind(j) == AsciiKind::kDot)) ++j;
        tag = model.m_tag;
        break;
      case AsciiKind::kLetter:
        while (j < stop && (kind(j) == AsciiKind::kLetter || kind(j) == AsciiKind::kDigit)) ++j;
        tag = model.eng_tag;
        break;
      default:
        while (j < stop && kind(j) == AsciiKind::kMark) ++j;
        tag = model.x_tag;
        break;
    }
    tokens->push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i), tag_names[tag]});
    i = j;
  }
  *end = stop;
  return true;
}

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
    uint64_t key;
    if (Status status = lexical::KeyDataFiles(data_dir, &key, error); status != Status::kOk) {
      return status;
    }
    std::unique_ptr<Lexicon> lexicon(new Lexicon());
    lexical::LexiconModel& model = lexicon->impl_->model;
    lexical::LexiconCache cache(data_dir, key);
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
  // About a word per four bytes in either encoding; more only grows once.
  tokens.reserve(text.size() / 4 + 8);

  // Working memory lives on with the thread, so that segmenting paragraph
  // after paragraph allocates only for the returned tokens (up to a size).
  thread_local Scratch scratch;
  const lexical::LexiconModel& model = impl_->model;
  const PrefixDictionary& dict = model.dict;
  const char* const* tag_names = impl_->tag_names.data();
  const char* const x_name = tag_names[model.x_tag];
  const lexical::SymbolDecoder decoder(encoding);
  const auto token = [&](size_t begin, size_t length, const char* tag) {
    tokens.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(length), tag});
  };

  for (size_t pos = 0; pos < text.size();) {
    const lexical::SymbolAt at = decoder.At(text, pos);
    if (at.symbol == lexical::kSpaceSymbol) {
      pos += at.length;
      continue;
    }
    if (!lexical::IsWordSymbol(at.symbol)) {
      token(pos, at.length, x_name);
      pos += at.length;
      continue;
    }
    if (at.length == 1 && CutLatinBlock(model, tag_names, decoder, text, pos, &pos, &tokens)) {
      continue;
    }

    // A word block: each character decoded once, with its code and offset.
    // A block has at most as many characters as the text has bytes left.
    const size_t room = text.size() - pos + 1;
    Symbol* symbols = scratch.symbols.Get(room);
    PrefixDictionary::Code* codes = scratch.codes.Get(room);
    uint32_t* offsets = scratch.offsets.Get(room);
    uint32_t n = 0;
    lexical::SymbolAt next = at;
    size_t end = pos;
    do {
      symbols[n] = next.symbol;
      codes[n] = dict.CodeOf(next.symbol);
      offsets[n] = static_cast<uint32_t>(end);
      ++n;
      end += next.length;
      if (end == text.size()) break;
      next = decoder.At(text, end);
    } while (lexical::IsWordSymbol(next.symbol));
    offsets[n] = static_cast<uint32_t>(end);

    std::vector<lexical::WordPiece>& pieces = scratch.pieces;
    pieces.clear();
    lexical::CutBlock(model, symbols, codes, n, 0, &scratch.block, &pieces);
    for (const lexical::WordPiece& p : pieces) {
      token(offsets[p.begin], offsets[p.end] - offsets[p.begin], tag_names[p.tag]);
    }
    pos = end;
  }
  if (scratch.symbols.capacity() > kKeptScratchSymbols ||
      scratch.block.hmm.state.capacity() > kKeptScratchSymbols ||
      scratch.block.route.capacity() > kKeptScratchSymbols) {
    scratch = Scratch();
  }
  return tokens;
}

}  // namespace quorl
