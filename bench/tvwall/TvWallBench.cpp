// A wall of 200 monitors: loading TVWall.xml into the wall view next to TinyXML's parse of the same
// file, and one move of a monitor (its overlap test and the repaint of what it exposes) next to a
// repaint of the whole empty canvas. Run with QT_QPA_PLATFORM=offscreen.
#include "app/core/DataCenter.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/TVWall.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr int kMonitors = 200;
constexpr int kColumns = 20;

// 200 monitors of 3 x 3 cells, side by side on a 20-column grid.
std::string LayoutText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<TVWALL WIDTH=\"1300\" HEIGHT=\"700\">\n";
    for (int i = 0; i < kMonitors; ++i) {
        const int left = (i % kColumns) * 60;
        const int top = (i / kColumns) * 60;
        text += "    <MONITOR INDEX=\"" + std::to_string(i) + "\" LEFT=\"" + std::to_string(left) + "\" TOP=\"" +
                std::to_string(top) + "\" WIDTH=\"61\" HEIGHT=\"61\" SCRN=\"1\" DEVID=\"" + std::to_string(1000 + i) +
                "\" />\n";
    }
    return text + "</TVWALL>\n";
}

struct LayoutFile {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/TVWall.xml");
    LayoutFile()
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(LayoutText().c_str());
    }
};

void BM_ParseLayout(benchmark::State& state)
{
    LayoutFile file;
    const QByteArray path = file.path.toUtf8();
    for (auto _ : state) {
        TiXmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFile(path.constData()));
    }
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMillisecond);

void BM_LoadWall(benchmark::State& state)
{
    LayoutFile file;
    for (auto _ : state) {
        state.PauseTiming();
        auto* wall = new CTVWall;
        state.ResumeTiming();
        wall->loadFromXML(file.path);
        benchmark::DoNotOptimize(wall->canvas()->items().size());
        state.PauseTiming();
        delete wall;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadWall)->Unit(benchmark::kMillisecond);

void Render(CGridPanel* canvas, QImage& image, const QRegion& region)
{
    QPainter painter(&image);
    canvas->render(&painter, QPoint(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void BM_RepaintEmptyCanvas(benchmark::State& state)
{
    CTVWall wall;
    wall.frame()->resize(1300, 700);
    CGridPanel* canvas = wall.canvas();
    canvas->resize(1300, 700);
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Render(canvas, image, QRegion(canvas->rect()));
}
BENCHMARK(BM_RepaintEmptyCanvas)->Unit(benchmark::kMillisecond);

void BM_MoveMonitor(benchmark::State& state)
{
    LayoutFile file;
    CTVWall wall;
    wall.loadFromXML(file.path);
    CGridPanel* canvas = wall.canvas();
    canvas->resize(1300, 700);
    CGridPanelItem* last = nullptr;
    for (CGridPanelItem* item : canvas->items().keys()) {
        if (item->geometry().topLeft() == QPoint(1140, 540))
            last = item;
    }
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    bool right = true;
    for (auto _ : state) {
        // Back and forth between two free places below the wall's last row.
        const QRect before = last->geometry();
        QRect target(right ? 1200 : 1140, 620, 61, 61);
        canvas->itemChangeGeometry(last, target);
        right = !right;
        Render(canvas, image, QRegion(before.united(last->geometry())));
    }
}
BENCHMARK(BM_MoveMonitor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
