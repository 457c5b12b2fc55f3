// Painting a frame on a cell's render surface (the QImage renderer's path: an RGB888 view of the
// renderer's buffer, scaled fast to the surface) against a memcpy of the same frame, measured in
// the same iteration. The ratio counter is paint time / copy time.
#include <benchmark/benchmark.h>

#include "Mosaro/MyLabel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Case {
    const char* name;
    int frameWidth, frameHeight;
    int surfaceWidth, surfaceHeight;
};
const Case kCases[] = {
    {"D1 on CIF cell", 704, 576, 352, 288},
    {"D1 on D1 cell", 704, 576, 704, 576},
    {"1080p on quarter cell", 1920, 1080, 480, 270},
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_SurfacePaint(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    std::vector<uchar> frame(size_t(c.frameWidth) * c.frameHeight * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uchar(i * 7);
    std::vector<uchar> copy(frame.size());

    QMyLabel surface(nullptr);
    surface.resize(c.surfaceWidth, c.surfaceHeight);
    surface.slot_BufferChange(reinterpret_cast<ulong>(frame.data()), c.frameWidth, c.frameHeight);
    QImage target(c.surfaceWidth, c.surfaceHeight, QImage::Format_ARGB32_Premultiplied);

    double paint = 0;
    double reference = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        auto t1 = std::chrono::steady_clock::now();
        surface.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        auto t2 = std::chrono::steady_clock::now();
        reference += Seconds(t1 - t0);
        paint += Seconds(t2 - t1);
    }
    surface.slot_BufferChange(0, 0, 0);
    state.counters["ratio"] = reference > 0 ? paint / reference : 0;
    state.counters["paint_ms"] = benchmark::Counter(paint * 1e3 / double(state.iterations()));
}
BENCHMARK(BM_SurfacePaint)->DenseRange(0, 2);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
