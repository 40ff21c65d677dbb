// main2's save when the output cannot be written: a file size limit, a
// folder that refuses new files, a path that is a folder or runs through a
// file. Each gives a non-zero status, leaves an old output byte for byte as
// it was and no temporary file beside it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"

namespace {

using quorl::testing::ReadFile;
using quorl::testing::WriteFile;

constexpr char kZhong[] = "\xD6\xD0";  // 中
constexpr char kStop[] = "\xA1\xA3";   // 。

// The names in a folder, sorted, without . and ..
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a child process, its standard error going to child_stderr.txt;
// the child's exit status, or -1 when it did not exit normally.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int err = open("child_stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (err >= 0) dup2(err, 2);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class Main2SaveFaultTest : public quorl::testing::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // Enough text that the saved document is far past the size limit below.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::string(kZhong) + kStop + kZhong + "\n";
    WriteFile("test.txt", text);
    WriteFile("modules.conf", "SplitSentence\n");
    // An old output, made the same way, for the failed saves to keep.
    ASSERT_EQ(main2("test.txt", "old.xml", "modules.conf"), 0);
    old_ = ReadFile("old.xml");
    ASSERT_GT(old_.size(), 100000u);
  }

  // The output folder holds just what it held before, the old file unchanged.
  void ExpectUntouched(const std::string& folder, const std::string& file,
                       const std::vector<std::string>& before) {
    EXPECT_EQ(Listing(folder), before) << "a temporary file was left behind";
    EXPECT_EQ(ReadFile(folder + "/" + file), old_);
  }

  std::string old_;
};

TEST_F(Main2SaveFaultTest, FileSizeLimit) {
  WriteFile("out.xml", old_);
  const std::vector<std::string> before = Listing(".");
  const int status = InChild([] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    return main2("test.txt", "out.xml", "modules.conf") == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 1) << "main2 did not report the failed save";
  EXPECT_EQ(ReadFile("child_stderr.txt"), "main2: out.xml: cannot write the document\n");
  std::vector<std::string> expected = before;
  expected.push_back("child_stderr.txt");
  std::sort(expected.begin(), expected.end());
  ExpectUntouched(".", "out.xml", expected);
}

TEST_F(Main2SaveFaultTest, OutputIsAFolder) {
  ASSERT_EQ(mkdir("out.xml", 0755), 0);
  WriteFile("out.xml/old.xml", old_);
  const std::vector<std::string> here = Listing(".");
  EXPECT_NE(main2("test.txt", "out.xml", "modules.conf"), 0);
  EXPECT_NE(main2("test.txt", "out.xml/", "modules.conf"), 0);
  struct stat info;
  ASSERT_EQ(stat("out.xml", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(Listing("."), here);
  ExpectUntouched("out.xml", "old.xml", {"old.xml"});
}

// As root every folder takes new files, whatever its mode; so the save runs
// in a child that has given up root (as nobody), on a folder of mode 0555.
TEST_F(Main2SaveFaultTest, FolderThatRefusesNewFiles) {
  ASSERT_EQ(mkdir("locked", 0755), 0);
  WriteFile("locked/out.xml", old_);
  ASSERT_EQ(chmod("locked/out.xml", 0644), 0);
  ASSERT_EQ(chmod("locked", 0555), 0);
  // The child must read the inputs and enter the folder as another user.
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(chmod("test.txt", 0644), 0);
  ASSERT_EQ(chmod("modules.conf", 0644), 0);
  const int status = InChild([] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
    // Still able to create files here means the check proves nothing.
    if (access("locked", W_OK) == 0) return 98;
    return main2("test.txt", "locked/out.xml", "modules.conf") == 0 ? 0 : 1;
  });
  ASSERT_NE(status, 98) << "the folder still takes new files";
  ASSERT_NE(status, 99) << "cannot give up root";
  EXPECT_EQ(status, 1) << "main2 did not report the failed save";
  ExpectUntouched("locked", "out.xml", {"out.xml"});
  chmod("locked", 0755);
}

// A path whose folder part is a regular file.
TEST_F(Main2SaveFaultTest, PathThroughAFile) {
  WriteFile("plain", old_);
  const std::vector<std::string> here = Listing(".");
  EXPECT_NE(main2("test.txt", "plain/out.xml", "modules.conf"), 0);
  EXPECT_EQ(Listing("."), here);
  EXPECT_EQ(ReadFile("plain"), old_);
}

}  // namespace
