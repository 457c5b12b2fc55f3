/*
 * Queries disk space on the real file system and then through a substitute provider, which stays
 * in force between calls until an empty one is set.
 */
#include "platform/DiskSpace.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(DiskSpace, QueriesATemporaryFolderAndItsMissingChild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::DiskSpaceInfo info;
    ASSERT_TRUE(platform::QueryDiskSpace(dir.path().toStdString(), info));
    EXPECT_GT(info.totalBytes, 0u);
    EXPECT_LE(info.freeBytes, info.totalBytes);
    EXPECT_LE(info.availableBytes, info.freeBytes);

    platform::DiskSpaceInfo child;
    // None of these three levels exists, so the total has to come from the folder above; free
    // space may change between the queries and is not compared.
    ASSERT_TRUE(platform::QueryDiskSpace(dir.path().toStdString() + "/not/yet/made", child));
    EXPECT_EQ(child.totalBytes, info.totalBytes);
}

TEST(DiskSpace, ProviderReplacesTheRealQuery)
{
    platform::SetDiskSpaceProvider([](const std::string& path, platform::DiskSpaceInfo& out) {
        if (path != "/record")
            return false;
        out.totalBytes = 1000;
        out.freeBytes = 10;
        return true;
    });
    platform::DiskSpaceInfo info;
    EXPECT_TRUE(platform::QueryDiskSpace("/record", info));
    EXPECT_EQ(info.freeBytes, 10u);
    EXPECT_FALSE(platform::QueryDiskSpace("/elsewhere", info));
    platform::SetDiskSpaceProvider({});
    // The substitute would refuse this path, so success means the real query is back.
    EXPECT_TRUE(platform::QueryDiskSpace("/", info));
}

}  // namespace
