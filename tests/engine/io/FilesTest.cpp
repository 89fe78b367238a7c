#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

TEST(FilesTest, CreateFoldersMakesParentsAndAcceptsAnExistingFolder) {
  test::TempDir dir;
  const auto deep = dir / "a/b/c";
  EXPECT_TRUE(Files::createFolders(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(Files::createFolders(deep));
}

TEST(FilesTest, CreateFoldersFailsWhereAFileIsInTheWay) {
  test::TempDir dir;
  touch(dir / "file");
  for (const auto& target : {dir / "file", dir / "file/sub"}) {
    std::string why;
    EXPECT_FALSE(Files::createFolders(target, &why)) << target;
    EXPECT_FALSE(why.empty()) << target;
  }
}

TEST(FilesTest, CountFilesCountsEveryFileButNotFoldersOrTheirContents) {
  test::TempDir dir;
  EXPECT_EQ(Files::countFiles(dir.path()), 0);
  for (const char* name : {"1080x1920_a.png", ".hidden", "notes.txt", "no-extension"}) touch(dir / name);
  std::filesystem::create_directories(dir / "sub");
  touch(dir / "sub/inner.png");
  EXPECT_EQ(Files::countFiles(dir.path()), 4);
}

TEST(FilesTest, CountFilesIsEmptyForAFolderThatCannotBeRead) {
  test::TempDir dir;
  touch(dir / "file");
  EXPECT_EQ(Files::countFiles(dir / "missing"), std::nullopt);
  EXPECT_EQ(Files::countFiles(dir / "file"), std::nullopt);
}

TEST(FilesTest, ReadGivesEveryByteOfARegularFileAndNothingForOthers) {
  test::TempDir dir;
  std::string binary("a\0b\r\n", 5);
  binary += std::string(200000, '\xff');  // past any one buffer
  binary += "end";
  for (const std::string& bytes : {std::string(), binary}) {
    std::ofstream(dir / "file", std::ios::binary) << bytes;
    EXPECT_EQ(Files::read(dir / "file"), bytes) << bytes.size();
  }
  std::filesystem::create_directories(dir / "folder");
  EXPECT_EQ(Files::read(dir / "folder"), std::nullopt);
  EXPECT_EQ(Files::read(dir / "missing"), std::nullopt);
}

}  // namespace
}  // namespace cf
