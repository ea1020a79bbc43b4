/*
 * Exercises the file helpers on a real folder inside the user folder. The fixture creates that
 * folder before each test and empties and removes it afterwards, so a directory listing shows
 * exactly what a test left behind. Atomic writes are checked from both sides: the target holds
 * either the old or the new content in full, and no temporary file stays. Failures are forced with
 * file_faults or with paths that cannot be written.
 */
#include "engine/core/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace vt {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = user_path("files_test");
        make_dirs(dir);
    }
    void TearDown() override {
        // The entries go first, because a folder that still holds something cannot be removed.
        for (const auto& n : list_dir(dir)) remove_file(path_join(dir, n));
        remove_file(dir);
    }
    std::string dir;
};

TEST_F(FilesTest, AtomicWriteReplacesWholeFile) {
    std::string p = path_join(dir, "save.json");
    ASSERT_TRUE(write_file_atomic(p, "first"));
    ASSERT_TRUE(write_file_atomic(p, "second version"));
    EXPECT_EQ(read_file(p).value_or(""), "second version");
    EXPECT_EQ(list_dir(dir), (std::vector<std::string>{"save.json"}));  // no temporary left behind
}

TEST_F(FilesTest, FailedWriteMidwayLeavesOldFileWhole) {
    std::string p = path_join(dir, "save.json");
    ASSERT_TRUE(write_file_atomic(p, "{\"gems\": 100}"));
    // Armed right before the write it should hit. The earlier save has to be complete by then,
    // since its content is what must survive.
    file_faults::fail_writes_after(5);
    EXPECT_FALSE(write_file_atomic(p, std::string(100000, 'x')));
    EXPECT_EQ(read_file(p).value_or(""), "{\"gems\": 100}");
    EXPECT_EQ(list_dir(dir), (std::vector<std::string>{"save.json"}));
    // The fault was one-shot: the next write goes through.
    EXPECT_TRUE(write_file_atomic(p, "ok"));
    EXPECT_EQ(read_file(p).value_or(""), "ok");
}

TEST_F(FilesTest, AFailedWriteLogsWhyItFailed) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& dir)> target;  // sets the trouble up
        const char* reason;
    };
    const Case cases[] = {
        {"a missing folder", [](const std::string& d) { return path_join(d, "missing/save.json"); },
         "No such file or directory"},
        {"a folder where the file goes",
         [](const std::string& d) {
             make_dirs(path_join(d, "taken"));
             return path_join(d, "taken");
         },
         "Is a directory"},
        {"a write cut short",
         [](const std::string& d) {
             file_faults::fail_writes_after(0);
             return path_join(d, "save.json");
         },
         "cut short"},
    };
    // Static so that the sink, a lambda without captures, can reach it.
    static std::vector<std::string> lines;
    set_log_sink([](const char*, const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before target runs, so a line logged while setting up the trouble would also
        // break the count of one.
        lines.clear();
        // target may create a folder or arm the write fault as well as build the path, so it has
        // to run before the write, once per case.
        std::string path = c.target(dir);
        EXPECT_FALSE(write_file_atomic(path, "x"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    // Puts the sink back, so later tests do not log into this list.
    set_log_sink(nullptr);
}

TEST_F(FilesTest, AtomicWriteSetsTheGivenModeEvenOverAStaleTemporary) {
    std::string p = path_join(dir, "secret.json");
    // Occupies the name the next write uses for its temporary. A mode passed when opening a file
    // counts only if the file is created, so a reused temporary would otherwise keep 0644 and
    // expose the token.
    ASSERT_TRUE(write_file_atomic(p + ".tmp", "left by a crash"));  // 0644
    ASSERT_TRUE(write_file_atomic(p, "token", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The default mode applies even over a file that was 0600; the mode of the replaced file is
    // not carried over.
    ASSERT_TRUE(write_file_atomic(p, "public"));
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FilesTest, MissingThingsAnswerAsValues) {
    EXPECT_FALSE(read_file(path_join(dir, "nope")).has_value());
    EXPECT_FALSE(file_exists(path_join(dir, "nope")));
    EXPECT_TRUE(list_dir(path_join(dir, "nope")).empty());
    // Missing parent folders are not created by a write.
    EXPECT_FALSE(write_file_atomic(path_join(dir, "no/such/folder/x"), "x"));
    EXPECT_FALSE(remove_file(path_join(dir, "nope")));
}

TEST_F(FilesTest, ListDirIsSortedAndCanSkipFolders) {
    // Written in reverse order, so the sorted listing below cannot come from creation order.
    write_file_atomic(path_join(dir, "b.json"), "1");
    write_file_atomic(path_join(dir, "a.json"), "1");
    make_dirs(path_join(dir, "sub"));
    EXPECT_EQ(list_dir(dir), (std::vector<std::string>{"a.json", "b.json", "sub"}));
    EXPECT_EQ(list_dir(dir, true), (std::vector<std::string>{"a.json", "b.json"}));
}

TEST(Paths, UserFolderFollowsXdgRules) {
    std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // The XDG rules accept absolute paths only, so a relative one is ignored and the home folder
    // is used.
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(user_dir().rfind(home, 0), 0u);
    // The variable is read on each call, so the restored value takes effect at once.
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(user_dir(), saved + "/vantaro");
    EXPECT_EQ(path_join("a/", "b"), "a/b");
    // An absolute second part replaces the first.
    EXPECT_EQ(path_join("a", "/abs"), "/abs");
    EXPECT_EQ(parent_dir("/x/y/z.json"), "/x/y");
}

}  // namespace
}  // namespace vt
