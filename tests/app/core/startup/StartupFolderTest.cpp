/*
 * Checks how the program's folder is taken from the first command-line argument, with and without
 * a slash in it.
 */
#include "app/core/startup/StartupFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

TEST(StartupFolderTest, FolderIsTheFirstArgumentUpToItsLastSlash)
{
    EXPECT_EQ(core::ProgramFolderFromArgument(QStringLiteral("/opt/Tavren3/bin/Tavren3")),
              QStringLiteral("/opt/Tavren3/bin"));
    EXPECT_EQ(core::ProgramFolderFromArgument(QStringLiteral("./Tavren3")), QStringLiteral("."));
    // Cutting before the only slash would leave an empty string, so the root keeps its slash.
    EXPECT_EQ(core::ProgramFolderFromArgument(QStringLiteral("/Tavren3")), QStringLiteral("/"));
}

TEST(StartupFolderTest, BareNameGivesTheRunningProgramsFolder)
{
    // Without a slash the argument says nothing about the location, so the expected folder comes
    // from Linux's link to the running executable.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(core::ProgramFolderFromArgument(QStringLiteral("Tavren3")), QFileInfo(own).absolutePath());
}

}  // namespace
