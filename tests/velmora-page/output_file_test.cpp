// SPDX-License-Identifier: GPL-3.0-or-later
// --output: the page appears whole under its name or not at all; an older page survives every
// failure, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "command_run.h"
#include "fixtures.h"
#include "scratch_folder.h"

namespace velmora {
namespace {

unsigned ModeOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

std::vector<std::string> PageArguments(const std::string& table, const std::string& output) {
  const std::string file = table == "ManyRows" ? "many_rows.mdb" : "catalog.mdb";
  return {"--connection", FixtureConnection(file), "--table", table, "--style", "table", "--output", output};
}

TEST(PageCommandOutput, NewFileHoldsThePageWithTheUsualPermissions) {
  ScratchFolder scratch;
  const std::string page = scratch.File("page.html");
  RunSettings settings;
  settings.umask = 027;
  // Large enough to go out in several pieces.
  const CommandRun run = RunPageCommand(PageArguments("ManyRows", page), settings);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");  // no progress where standard error is no terminal

  std::vector<std::string> toStdout = PageArguments("ManyRows", "");
  toStdout.resize(toStdout.size() - 2);
  EXPECT_EQ(ReadFile(page), RunPageCommand(toStdout).out);
  EXPECT_EQ(ModeOf(page), 0640u);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"page.html"});
}

TEST(PageCommandOutput, ReplacedFileKeepsItsPermissions) {
  ScratchFolder scratch;
  const std::string page = scratch.File("page.html");
  WriteFile(page, "old page");
  ::chmod(page.c_str(), 0604);
  const CommandRun run = RunPageCommand(PageArguments("Customers", page));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(page).starts_with("<HEAD>\r\n"));
  EXPECT_EQ(ModeOf(page), 0604u);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"page.html"});
}

TEST(PageCommandOutput, FailuresLeaveTheOlderPageAndNoTemporaryFile) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::optional<long> fileSizeLimit;
    std::string err;  // %s: the page's path
  };
  const Case cases[] = {
      {"field the table lacks: fails before writing", {"--field", "Nope"}, std::nullopt, "ds: Field 'Nope' not found.\n"},
      // The file size limit stops the writing part-way, as a full disk would.
      {"write fails part-way", {}, 300, "无法写入文件 '%s': File too large.\n"},
  };
  for (const Case& each : cases) {
    ScratchFolder scratch;
    const std::string page = scratch.File("page.html");
    WriteFile(page, "old page");
    std::vector<std::string> arguments = PageArguments("ManyRows", page);
    arguments.insert(arguments.end(), each.extra.begin(), each.extra.end());
    RunSettings settings;
    settings.fileSizeLimit = each.fileSizeLimit;
    const CommandRun run = RunPageCommand(arguments, settings);
    EXPECT_EQ(run.status, 1) << each.what;
    std::string expected = each.err;
    if (const std::size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, page);
    EXPECT_EQ(run.err, expected) << each.what;
    EXPECT_EQ(ReadFile(page), "old page") << each.what;
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"page.html"}) << each.what;
  }
}

TEST(PageCommandOutput, FolderThatIsNotThere) {
  ScratchFolder scratch;
  const std::string page = scratch.File("missing/page.html");
  const CommandRun run = RunPageCommand(PageArguments("Customers", page));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "无法写入文件 '" + page + "': No such file or directory.\n");
  EXPECT_TRUE(scratch.Names().empty());
}

}  // namespace
}  // namespace velmora
