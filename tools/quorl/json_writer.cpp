/*
 * Turns the analysis of each block into JSON lines appended to the string the caller supplied.
 * BeginInput sets the input's number and restarts the sentence count; Write then walks paragraphs,
 * sentences and words by index into the analysis's flat lists and sends each text and result
 * through AppendString, which converts and escapes it. The sentence count is kept in the object,
 * so it runs on from block to block.
 */
#include "tools/quorl/json_writer.h"

#include "tools/quorl/char_codec.h"

namespace quorl_cli {

void JsonWriter::BeginInput(size_t doc) {
  doc_ = doc;
  sentence_ = 0;
}

void JsonWriter::AppendString(std::string_view text, quorl::Encoding encoding) {
  static constexpr char kHex[] = "0123456789abcdef";
  // The scratch string is cleared, not replaced, so that its capacity serves the next text too.
  utf8_.clear();
  AppendUtf8(text, encoding, &utf8_);
  std::string& out = *out_;
  out += '"';
  for (char c : utf8_) {
    // Unsigned, because where char is signed the bytes of a Chinese character are negative and
    // would count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void JsonWriter::Write(const Block& block, const quorl::Analysis& analysis,
                       const std::vector<NumberedParagraph>& paragraphs) {
  const quorl::Encoding encoding = analysis.encoding();
  const char* encoding_name = EncodingName(encoding);
  std::string& out = *out_;
  for (size_t p = 0; p < analysis.paragraphs().size(); ++p) {
    const quorl::Paragraph& paragraph = analysis.paragraphs()[p];
    for (size_t s = 0; s < paragraph.sentence_count; ++s) {
      const quorl::Sentence& sentence = analysis.sentences()[paragraph.first_sentence + s];
      // Offsets in the analysis count from the block's start, so block.offset is added: a word at
      // 5 in a block at 1000 is written as 1005.
      out += "{\"doc\":" + std::to_string(doc_) + ",\"paragraph\":" +
             std::to_string(paragraphs[p].number) + ",\"sentence\":" + std::to_string(sentence_++) +
             ",\"offset\":" + std::to_string(block.offset + sentence.offset) +
             ",\"length\":" + std::to_string(sentence.length) + ",\"encoding\":\"" + encoding_name +
             "\",\"text\":";
      AppendString(analysis.TextOf(sentence), encoding);
      out += ",\"words\":[";
      for (size_t w = 0; w < sentence.word_count; ++w) {
        const quorl::Word& word = analysis.words()[sentence.first_word + w];
        if (w > 0) out += ',';
        out += "{\"offset\":" + std::to_string(block.offset + word.offset) +
               ",\"length\":" + std::to_string(word.length) + ",\"text\":";
        AppendString(analysis.TextOf(word), encoding);
        if (passes_.words) {
          out += ",\"tag\":";
          AppendString(word.tag, encoding);
        }
        if (passes_.entities) {
          out += ",\"entity\":";
          AppendString(word.entity, encoding);
        }
        if (passes_.senses) {
          out += ",\"sense\":";
          AppendString(word.sense, encoding);
          out += ",\"gloss\":";
          AppendString(word.explanation, encoding);
        }
        // A word without a parse gets neither key, even when the parser ran.
        if (passes_.parse && word.parsed) {
          out += ",\"head\":" + std::to_string(word.head) + ",\"label\":";
          AppendString(word.label, encoding);
        }
        if (passes_.roles) {
          out += ",\"roles\":[";
          for (size_t r = 0; r < word.roles.size(); ++r) {
            const quorl::Role& role = word.roles[r];
            if (r > 0) out += ',';
            out += "{\"type\":";
            AppendString(role.type, encoding);
            out += ",\"first\":" + std::to_string(role.first) +
                   ",\"last\":" + std::to_string(role.last) + "}";
          }
          out += ']';
        }
        out += '}';
      }
      out += "]}\n";
    }
  }
}

}  // namespace quorl_cli
