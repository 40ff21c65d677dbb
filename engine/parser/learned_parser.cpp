/*
 * Turns tagged words into a dependency tree by one of two routes. Prepare builds the features,
 * adds the network's labels and the tagger's tags, and decides the route: the arc scorer followed
 * by projective decoding, or the transition parser. FinishGraph is the shared end of the graph
 * route, whether the scores came from Parse for one sentence or from ParseMany for a group. The
 * working buffers are members that later calls overwrite, so pointers into them last until the
 * next parse.
 */
#include "engine/parser/learned_parser.h"

#include <cmath>

#include "engine/parser/pos_tagger.h"

static_assert(quorl::kNetworkStateWidth == quorl::LexicalNetwork::kStateWidth,
              "the scorer reads the network's states as they are");

namespace quorl {

// A log-softmax over each row that leaves out the word itself. For n = 2 and a row 0 of (-inf, 1,
// 1), top is 1, sum is 2 and log_sum about 1.693, so both possible heads end at about -0.693.
void NormaliseArcScores(size_t n, float* scores) {
  for (size_t d = 0; d < n; ++d) {
    float* row = scores + d * (n + 1);
    float top = -INFINITY;
    for (size_t h = 0; h <= n; ++h) top = row[h] > top ? row[h] : top;
    double sum = 0;
    // Subtracting top keeps the exponentials at or below 1, so large scores cannot overflow.
    for (size_t h = 0; h <= n; ++h) sum += h == d ? 0.0 : std::exp(double{row[h]} - top);
    const float log_sum = top + static_cast<float>(std::log(sum));
    for (size_t h = 0; h <= n; ++h) row[h] = h == d ? -INFINITY : row[h] - log_sum;
  }
}

// A network the model does not use is dropped here, so a null network_ covers both cases in the
// rest of the class.
LearnedParser::LearnedParser(const ParserModel& model, const LexicalNetwork* network)
    : model_(model), network_(model.uses_network() ? network : nullptr), transitions_(model) {
  if (network_ != nullptr) network_labels_ = NetworkLabels(network_->labels());
  for (int t = 0; t < model.tag_count(); ++t) tag_hashes_.push_back(OwnTagHash(model.tag(t)));
  if (model.scorer() != nullptr) bonus_ = model.scorer()->shape.transition_bonus;
}

NetworkRequest LearnedParser::network_request() const {
  NetworkRequest request;
  // Asks for just the layers the scorer's shape reads; without a scorer the request keeps its
  // defaults.
  if (const ArcScorer* scorer = model_.scorer()) {
    request.states = (scorer->shape.layers & kLastLayer) != 0;
    request.first_states = (scorer->shape.layers & kFirstLayer) != 0;
  }
  return request;
}

void LearnedParser::Parse(const std::vector<TaggedWord>& sentence, std::vector<Dependency>* parse) {
  if (network_ == nullptr || sentence.empty()) {
    Parse(sentence, NetworkRows(), parse);
    return;
  }
  BuildParserInput(sentence, &input_);
  NetworkRows rows;
  // When the sentence is too long or the run fails, rows stays empty and Prepare sends the
  // sentence to the transition parser.
  if (input_.chars.size() <= kNetworkMaxChars) {
    const std::vector<std::u32string_view> sequences = {input_.chars};
    if (network_->Run(sequences, network_request(), &network_output_) == Status::kOk) {
      rows.labels = network_output_.labels.data();
      rows.states = network_output_.states.empty() ? nullptr : network_output_.states.data();
      rows.first_states =
          network_output_.first_states.empty() ? nullptr : network_output_.first_states.data();
      rows.count = network_output_.labels.size();
    }
  }
  Parse(sentence, rows, parse);
}

// The order matters: the network's attributes go into the input before the tagger reads it, and
// the tagger's own tags after.
bool LearnedParser::Prepare(const std::vector<TaggedWord>& sentence, const NetworkRows& given,
                            ParserInput* input, std::vector<uint8_t>* tags, NetworkRows* rows) {
  BuildParserInput(sentence, input);
  *rows = NetworkRows();
  // Rows whose count differs from the characters would be read out of step or past their end, so
  // they are treated as absent.
  if (network_ != nullptr && given.labels != nullptr && given.count == input->chars.size()) {
    *rows = given;
    SetNetworkAttributes(rows->labels, rows->count, network_labels_, input);
  }
  tags->clear();
  if (model_.tag_count() > 0) {
    TagWords(model_.tagger(), model_.tag_count(), *input, tags);
    SetOwnTags(*tags, tag_hashes_, input);
  }
  const ArcScorer* scorer = model_.scorer();
  // A layer the shape does not read may be null without ruling out the graph parser.
  const bool has_states =
      scorer != nullptr && rows->labels != nullptr &&
      (!(scorer->shape.layers & kLastLayer) || rows->states != nullptr) &&
      (!(scorer->shape.layers & kFirstLayer) || rows->first_states != nullptr);
  return has_states && static_cast<int>(input->tokens.size()) <= kGraphMaxWords;
}

void LearnedParser::Parse(const std::vector<TaggedWord>& sentence, const NetworkRows& given,
                          std::vector<Dependency>* parse) {
  parse->clear();
  tags_.clear();
  used_graph_ = false;
  if (sentence.empty()) return;
  NetworkRows rows;
  // Prepare has filled input_ and tags_ even when it returns false, so the transition parser still
  // gets the network labels and tags that were available.
  if (!Prepare(sentence, given, &input_, &tags_, &rows)) {
    transitions_.Parse(input_, parse);
    return;
  }
  const ArcScorer& scorer = *model_.scorer();
  ScorerInput(scorer, input_, rows.states, rows.first_states, &activations_);
  ScoreArcs(scorer, network::FastKernels(), ScorerDropout(), &activations_);
  FinishGraph(input_, &activations_, parse);
  used_graph_ = true;
}

void LearnedParser::ParseMany(const std::vector<const std::vector<TaggedWord>*>& sentences,
                              const std::vector<NetworkRows>& rows,
                              std::vector<std::vector<Dependency>>* parses) {
  const size_t count = sentences.size();
  parses->resize(count);
  // These buffers grow but do not shrink, so a smaller batch later reuses their memory.
  if (many_inputs_.size() < count) {
    many_inputs_.resize(count);
    many_tags_.resize(count);
  }
  // The graph parser's sentences and the network rows each reads.
  std::vector<size_t> graph;
  std::vector<NetworkRows> graph_rows;
  for (size_t i = 0; i < count; ++i) {
    std::vector<Dependency>& parse = (*parses)[i];
    parse.clear();
    if (sentences[i]->empty()) continue;
    NetworkRows mine;
    // Sentences past the end of rows are parsed as if the network gave nothing.
    const NetworkRows given = i < rows.size() ? rows[i] : NetworkRows();
    if (!Prepare(*sentences[i], given, &many_inputs_[i], &many_tags_[i], &mine)) {
      transitions_.Parse(many_inputs_[i], &parse);
      continue;
    }
    graph.push_back(i);
    graph_rows.push_back(mine);
  }
  // Scored in groups of about kTogetherWords words: enough rows for the
  // products to run at full speed, few enough that the group's activations
  // stay a few megabytes.
  const ArcScorer& scorer = *model_.scorer();
  std::vector<ArcActivations*> group;
  for (size_t first = 0; first < graph.size();) {
    size_t end = first, words = 0;
    // The word count is tested before a sentence is added, so a group may run over. Lengths 30,
    // 30, 30, 10 give a first group of 90 words and a second of 10.
    while (end < graph.size() && (end == first || words < kTogetherWords)) {
      words += many_inputs_[graph[end]].tokens.size();
      ++end;
    }
    // Must happen before the loop below takes pointers into many_activations_, since growing it
    // would invalidate them.
    if (many_activations_.size() < end - first) many_activations_.resize(end - first);
    group.clear();
    for (size_t k = first; k < end; ++k) {
      ArcActivations* act = &many_activations_[k - first];
      ScorerInput(scorer, many_inputs_[graph[k]], graph_rows[k].states, graph_rows[k].first_states,
                  act);
      group.push_back(act);
    }
    ScoreArcsTogether(scorer, network::FastKernels(), group, &batch_scratch_);
    for (size_t k = first; k < end; ++k) {
      // graph[k] leads back to the caller's index, as sentences that went to the transition parser
      // leave gaps.
      FinishGraph(many_inputs_[graph[k]], group[k - first], &(*parses)[graph[k]]);
    }
    first = end;
  }
}

void LearnedParser::FinishGraph(const ParserInput& input, ArcActivations* act,
                                std::vector<Dependency>* parse) {
  const ArcScorer& scorer = *model_.scorer();
  const int n = static_cast<int>(input.tokens.size());
  // Comes before the bonus, which is meant for log-probabilities; raw scores have no common scale
  // from word to word.
  NormaliseArcScores(static_cast<size_t>(n), act->scores.data());
  if (bonus_ > 0.0f) {
    // The transition parser's tree as a second opinion: its arcs win ties
    // and near ties with the scorer's.
    transitions_.Parse(input, &guide_);
    for (int d = 0; d < n; ++d) {
      // The root is -1 in a tree but column n in the scores: for n = 5, word 2 on the root is cell
      // 2 * 6 + 5 = 17.
      const int h = guide_[d].head < 0 ? n : guide_[d].head;
      act->scores[static_cast<size_t>(d) * (n + 1) + h] += bonus_;
    }
  }
  DecodeProjective(act->scores.data(), n, &tables_, &heads_);
  const int root_label = model_.root_label();
  const int label_count = model_.label_count();
  label_features_.resize(3 * size_t{scorer.shape.rel});
  label_scores_.resize(scorer.shape.LabelStride());
  parse->resize(n);
  for (int d = 0; d < n; ++d) {
    const int h = heads_[d];
    int label = root_label;
    if (h >= 0) {
      LabelFeatures(scorer, *act, d, h, label_features_.data());
      ScoreLabels(scorer, label_features_.data(), label_scores_.data());
      label = -1;
      // The root label is skipped because this word has a head in the sentence. Equal scores keep
      // the lower label index.
      for (int l = 0; l < label_count; ++l) {
        if (l != root_label && (label < 0 || label_scores_[l] > label_scores_[label])) label = l;
      }
      if (label < 0) label = root_label;  // a model of the root label alone
    }
    (*parse)[d] = Dependency{h, model_.label_value(label)};
  }
}

}  // namespace quorl
