/*
 * Appends each sentence that has words to *out_ as one CoNLL-U block. Write walks the paragraphs
 * alongside their numbering, and WriteSentence first gathers forms, spacing and heads, then prints
 * the comments and a line per word. BeginInput and Write only raise doc_pending_ and par_pending_;
 * the markers are printed with the next sentence that has words, so an input without any leaves no
 * # newdoc of its own. BeginInput must therefore come before an input's first Write.
 */
#include "tools/quorl/conllu_writer.h"

#include <algorithm>
#include <cctype>

#include "tools/quorl/char_codec.h"
#include "tools/quorl/dependency_tree.h"
#include "tools/quorl/upos_table.h"

namespace quorl_cli {
namespace {

// A MISC value keeps to letters, digits and a few marks, so that it never
// holds the field's own separators | and =, nor a blank.
std::string MiscValue(std::string_view text) {
  // Works byte for byte: "a=b|c" becomes "a_b_c", and bytes from 0x80 up pass unchanged, so
  // multi-byte UTF-8 characters stay whole. The cast is needed for that comparison where char is
  // signed.
  std::string value;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || std::isalnum(byte) || c == '.' || c == '-' || c == '_' ||
                       c == ':' || c == '+' || c == '\'';
    value.push_back(plain ? c : '_');
  }
  return value;
}

// UD relations are lower-case letters, with a subtype after a colon.
std::string Relation(std::string_view label) {
  // Other characters are dropped, not converted: "nsubj:pass" stays, "Obj2" gives "bj", and "NMOD"
  // leaves nothing and so gives "dep". A leading colon is skipped, while a trailing one turns the
  // whole label into "dep".
  std::string relation;
  for (char c : label) {
    if ((c >= 'a' && c <= 'z') || (c == ':' && !relation.empty())) relation.push_back(c);
  }
  return relation.empty() || relation.back() == ':' ? "dep" : relation;
}

}  // namespace

void ConlluWriter::BeginInput(size_t) {
  doc_pending_ = true;
}

void ConlluWriter::Write(const Block& block, const quorl::Analysis& analysis,
                         const std::vector<NumberedParagraph>& paragraphs) {
  for (size_t p = 0; p < analysis.paragraphs().size(); ++p) {
    const quorl::Paragraph& paragraph = analysis.paragraphs()[p];
    // paragraphs must have an entry for each paragraph of the analysis, in the same order. One
    // that continues from an earlier block does not start here and gets no second # newpar.
    if (paragraphs[p].starts_here) par_pending_ = true;
    for (size_t s = 0; s < paragraph.sentence_count; ++s) {
      WriteSentence(block, analysis, paragraph, analysis.sentences()[paragraph.first_sentence + s]);
    }
  }
}

void ConlluWriter::WriteSentence(const Block& block, const quorl::Analysis& analysis,
                                 const quorl::Paragraph& paragraph,
                                 const quorl::Sentence& sentence) {
  // Returning before the flags and the counter are touched keeps the markers for the next sentence
  // and leaves no gap in the ids.
  if (sentence.word_count == 0) return;  // CoNLL-U has no empty sentence
  const quorl::Encoding encoding = analysis.encoding();
  const auto& words = analysis.words();
  const size_t first = sentence.first_word;
  const size_t count = sentence.word_count;
  const size_t paragraph_end = paragraph.offset + paragraph.length;

  std::vector<std::string> forms(count);
  std::vector<bool> glued(count);  // SpaceAfter=No
  for (size_t i = 0; i < count; ++i) {
    const quorl::Word& word = words[first + i];
    AppendUtf8(analysis.TextOf(word), encoding, &forms[i]);
    if (forms[i].empty()) forms[i] = "_";
    const size_t end = word.offset + word.length;
    // The next word is sought in the whole analysis, not just this sentence, so a sentence's last
    // word is glued when the next sentence follows directly in the same paragraph. A word at
    // offset 0 of length 6 is glued to one at 6, not to one at 7.
    const bool next_in_paragraph =
        first + i + 1 < words.size() && words[first + i + 1].offset < paragraph_end;
    if (next_in_paragraph) {
      glued[i] = words[first + i + 1].offset == end;
    } else {
      // The line's end is a blank, unless the line goes on in the next block.
      glued[i] = block.line_goes_on && paragraph_end == analysis.text().size() && end == paragraph_end;
    }
  }

  std::vector<int> heads;
  std::vector<int> moved;
  // All or nothing: a single unparsed word leaves HEAD and DEPREL as _ for the whole sentence,
  // since a tree needs a head for every word.
  const bool parsed =
      passes_.parse && std::all_of(words.begin() + static_cast<long>(first),
                                   words.begin() + static_cast<long>(first + count),
                                   [](const quorl::Word& w) { return w.parsed; });
  if (parsed) {
    std::vector<int> given(count);
    for (size_t i = 0; i < count; ++i) given[i] = words[first + i].head;
    heads = MakeTree(given, &moved);
  }

  std::string& out = *out_;
  if (doc_pending_) out += "# newdoc\n";
  if (par_pending_) out += "# newpar\n";
  doc_pending_ = par_pending_ = false;
  // Incremented before use, so ids start at 1 and run on across inputs.
  out += "# sent_id = " + std::to_string(++sentence_id_) + "\n# text = ";
  for (size_t i = 0; i < count; ++i) {
    out += forms[i];
    // However wide the gap in the input, two separate words get one blank here, and none follows
    // the last.
    if (i + 1 < count && !glued[i]) out += ' ';
  }
  out += '\n';

  for (size_t i = 0; i < count; ++i) {
    const quorl::Word& word = words[first + i];
    out += std::to_string(i + 1);
    out += '\t';
    out += forms[i];
    out += "\t_\t";
    out += UposOf(word.tag);
    out += '\t';
    out += word.tag.empty() ? "_" : MiscValue(word.tag);
    out += "\t_\t";
    if (parsed) {
      const int head = heads[i];
      const bool is_moved = std::find(moved.begin(), moved.end(), static_cast<int>(i)) != moved.end();
      // A moved word gets "dep" because its label described the head it no longer has.
      std::string relation = head < 0 ? "root" : is_moved ? "dep" : Relation(word.label);
      // "root" is kept for the word with HEAD 0, so a word that has a real head may not carry it.
      if (head >= 0 && relation == "root") relation = "dep";
      // Heads count from 0 with -1 for the root, so adding 1 gives both the root's 0 and the ID
      // column's numbering.
      out += std::to_string(head + 1);
      out += '\t';
      out += relation;
    } else {
      out += "_\t_";
    }
    out += "\t_\t";
    std::string misc;
    const auto add = [&misc](const std::string& item) {
      if (!misc.empty()) misc += '|';
      misc += item;
    };
    if (!word.entity.empty() && word.entity != "O") add("Entity=" + MiscValue(word.entity));
    if (!word.sense.empty()) add("Sense=" + MiscValue(word.sense));
    if (!word.roles.empty()) {
      std::string roles = "Roles=";
      for (size_t r = 0; r < word.roles.size(); ++r) {
        const quorl::Role& role = word.roles[r];
        if (r > 0) roles += ',';
        // Word positions shift to the ID column's count from 1: type A0 over words 0 to 2 reads
        // A0:1-3. MiscValue replaces commas, so one inside a type cannot pass for the separator
        // between roles.
        roles += MiscValue(role.type) + ':' + std::to_string(role.first + 1) + '-' +
                 std::to_string(role.last + 1);
      }
      add(roles);
    }
    if (glued[i]) add("SpaceAfter=No");
    out += misc.empty() ? "_" : misc;
    out += '\n';
  }
  // The empty line ends the sentence's block, including the last one.
  out += '\n';
}

}  // namespace quorl_cli
