/*
 * Tags the words of sentences with entities, using a lexical network and, for Method::kTrained, a
 * trained layer on top of its first-layer states. Tag cuts the sentences into pieces, sends them
 * through the network in rounds, decodes each piece into character spans and writes these back as
 * one tag per word. The two Load overloads build the recognizer: one borrows a network, the other
 * loads one and hands over its ownership. Working buffers are locals of Tag, while the model,
 * averaged CRF weights and proper nouns are filled at load.
 */
#include "engine/entities/entity_recognizer.h"

#include <new>

#include "engine/entities/entity_input.h"
#include "engine/entities/entity_scorer.h"
#include "engine/network/label_words.h"

namespace quorl {
namespace {

using entities::Piece;
using entities::Span;

// Pieces go through the network in rounds of about this many characters, so
// that its per-character outputs stay small whatever the batch: the states
// and the layer's activations take some kilobytes a character, on every
// thread at once (rounds of 16,384 made the driver's peak 600 MB on 1.4 MB
// of text, 2,048 make it 350 MB), and the network's own groups are of
// 1,024 anyway.
constexpr size_t kRoundChars = 2048;

// The network's own entities in a piece: PER, LOC, ORG (when all) and TIME.
std::vector<Span> NetworkSpans(const LexicalNetwork& network, const uint8_t* labels, size_t n,
                               bool all) {
  std::vector<Span> spans;
  for (const LabelWord& word : DecodeLabelEntities(labels, n, network.labels())) {
    // Any tag but the three tested below stays TIME.
    size_t type = entities::kTimeType;
    if (word.tag == "PER") type = 0;
    else if (word.tag == "LOC") type = 1;
    else if (word.tag == "ORG") type = 2;
    // Without all only TIME is kept, because the trained layer supplies the other types.
    if (type == entities::kTimeType || all) spans.push_back({word.begin, word.end, type});
  }
  return spans;
}

}  // namespace

EntityRecognizer::~EntityRecognizer() = default;

Status EntityRecognizer::Load(const std::string& data_dir, const std::string& model_path,
                              std::unique_ptr<const EntityRecognizer>* recognizer,
                              std::string* error) {
  recognizer->reset();
  std::unique_ptr<const LexicalNetwork> network;
  Status status = LexicalNetwork::Load(data_dir + "/" + kLexicalNetworkFolder, &network, error);
  if (status != Status::kOk) return status;
  std::unique_ptr<const EntityRecognizer> loaded;
  status = Load(network.get(), model_path, data_dir + "/cedict_ts.u8", &loaded, error);
  if (status != Status::kOk) return status;
  // The recognizer already holds the network's bare pointer; moving the unique_ptr does not move
  // the network, so that pointer stays good. A failure before this point frees the network and
  // leaves *recognizer null.
  const_cast<EntityRecognizer*>(loaded.get())->owned_network_ = std::move(network);
  *recognizer = std::move(loaded);
  return Status::kOk;
}

// The network is borrowed and must outlive the recognizer. *recognizer is set only after every
// step has succeeded.
Status EntityRecognizer::Load(const LexicalNetwork* network, const std::string& model_path,
                              const std::string& cedict_path,
                              std::unique_ptr<const EntityRecognizer>* recognizer,
                              std::string* error) {
  recognizer->reset();
  if (network == nullptr) return Status::kBadArgument;
  std::unique_ptr<EntityRecognizer> r(new EntityRecognizer());
  r->network_ = network;
  const Status status = entities::LoadEntityModel(model_path, &r->members_, error);
  if (status != Status::kOk) return status;
  r->crf_ = entities::AveragedCrf(r->members_);
  if (r->model().templates > entities::kFeatureTemplates) {
    *error = model_path + ": " + std::to_string(r->model().templates) +
             " feature templates, this build knows " + std::to_string(entities::kFeatureTemplates);
    return Status::kPassUnavailable;
  }
  // A model with 12 templates uses numbers 0 to 11, so the dictionary file is not loaded and
  // proper_nouns_ stays null.
  if (r->model().templates > entities::kFirstProperNounTemplate) {
    r->proper_nouns_ = std::make_unique<entities::ProperNouns>();
    const Status read = r->proper_nouns_->Load(cedict_path, error);
    if (read != Status::kOk) return read;
  }
  *recognizer = std::move(r);
  return Status::kOk;
}

// Every sentence is cut before the network first runs, so a bad word list is refused without
// network work. After a failure *tags may hold partial results.
Status EntityRecognizer::Tag(const std::vector<EntitySentence>& sentences,
                             std::vector<std::vector<const char*>>* tags, Method method) const {
  if (tags == nullptr) return Status::kBadArgument;
  try {
    tags->assign(sentences.size(), {});
    struct Job {
      size_t sentence;
      Piece piece;
    };
    std::vector<Job> jobs;
    for (size_t s = 0; s < sentences.size(); ++s) {
      if (sentences[s].words == nullptr) return Status::kBadArgument;
      std::vector<Piece> pieces;
      const Status status = entities::CutIntoPieces(sentences[s], kPieceChars, &pieces);
      if (status != Status::kOk) return status;
      (*tags)[s].assign(sentences[s].words->size(), "O");
      for (Piece& p : pieces) jobs.push_back({s, std::move(p)});
    }
    NetworkRequest request;
    request.first_states = method == Method::kTrained;
    NetworkOutput output;
    std::vector<uint32_t> features;
    std::vector<float> scores, member_scores;
    std::vector<uint8_t> char_tags;
    for (size_t first = 0; first < jobs.size();) {
      size_t last = first, chars = 0;
      std::vector<std::u32string_view> batch;
      // A round takes its first piece whatever its size, which keeps the loop moving. Pieces of
      // 900, 900 and 500 characters give a round of 1,800, since 2,300 would pass 2,048.
      while (last < jobs.size() && (last == first || chars + jobs[last].piece.chars.size() <= kRoundChars)) {
        chars += jobs[last].piece.chars.size();
        // The batch holds views of the pieces' characters, so jobs must not grow or be reordered
        // while the rounds run.
        batch.push_back(jobs[last].piece.chars);
        ++last;
      }
      const Status status = network_->Run(batch, request, &output);
      if (status != Status::kOk) return status;
      // The trained layer's scores for the whole round at once.
      if (method == Method::kTrained) {
        features.clear();
        // Pieces are appended in the order of the batch, so the feature rows line up with the
        // network's offsets.
        for (size_t j = first; j < last; ++j) {
          entities::ExtractFeatures(
              entities::FeaturesInput(jobs[j].piece, output.labels.data() + output.offsets[j - first],
                                      network_->labels(), proper_nouns_.get()),
              model().buckets, model().templates, &features);
        }
        // The members' scores averaged; one member's as they are.
        const float share = 1.0f / static_cast<float>(members_.size());
        for (size_t k = 0; k < members_.size(); ++k) {
          entities::ScoreEntityTagsBatch(members_[k], network::FastKernels(), output.first_states.data(),
                                         output.offsets, features.data(), k == 0 ? &scores : &member_scores);
          if (members_.size() == 1) break;
          // The first member fills scores and each later one is added from member_scores; with
          // three members each counts a third.
          if (k == 0) {
            for (float& v : scores) v *= share;
          } else {
            for (size_t i = 0; i < scores.size(); ++i) scores[i] += share * member_scores[i];
          }
        }
      }
      for (size_t j = first; j < last; ++j) {
        const Piece& piece = jobs[j].piece;
        const size_t n = piece.chars.size();
        // Offsets count characters within the round. Labels have one entry per character and
        // scores have kTagStride, hence the multiplication when the scores are reached.
        const size_t row = output.offsets[j - first];
        const uint8_t* labels = output.labels.data() + row;
        std::vector<Span> spans;
        if (method == Method::kTrained) {
          const std::vector<entities::TagMask> masks = entities::EdgeMasks(piece);
          char_tags.resize(n);
          entities::DecodeEntityTags(crf_, scores.data() + row * entities::kTagStride, n, masks.data(),
                                     char_tags.data());
          spans = entities::SpansOfTags(char_tags.data(), n);
          // TIME from the network where it overlaps none of the trained spans.
          const size_t trained = spans.size();
          for (const Span& time : NetworkSpans(*network_, labels, n, false)) {
            bool overlaps = false;
            for (size_t k = 0; k < trained; ++k) {
              // Ranges are half-open, so [2, 4) and [4, 6) do not overlap.
              overlaps = overlaps || (time.begin < spans[k].end && spans[k].begin < time.end);
            }
            if (!overlaps) spans.push_back(time);
          }
        } else {
          spans = NetworkSpans(*network_, labels, n, true);
        }
        const std::vector<const char*> piece_tags =
            entities::WordTags(spans, piece.word_begin, piece.word_end);
        std::vector<const char*>& out = (*tags)[jobs[j].sentence];
        // A word cut between pieces keeps the tag from the piece it began in; later pieces skip
        // their share of it.
        for (size_t w = piece.continues_word ? 1 : 0; w < piece_tags.size(); ++w) {
          out[piece.first_word + w] = piece_tags[w];
        }
      }
      first = last;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory in the work above becomes a status instead of an exception for the
    // caller.
    return Status::kInternal;
  }
  return Status::kOk;
}

}  // namespace quorl
