// Arbitrary compiled copies of the lexicon through the copy's reader; whatever
// model it accepts then segments a few texts, in bounds and with tags of its
// own. A copy whose header or checksum is off never reaches the model's
// parser, so most inputs are framed with a current header and checksum:
//
//   byte 0 % 3 == 0: damage to a good model (the fixture data's, compiled at
//                    start): the rest is patches, each a 3-byte offset (into
//                    the model, wrapping), a length byte and that many bytes;
//                    a patch whose length byte is 0 cuts the model there.
//   byte 0 % 3 == 1: the rest is the model's bytes.
//   byte 0 % 3 == 2: the rest is the whole copy, header included, unfixed.
//
// The seeds are a few bytes each: the good model is built here, not stored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/lexical/binary_io.h"
#include "engine/lexical/block_cutter.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/lexicon_cache.h"
#include "engine/lexical/lexicon_model.h"
#include "engine/lexical/symbol_decoder.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Setup {
  uint64_t key = 0;
  std::string good;  // the fixture model's saved bytes
  Setup() {
    std::string error;
    quorl::lexical::LexiconModel model;
    FUZZ_CHECK(quorl::lexical::KeyDataFiles(QUORL_FUZZ_DATA_DIR, &key, &error) == quorl::Status::kOk,
               "the fixture data keys");
    FUZZ_CHECK(quorl::lexical::LexiconModel::Compile(QUORL_FUZZ_DATA_DIR, &model, &error) ==
                   quorl::Status::kOk,
               "the fixture data compiles");
    quorl::lexical::BinaryWriter out;
    model.Save(&out);
    good = out.bytes();
  }
};

std::string Patched(const std::string& good, std::string_view patches) {
  std::string bytes = good;
  while (patches.size() >= 4 && !bytes.empty()) {
    const auto at = static_cast<size_t>(static_cast<uint8_t>(patches[0]) |
                                        static_cast<uint8_t>(patches[1]) << 8 |
                                        static_cast<uint8_t>(patches[2]) << 16) %
                    bytes.size();
    const size_t length = static_cast<uint8_t>(patches[3]);
    patches.remove_prefix(4);
    if (length == 0) {
      bytes.resize(at);
      continue;
    }
    const std::string_view value = patches.substr(0, length);
    patches.remove_prefix(value.size());
    bytes.replace(at, std::min(value.size(), bytes.size() - at), value.substr(0, bytes.size() - at));
  }
  return bytes;
}

// Segments text through the model the way Lexicon::Segment cuts its word
// blocks, checking every word.
void SegmentThrough(const quorl::lexical::LexiconModel& model, std::string_view text,
                    quorl::Encoding encoding) {
  using namespace quorl::lexical;
  const SymbolDecoder decoder(encoding);
  std::vector<Symbol> symbols;
  std::vector<PrefixDictionary::Code> codes;
  BlockScratch scratch;
  std::vector<WordPiece> pieces;
  const auto flush = [&] {
    if (symbols.empty()) return;
    pieces.clear();
    CutBlock(model, symbols.data(), codes.data(), static_cast<uint32_t>(symbols.size()), 0,
             &scratch, &pieces);
    uint32_t at = 0;
    for (const WordPiece& p : pieces) {
      FUZZ_CHECK(p.begin == at && p.end > p.begin && p.end <= symbols.size(), "pieces tile the block");
      FUZZ_CHECK(p.tag < model.tags.size(), "a tag of the model");
      at = p.end;
    }
    FUZZ_CHECK(at == symbols.size(), "pieces cover the block");
    symbols.clear();
    codes.clear();
  };
  for (size_t pos = 0; pos < text.size();) {
    const SymbolAt c = decoder.At(text, pos);
    pos += c.length;
    if (!IsWordSymbol(c.symbol)) {
      flush();
      continue;
    }
    symbols.push_back(c.symbol);
    codes.push_back(model.dict.CodeOf(c.symbol));
  }
  flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  static const quorl::lexical::LexiconCache cache(QUORL_FUZZ_DATA_DIR, setup.key);
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string bytes;
  switch (data[0] % 3) {
    case 0:
      bytes = cache.Frame(Patched(setup.good, rest));
      break;
    case 1:
      bytes = cache.Frame(rest);
      break;
    default:
      bytes.assign(rest);
      break;
  }
  quorl::lexical::LexiconModel model;
  if (!cache.Deserialize(bytes, &model)) return 0;
  static const char* const kTexts[] = {
      "我们来到清华大学，张三丰说马上好，abc3.14 c++和C#",
      "乇乇小乇明龙凤三乂丂丄穿T恤的小明跑得快 AT&T的3D打印 __init__ x_y+z",
  };
  for (const char* text : kTexts) {
    SegmentThrough(model, text, quorl::Encoding::kUtf8);
    SegmentThrough(model, quorl::FromUtf8(text, quorl::Encoding::kGbk), quorl::Encoding::kGbk);
  }
  // Han characters from all over the range, through the dictionary and the
  // tagger.
  static const std::string every_han = [] {
    std::string text;
    for (char32_t cp = quorl::lexical::kHanFirst; cp <= quorl::lexical::kHanLast; cp += 97) {
      quorl::AppendUtf8(cp, &text);
    }
    return text;
  }();
  SegmentThrough(model, every_han, quorl::Encoding::kUtf8);
  return 0;
}
