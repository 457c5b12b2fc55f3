#pragma once
// The main of a benchmark whose cases build widgets: the runs inside an offscreen application.
#include <benchmark/benchmark.h>

#include <QApplication>

namespace benchsupport {

// `beforeExit`, when given, runs after the benchmarks while the application still lives.
inline int RunOffscreenBenchmarks(int argc, char** argv, void (*beforeExit)() = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit != nullptr)
        beforeExit();
    return 0;
}

}  // namespace benchsupport
