#pragma once
// A row of the playback window's end-to-end tests: the run, the program logged in with the
// playback window open, and a search of yesterday's recordings on ticked channels.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/PlaybackSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace e2e {

inline constexpr int kOnlineDeadlineMs = 45000;

class PlaybackRow : public ::testing::Test {
protected:
    // Before LogIn: recordings, clips and downloads as AVI files.
    void UseAviFiles()
    {
        QSettings config(run.GlobalConfig(), QSettings::IniFormat);
        config.setValue(QStringLiteral("Storyage/RecordType"), 1);
    }

    void Prepare()
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    // Logs in, waits for the named devices to be online and opens the playback window.
    void LogInAndOpen(const QStringList& devices)
    {
        QString error;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error, &program))
            << error.toStdString();
        for (const QString& name : devices)
            ASSERT_TRUE(run.WaitUntil([&] { return run.DeviceLogins(name) > 0; }, kOnlineDeadlineMs)) << name.toStdString();
        run.Pause(3000);
        page = std::make_unique<PlaybackPage>(run, main);
        ASSERT_TRUE(page->Open());
        run.SaveScreenshot(QStringLiteral("01-playback"));
        ASSERT_TRUE(page->MeasureTree()) << "no device tree";
    }

    // Ticks the channels at `rows`, picks yesterday and shows the result list.
    void SearchYesterday(std::initializer_list<int> rows, const QString& shot)
    {
        for (int row : rows)
            ASSERT_TRUE(page->TickChannel(row)) << "the channel's box at row " << row << " is not ticked";
        ASSERT_TRUE(page->PickYesterday()) << "no today in the calendar";
        idle = run.SaveScreenshot(shot + QStringLiteral("-ticked"));
        ASSERT_TRUE(page->SearchAndShowResults(&results)) << "no result list";
        run.SaveScreenshot(shot + QStringLiteral("-results"));
    }

    QStringList FilesIn(const QString& folder, const QString& pattern)
    {
        return QDir(folder).entryList({pattern}, QDir::Files);
    }

    QString UserFolder(const QString& name) const { return run.RunTree() + QStringLiteral("/User/admin/") + name; }

    E2eRun run{QStringLiteral("playback")};
    QProcess* program = nullptr;
    XWindow main;
    XWindow results;
    std::unique_ptr<PlaybackPage> page;
    QImage idle;
};

}  // namespace e2e
