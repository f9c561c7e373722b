// The log: prefixed lines on stderr and in the file, bare kept lines, the keep
// limit, appending across runs, and which log the free functions reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

// Writes lines through engine::Log and checks the three places they can go: stderr while echo is
// on, a file once one is set, and a bounded list in memory. The fixture gives each of its tests a
// fresh folder for the file. The last two tests do without it: one overfills the list, the other
// follows engine::log() as an engine comes and goes.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_folder("escape-log"); }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw when the folder cannot be removed.
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(LogTest, LinesArePrefixedOnStderrAndInFileButKeptBare) {
  engine::Log log;
  ASSERT_TRUE(log.set_file(dir_ + "/escape.log"));
  ::testing::internal::CaptureStderr();
  log.info("当前没有网络！");
  log.error("Missing Text component");
  const std::string err = ::testing::internal::GetCapturedStderr();

  // One text serves for both stderr and the file, so the two must match byte for byte, prefix and
  // newline included.
  const std::string expected = "info: 当前没有网络！\nerror: Missing Text component\n";
  EXPECT_EQ(err, expected);
  // Flushed per line: the file has it before the log is closed.
  EXPECT_EQ(engine::read_file(dir_ + "/escape.log").value_or(""), expected);

  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, engine::Log::Level::kInfo);
  EXPECT_EQ(log.lines()[0].text, "当前没有网络！");
  EXPECT_EQ(log.lines()[1].level, engine::Log::Level::kError);
  EXPECT_EQ(log.lines()[1].text, "Missing Text component");
}

TEST_F(LogTest, EchoOffKeepsStderrQuietButStillWritesFile) {
  engine::Log log;
  log.set_echo(false);
  ASSERT_TRUE(log.set_file(dir_ + "/escape.log"));
  ::testing::internal::CaptureStderr();
  log.error("x");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(engine::read_file(dir_ + "/escape.log").value_or(""), "error: x\n");
}

TEST_F(LogTest, FileIsAppendedAcrossRuns) {
  {
    // The inner scope closes the first log before the second opens the same file, as two runs in
    // turn would.
    engine::Log log;
    log.set_echo(false);
    ASSERT_TRUE(log.set_file(dir_ + "/escape.log"));
    log.info("first run");
  }
  engine::Log log;
  log.set_echo(false);
  ASSERT_TRUE(log.set_file(dir_ + "/escape.log"));
  log.info("second run");
  log.set_file("");  // closed: later lines stay out of the file
  log.info("not in the file");
  EXPECT_EQ(engine::read_file(dir_ + "/escape.log").value_or(""),
            "info: first run\ninfo: second run\n");
  EXPECT_EQ(log.lines().size(), 2u);  // only this run's lines are kept
}

TEST_F(LogTest, UnopenableFileIsReportedAndLinesAreStillKept) {
  engine::Log log;
  log.set_echo(false);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(log.set_file(dir_ + "/no/such/folder/escape.log"));
  // The failure is reported on stderr even though echo is off.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("error: "), std::string::npos);
  log.info("still kept");
  // Just one line: the report of the failed open is not among the kept ones.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.file(), "");
}

TEST(LogKeep, KeepsOnlyTheLastLines) {
  engine::Log log;
  log.set_echo(false);
  const int total = static_cast<int>(engine::Log::kKeep) + 5;
  for (int i = 0; i < total; ++i) log.info("line " + std::to_string(i));
  ASSERT_EQ(log.lines().size(), engine::Log::kKeep);
  EXPECT_EQ(log.lines().front().text, "line 5");
  EXPECT_EQ(log.lines().back().text, "line " + std::to_string(total - 1));
}

TEST(LogRouting, FreeFunctionsReachTheRunningEnginesLog) {
  engine::log().set_echo(false);
  // Other tests in the same process may have left lines in this log, and the count at the end has
  // to be exact.
  engine::log().clear_lines();
  {
    TestEngine t;
    t.engine->log().set_echo(false);
    EXPECT_EQ(&engine::log(), &t.engine->log());
    engine::log_error("door jammed");
    ASSERT_FALSE(t.engine->log().lines().empty());
    EXPECT_EQ(t.engine->log().lines().back().text, "door jammed");
    // The engine keeps its log in its data folder.
    const auto file = engine::read_file(t.data_dir + "/escape.log");
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("error: door jammed\n"), std::string::npos);
  }
  // No engine: a process-wide log takes the lines.
  engine::log_info("after the engine");
  // A single line also shows that "door jammed" went to the engine's log alone.
  ASSERT_EQ(engine::log().lines().size(), 1u);
  EXPECT_EQ(engine::log().lines().back().text, "after the engine");
  // The process-wide log outlives this test, so its echo is put back for the tests that follow.
  engine::log().set_echo(true);
}

}  // namespace
