// The rule every loaded file follows: what a read finds, which writes may replace the file, the
// numbered copies of damaged files and the troubles told once per run.
#include "app/core/util/UserFileRule.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using userfile::Cause;
using userfile::ReadResult;
using userfile::Trouble;
using userfile::Write;

// The rule keeps its state for the whole process, so it is forgotten before and after each test.
// m_tree serves as the run tree; m_outside lies beyond it and holds the target of a link that
// leads out.
class UserFileRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        userfile::ForgetAll();
        userfile::SetRunTree(m_tree.path().toStdString());
    }
    void TearDown() override { userfile::ForgetAll(); }

    std::string Path(const std::string& name) const { return m_tree.path().toStdString() + "/" + name; }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned.
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // A file that can't be opened gives an empty text.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    QTemporaryDir m_tree;
    QTemporaryDir m_outside;
};

TEST_F(UserFileRuleTest, ReadsFindMissingUnreadableAndReadFiles)
{
    const std::string outside = m_outside.path().toStdString() + "/secret.xml";
    std::ofstream(outside) << "<Secret/>";
    Put("inside.xml", "<Inside/>");
    ::mkdir(Path("folder.xml").c_str(), 0755);
    ::mkfifo(Path("pipe.xml").c_str(), 0644);
    ::symlink(outside.c_str(), Path("out.xml").c_str());
    ::symlink(Path("inside.xml").c_str(), Path("in.xml").c_str());
    ::symlink(Path("gone.xml").c_str(), Path("dangling.xml").c_str());
    // A link is judged by its target: inside the tree it is read, outside it is unreadable, and
    // with no target it counts as missing. The pipe has no writer, so an ordinary blocking open
    // for reading would hang the test instead of failing it.
    const struct {
        const char* name;
        ReadResult result;
        Cause cause;  // for an unreadable file
        const char* bytes;
    } rows[] = {
        {"missing.xml", ReadResult::Missing, Cause::NoAccess, ""},
        {"dangling.xml", ReadResult::Missing, Cause::NoAccess, ""},
        {"inside.xml", ReadResult::Read, Cause::NoAccess, "<Inside/>"},
        {"in.xml", ReadResult::Read, Cause::NoAccess, "<Inside/>"},
        {"folder.xml", ReadResult::Unreadable, Cause::Folder, ""},
        {"pipe.xml", ReadResult::Unreadable, Cause::NotAFile, ""},
        {"out.xml", ReadResult::Unreadable, Cause::LeadsOutside, ""},
    };
    for (const auto& row : rows) {
        // The stale text shows that the output is emptied even when nothing could be read.
        std::string bytes = "stale";
        EXPECT_EQ(userfile::ReadUserFile(Path(row.name).c_str(), bytes), row.result) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
        // Only an unreadable file is held. A missing one is not, so it can still be created.
        EXPECT_EQ(userfile::IsHeld(Path(row.name).c_str()), row.result == ReadResult::Unreadable) << row.name;
    }
    // The troubles come in the order of the reads, one for each unreadable row; missing files are
    // no trouble.
    const auto troubles = userfile::TakeNewTroubles();
    ASSERT_EQ(troubles.size(), 3u);
    EXPECT_EQ(troubles[0].cause, Cause::Folder);
    EXPECT_EQ(troubles[1].cause, Cause::NotAFile);
    EXPECT_EQ(troubles[2].cause, Cause::LeadsOutside);
    EXPECT_EQ(troubles[2].path, Path("out.xml"));
    EXPECT_EQ(Read(outside), "<Secret/>");
}

TEST_F(UserFileRuleTest, AFileTheRunningUserMayNotReadIsUnreadable)
{
    const std::string path = Put("data.xml", "<Devices/>");
    // Root can read a file whatever its mode, so the tree is given to another user and the read is
    // made as that user.
    ASSERT_TRUE(testsupport::GiveToWorkUser(m_tree.path().toStdString()));
    ::chmod(path.c_str(), 0);
    // The number returned tells which check failed: 1 the read, 2 the recorded trouble, 3 the
    // write that had to be refused. 0 means that all held.
    const int result = testsupport::RunAsWorkUser([&path] {
        std::string bytes;
        if (userfile::ReadUserFile(path.c_str(), bytes) != ReadResult::Unreadable)
            return 1;
        const auto troubles = userfile::TakeNewTroubles();
        if (troubles.size() != 1 || troubles[0].cause != Cause::NoAccess || troubles[0].detail.empty())
            return 2;
        return userfile::MayWrite(path.c_str(), Write::OnPurpose) ? 3 : 0;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(UserFileRuleTest, WritesAreRefusedOverHeldFilesAsTheirStateSays)
{
    const std::string good = Put("good.xml", "<A/>");
    const std::string damaged = Put("damaged.xml", "<A");
    const std::string empty = Put("empty.xml", "");
    ::mkdir(Path("folder.xml").c_str(), 0755);
    userfile::NoteGood(good.c_str());
    userfile::NoteDamaged(damaged.c_str(), "<A", Cause::NotWellFormed);
    userfile::NoteDamaged(empty.c_str(), "", Cause::Empty);
    std::string bytes;
    // This read is what marks folder.xml as held before the table asks about it.
    userfile::ReadUserFile(Path("folder.xml").c_str(), bytes);
    // A damaged or empty file refuses routine saves and gives way only to a save on purpose. An
    // unreadable one refuses both kinds, and a path the rule has never met is free for both.
    const struct {
        std::string path;
        bool routine;
        bool onPurpose;
    } rows[] = {
        {Path("never-seen.xml"), true, true},
        {good, true, true},
        {damaged, false, true},
        {empty, false, true},
        {Path("folder.xml"), false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(userfile::MayWrite(row.path.c_str(), Write::Routine), row.routine) << row.path;
        EXPECT_EQ(userfile::MayWrite(row.path.c_str(), Write::OnPurpose), row.onPurpose) << row.path;
    }
    // A save on purpose makes the file the program's again.
    userfile::NoteWritten(damaged.c_str());
    EXPECT_FALSE(userfile::IsHeld(damaged.c_str()));
    EXPECT_TRUE(userfile::MayWrite(damaged.c_str(), Write::Routine));
}

TEST_F(UserFileRuleTest, OneFileIsKnownByOneNameWhateverPathReachesIt)
{
    ::mkdir(Path("admin").c_str(), 0755);
    const std::string path = Put("admin/data.xml", "<");
    userfile::NoteDamaged(path.c_str(), "<", Cause::NotWellFormed);
    // The detour over .. names the same file with a different text. A rule that compared the raw
    // paths would take it for an unknown file and let a routine save replace the damaged one.
    const std::string roundabout = Path("admin/../admin/data.xml");
    EXPECT_TRUE(userfile::IsHeld(roundabout.c_str()));
    EXPECT_FALSE(userfile::MayWrite(roundabout.c_str(), Write::Routine));
}

TEST_F(UserFileRuleTest, CopiesAreNumberedNeverOverwrittenAndMadeOncePerContent)
{
    const std::string path = Put("data.xml", "x");
    // The places are data.xml.bad, then .bad.2, .bad.3 and so on up to kKeptCopies. The bytes
    // decide whether a new place is used: content that already has a copy gets the path of that
    // copy back.
    const std::string first = userfile::KeepCopy(path.c_str(), "one");
    EXPECT_EQ(first, path + ".bad");
    EXPECT_EQ(userfile::KeepCopy(path.c_str(), "one"), first) << "the same bytes are kept once";
    const std::string second = userfile::KeepCopy(path.c_str(), "two");
    EXPECT_EQ(second, path + ".bad.2");
    EXPECT_EQ(Read(first), "one");
    EXPECT_EQ(Read(second), "two");
    EXPECT_EQ(userfile::KeepCopy(path.c_str(), "one"), first) << "an earlier copy is found again";
    for (int n = 3; n <= userfile::kKeptCopies; ++n)
        EXPECT_EQ(userfile::KeepCopy(path.c_str(), "copy " + std::to_string(n)), path + ".bad." + std::to_string(n));
    // All places taken: the oldest copy makes room.
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, second.c_str(), times, 0);
    // The second copy was just dated 1000 seconds after the epoch, which makes it the oldest by
    // modification time although it was not made first. Its place is used again, and the first
    // copy keeps its bytes.
    EXPECT_EQ(userfile::KeepCopy(path.c_str(), "newest"), second);
    EXPECT_EQ(Read(second), "newest");
    EXPECT_EQ(Read(first), "one");
}

TEST_F(UserFileRuleTest, ADamagedFileWhoseCopyCannotBeWrittenIsNotWrittenOver)
{
    // The copy's place is taken by a folder that cannot be replaced.
    const std::string path = Put("data.xml", "<");
    // Takes all the places a copy could use. The file inside each folder matters, because an empty
    // folder could simply be removed to make room.
    for (int n = 1; n <= userfile::kKeptCopies; ++n) {
        const std::string copy = n == 1 ? path + ".bad" : path + ".bad." + std::to_string(n);
        ::mkdir(copy.c_str(), 0755);
        std::ofstream(copy + "/inside") << "x";
    }
    userfile::NoteDamaged(path.c_str(), "<", Cause::NotWellFormed);
    // With no copy made, the damaged file holds the only instance of its bytes, so even a save on
    // purpose is refused here, though it is normally allowed over a damaged file.
    EXPECT_FALSE(userfile::MayWrite(path.c_str(), Write::OnPurpose));
    const auto troubles = userfile::TakeNewTroubles();
    ASSERT_EQ(troubles.size(), 1u);
    // The trouble is still reported, and the empty keptCopy says that nothing could be kept.
    EXPECT_TRUE(troubles[0].keptCopy.empty());
}

TEST_F(UserFileRuleTest, RepairedFilesKeepTheirBytesAndStayWritable)
{
    // The byte 0xFF never occurs in valid UTF-8, so this text can't be used as it stands.
    const std::string path = Put("alarmlink.xml", "<A b=\"\xff\"/>");
    userfile::NoteRepaired(path.c_str(), "<A b=\"\xff\"/>");
    // Unlike a damaged file, a repaired one is not held and routine saves go on. The bytes from
    // before the repair survive in the copy.
    EXPECT_FALSE(userfile::IsHeld(path.c_str()));
    EXPECT_EQ(Read(path + ".bad"), "<A b=\"\xff\"/>");
    const auto troubles = userfile::TakeNewTroubles();
    ASSERT_EQ(troubles.size(), 1u);
    EXPECT_EQ(troubles[0].trouble, Trouble::Repaired);
    EXPECT_EQ(troubles[0].keptCopy, path + ".bad");
}

TEST_F(UserFileRuleTest, EachFileIsToldOncePerRun)
{
    const std::string a = Put("a.xml", "<");
    const std::string b = Put("b.xml", "<");
    userfile::NoteDamaged(a.c_str(), "<", Cause::NotWellFormed);
    userfile::NoteDamaged(a.c_str(), "<", Cause::NotWellFormed);
    ASSERT_EQ(userfile::TakeNewTroubles().size(), 1u);
    // File a was already handed out by the call above, so noting it again adds nothing and the
    // next list holds only b. Taking the list also empties it, which the last check shows.
    userfile::NoteDamaged(a.c_str(), "<", Cause::NotWellFormed);
    userfile::NoteDamaged(b.c_str(), "<", Cause::NotWellFormed);
    const auto later = userfile::TakeNewTroubles();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].path, b);
    EXPECT_TRUE(userfile::TakeNewTroubles().empty());
}

}  // namespace
