// The network end to end: CRF ties and data errors on a synthetic model, and
// on the real one the fast kernels against the plain ones, batches against
// single sentences, chunked long sentences against whole ones, and threads.
#include "engine/network/lexical_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/network/kernels.h"
#include "engine/network/tensor_file.h"

namespace quorl {
namespace {

namespace fs = std::filesystem;

// Runs LexicalNetwork from loading to output on two kinds of model. SyntheticModel writes a folder
// whose weights are zero apart from chosen emission biases and CRF scores, so the tie and
// load-error tests know the right answer in advance. RealNetworkTest loads the installed model
// once and shares it, with the fixture sentences, among its tests. These run the same sentences
// under other kernels, group sizes, batches and threads and compare the outputs, within a
// tolerance across kernel sets and exactly elsewhere.
constexpr size_t kLabels = LexicalNetwork::kLabels;

// A model folder with the real shapes, every weight zero unless given.
struct SyntheticModel {
  // Written as fc_4.b_0. Since fc_4.w_0 is zero, these are the emission scores at every position,
  // whatever the character.
  std::vector<float> emission_bias = std::vector<float>(kLabels, 0.0f);
  // Row 0 holds the start scores and row 1 the end scores, so label 7's start score is at 7 and
  // its end score at kLabels + 7. That leaves kLabels rows for the scores between labels.
  std::vector<float> crf = std::vector<float>((kLabels + 2) * kLabels, 0.0f);

  void Write(const fs::path& dir) const {
    // Clearing the folder first gives an intact model each time; otherwise a file damaged or added
    // by an earlier row would carry over into the next one.
    fs::remove_all(dir);
    fs::create_directories(dir / "model_baseline");
    // Null values mean all zeros, with the count taken from the shape. Given values must match the
    // shape in number, as crf does with 59 * 57 floats.
    auto tensor = [&](const std::string& name, std::vector<int64_t> shape,
                      const std::vector<float>* values) {
      size_t count = 1;
      for (int64_t d : shape) count *= static_cast<size_t>(d);
      std::ofstream out(dir / "model_baseline" / name, std::ios::binary);
      out << EncodeTensor(shape, values != nullptr ? *values : std::vector<float>(count, 0.0f));
    };
    tensor("word_emb", {20941, 128}, nullptr);
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      // The first two projections read the 128-wide embedding; the later two read 256 values,
      // twice the GRU weights' first dimension of 128.
      tensor("fc_" + n + ".w_0", {i < 2 ? 128 : 256, 384}, nullptr);
      tensor("fc_" + n + ".b_0", {384}, nullptr);
      tensor("gru_" + n + ".w_0", {128, 384}, nullptr);
      tensor("gru_" + n + ".b_0", {1, 384}, nullptr);
    }
    tensor("fc_4.w_0", {256, 57}, nullptr);
    tensor("fc_4.b_0", {57}, &emission_bias);
    tensor("crfw", {59, 57}, &crf);
    // The OOV entry takes id 20940, the last of word_emb's 20941 rows. The temporary stream closes
    // at the end of the statement, so the file is complete before any load.
    std::ofstream(dir / "word.dic") << "0\ta\n1\tb\n20940\tOOV\n";
    std::ofstream tags(dir / "tag.dic");
    // Ids go in pairs: 0 is t0-B, 1 is t0-I, up to 55, which is t27-I. The last id, 56, is left
    // for O.
    for (size_t i = 0; i + 1 < kLabels; ++i) {
      tags << i << "\tt" << i / 2 << (i % 2 == 0 ? "-B\n" : "-I\n");
    }
    tags << kLabels - 1 << "\tO\n";
  }
};

// Each label is followed by a space, the last one too, which is why the expected strings end in a
// space.
std::string LabelText(const NetworkOutput& output) {
  std::string text;
  for (uint8_t label : output.labels) text += std::to_string(label) + ' ';
  return text;
}

// When paths score the same, Viterbi keeps the lowest label, at every step
// and at the end.
TEST(NetworkTest, TiesGoToTheLowestLabel) {
  struct Row {
    const char* name;
    std::vector<std::pair<size_t, float>> bias;
    std::vector<std::pair<size_t, float>> crf;
    const char* labels;
  } rows[] = {
      {"everything zero", {}, {}, "0 0 0 0 "},
      {"two best emissions", {{5, 1.0f}, {3, 1.0f}}, {}, "3 3 3 3 "},
      // Two starts tie, and after them every label ties (back to the lower
      // start), and at the end every label ties.
      {"two best starts", {}, {{9, 2.0f}, {7, 2.0f}}, "7 0 0 0 "},
      {"two best ends", {}, {{kLabels + 9, 2.0f}, {kLabels + 7, 2.0f}}, "0 0 0 7 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SyntheticModel model;
    // The biases and scores not listed in the row keep their zeros, so the listed entries alone
    // decide the best path.
    for (auto [i, v] : row.bias) model.emission_bias[i] = v;
    for (auto [i, v] : row.crf) model.crf[i] = v;
    model.Write("tie_model");
    std::unique_ptr<const LexicalNetwork> network;
    std::string error;
    ASSERT_EQ(LexicalNetwork::Load("tie_model", &network, &error), Status::kOk) << error;
    // Each kernel set has to break ties the same way; otherwise the labels would depend on which
    // one runs.
    for (const network::KernelSet* kernels :
         {&network::ReferenceKernels(), &network::BaselineKernels(), &network::FastKernels()}) {
      SCOPED_TRACE(kernels->name);
      NetworkOutput output;
      // Four characters give four labels. 'z' has no line in word.dic and takes the OOV row, which
      // is zero like the others.
      ASSERT_EQ(network->RunWith(*kernels, {U"abzb"}, NetworkRequest(), &output), Status::kOk);
      EXPECT_EQ(LabelText(output), row.labels);
    }
  }
}

// A missing or damaged file fails the load with a message naming it.
TEST(NetworkTest, LoadNamesTheBadFile) {
  struct Row {
    const char* name;
    const char* file;
    bool remove;
    // Replaces the file's whole content; used only when remove is false.
    std::string content;
    const char* error;
  } rows[] = {
      {"no embedding", "model_baseline/word_emb", true, "",
       "cannot read bad_model/model_baseline/word_emb"},
      {"damaged projection", "model_baseline/fc_2.w_0", false, std::string(4, '\0'),
       "bad_model/model_baseline/fc_2.w_0: truncated header"},
      {"no CRF", "model_baseline/crfw", true, "", "cannot read bad_model/model_baseline/crfw"},
      {"no vocabulary", "word.dic", true, "", "cannot read bad_model/word.dic"},
      {"bad vocabulary", "word.dic", false, "x\ta\n", "bad_model/word.dic: line 1: bad id"},
      {"bad labels", "tag.dic", false, "0\tO\n", "bad_model/tag.dic: 1 labels, expected 57"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder per row leaves the row's own damage as the single fault, so the message can
    // be compared in full.
    SyntheticModel().Write("bad_model");
    const fs::path file = fs::path("bad_model") / row.file;
    if (row.remove) {
      fs::remove(file);
    } else {
      // The stream truncates the existing file, and as a temporary it is flushed and closed before
      // Load reads it.
      std::ofstream(file, std::ios::binary) << row.content;
    }
    std::unique_ptr<const LexicalNetwork> network;
    std::string error;
    EXPECT_EQ(LexicalNetwork::Load("bad_model", &network, &error), Status::kPassUnavailable);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(network, nullptr);
  }
}

// The static members are filled once, before the suite's first test. The tests only read them, so
// no test depends on the order in which they run.
class RealNetworkTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    const std::string dir = std::string(QUORL_INSTALLED_DATA_DIR) + "/" + kLexicalNetworkFolder;
    ASSERT_EQ(LexicalNetwork::Load(dir, &network_, &error), Status::kOk) << error;
    std::ifstream in(std::string(QUORL_FIXTURE_DIR) + "/network/sentences.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::u32string text;
      // DecodeChar returns the number of bytes it consumed, which moves pos on. The text holds one
      // element per code point, and a sentence's size is therefore its number of output rows.
      for (size_t pos = 0; pos < line.size();) {
        char32_t cp;
        pos += DecodeChar(line, pos, Encoding::kUtf8, &cp);
        text.push_back(cp);
      }
      sentences_.push_back(text);
    }
    // The tests take up to 120 sentences through Views without checking, so a short fixture file
    // has to fail here.
    ASSERT_GE(sentences_.size(), 300u);
  }
  static void TearDownTestSuite() { network_.reset(); }

  // The views point into sentences_, which must not change while they are in use. A count beyond
  // its size would run past the end.
  static std::vector<std::u32string_view> Views(size_t count) {
    return std::vector<std::u32string_view>(sentences_.begin(), sentences_.begin() + count);
  }

  // Labels are not set here because a request has them on by default; FillsWhatIsRequested has to
  // turn them off.
  static NetworkRequest All() {
    NetworkRequest request;
    request.emissions = request.states = request.first_states = true;
    return request;
  }

  static std::unique_ptr<const LexicalNetwork> network_;
  static std::vector<std::u32string> sentences_;
};

std::unique_ptr<const LexicalNetwork> RealNetworkTest::network_;
std::vector<std::u32string> RealNetworkTest::sentences_;

// Lists of different sizes give infinity, so any EXPECT_LT on the result fails instead of
// comparing only a common part. The subtraction is done in double to add no float rounding of its
// own.
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(double{a[i]} - b[i]));
  return worst;
}

// The fast kernels (both builds) give the plain ones' labels, and scores and
// states equal to rounding.
TEST_F(RealNetworkTest, FastKernelsAgreeWithPlainOnes) {
  const std::vector<std::u32string_view> batch = Views(120);
  NetworkOutput plain;
  ASSERT_EQ(network_->RunWith(network::ReferenceKernels(), batch, All(), &plain), Status::kOk);
  for (const network::KernelSet* kernels : {&network::BaselineKernels(), &network::FastKernels()}) {
    SCOPED_TRACE(kernels->name);
    NetworkOutput fast;
    ASSERT_EQ(network_->RunWith(*kernels, batch, All(), &fast), Status::kOk);
    // Labels are discrete and must match exactly; the scores and states below are held to absolute
    // bounds.
    EXPECT_EQ(LabelText(fast), LabelText(plain));
    EXPECT_LT(MaxDifference(fast.emissions, plain.emissions), 2e-3);
    EXPECT_LT(MaxDifference(fast.states, plain.states), 1e-4);
    EXPECT_LT(MaxDifference(fast.first_states, plain.first_states), 1e-4);
  }
}

// A sentence's results do not depend on the batch it comes in, nor on being
// walked in chunks: each row's arithmetic is the same, bit for bit.
TEST_F(RealNetworkTest, BatchingAndChunkingChangeNothing) {
  std::u32string long_text;
  for (size_t i = 0; i < 40; ++i) long_text += sentences_[i];
  std::vector<std::u32string_view> batch = Views(sentences_.size());
  // An empty sentence in the middle has no rows, so its two offsets are equal and the sentences
  // after it must not shift.
  batch.insert(batch.begin() + 7, U"");
  // The batch holds a view of long_text, so the string must not be modified from here on.
  batch.push_back(long_text);
  NetworkOutput whole;
  // A group size of the long sentence's full length keeps it in one piece; this is the reference
  // for the runs below, which cut it up.
  ASSERT_EQ(network_->RunWith(network::FastKernels(), batch, All(), &whole, long_text.size()),
            Status::kOk);
  struct Row {
    const char* name;
    size_t group_chars;
  } rows[] = {{"default groups", LexicalNetwork::kGroupChars}, {"groups of 64", 64}, {"groups of 1", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NetworkOutput output;
    ASSERT_EQ(network_->RunWith(network::FastKernels(), batch, All(), &output, row.group_chars),
              Status::kOk);
    EXPECT_EQ(output.offsets, whole.offsets);
    EXPECT_EQ(LabelText(output), LabelText(whole));
    // Plain equality on floats is meant: the same kernels do the same arithmetic for each row
    // however the rows are grouped.
    EXPECT_EQ(output.emissions, whole.emissions);
    EXPECT_EQ(output.states, whole.states);
    EXPECT_EQ(output.first_states, whole.first_states);
  }
  // One at a time, as a caller with single sentences would.
  for (size_t s = 0; s < batch.size(); s += 37) {
    NetworkOutput one;
    ASSERT_EQ(network_->Run({batch[s]}, NetworkRequest(), &one), Status::kOk);
    // Sentence s owns the labels from offsets[s] up to, but not including, offsets[s + 1].
    const std::vector<uint8_t> expected(whole.labels.begin() + whole.offsets[s],
                                        whole.labels.begin() + whole.offsets[s + 1]);
    EXPECT_EQ(one.labels, expected) << "sentence " << s;
  }
}

// Only what is asked for is filled in.
TEST_F(RealNetworkTest, FillsWhatIsRequested) {
  NetworkRequest request;
  request.labels = false;
  request.emissions = true;
  NetworkOutput output;
  ASSERT_EQ(network_->Run(Views(3), request, &output), Status::kOk);
  // The offsets have one entry more than there are sentences, so the last is the total number of
  // rows.
  const size_t rows = output.offsets.back();
  EXPECT_EQ(rows, sentences_[0].size() + sentences_[1].size() + sentences_[2].size());
  EXPECT_TRUE(output.labels.empty());
  EXPECT_EQ(output.emissions.size(), rows * kLabels);
  EXPECT_TRUE(output.states.empty());
  // A null output is refused with a status of its own, not dereferenced.
  EXPECT_EQ(network_->Run(Views(3), request, nullptr), Status::kBadArgument);
}

// Many threads running the one network at once get the results of one.
TEST_F(RealNetworkTest, ThreadsShareTheNetwork) {
  const std::vector<std::u32string_view> batch = Views(60);
  NetworkOutput expected;
  ASSERT_EQ(network_->Run(batch, All(), &expected), Status::kOk);
  // Sized before any thread starts, since each thread writes through a reference to its own
  // element and a reallocation would leave that reference dangling.
  std::vector<NetworkOutput> outputs(4);
  std::vector<std::thread> threads;
  for (NetworkOutput& output : outputs) {
    // The capture refers to the vector's element, not to the loop variable, so it stays valid
    // after the iteration ends.
    threads.emplace_back([&] { network_->Run(batch, All(), &output); });
  }
  // All threads must be joined before the outputs are read.
  for (std::thread& t : threads) t.join();
  for (const NetworkOutput& output : outputs) {
    EXPECT_EQ(output.labels, expected.labels);
    EXPECT_EQ(output.states, expected.states);
  }
}

}  // namespace
}  // namespace quorl
