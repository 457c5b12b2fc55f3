// A wall of 200 monitors: loading TVWall.xml into the wall view next to the least such a load does
// (TinyXML's parse of the same file and 200 plain monitors built from it: a frame with a title
// bar of a label and two buttons over four screen labels, placed on a canvas), and one move of a
// monitor (its overlap test and the repaint of what it exposes) next to a repaint of the whole
// empty canvas. Each reports its ratio to its reference, measured in the same run
// (x_parse_and_build, x_empty_repaint). Run with QT_QPA_PLATFORM=offscreen.
#include "app/core/DataCenter.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/TVWall.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// One plain monitor: a title bar (name, two buttons) over four screens.
void BuildPlainMonitor(QWidget* canvas, const QRect& rect)
{
    auto* monitor = new QFrame(canvas);
    monitor->setGeometry(rect);
    auto* column = new QVBoxLayout(monitor);
    auto* title = new QFrame(monitor);
    auto* bar = new QHBoxLayout(title);
    bar->addWidget(new QLabel(QStringLiteral("Monitor"), title), 1);
    bar->addWidget(new QToolButton(title));
    bar->addWidget(new QToolButton(title));
    column->addWidget(title);
    auto* screens = new QGridLayout;
    for (int i = 0; i < 4; ++i)
        screens->addWidget(new QLabel(QStringLiteral("No Message"), monitor), i / 2, i % 2);
    column->addLayout(screens);
}

// The reference of a load: the file parsed and a plain monitor built for each of its entries.
// Seconds per load.
double ParseAndBuildSeconds(const QByteArray& path)
{
    constexpr int kRounds = 20;
    double spent = 0;
    for (int round = 0; round < kRounds; ++round) {
        QWidget canvas;
        canvas.resize(1300, 700);
        const auto start = Clock::now();
        TiXmlDocument doc;
        doc.LoadFile(path.constData());
        const TiXmlElement* root = doc.RootElement();
        for (const TiXmlElement* m = root != nullptr ? root->FirstChildElement("MONITOR") : nullptr; m != nullptr;
             m = m->NextSiblingElement("MONITOR")) {
            int left = 0, top = 0, width = 0, height = 0;
            m->QueryIntAttribute("LEFT", &left);
            m->QueryIntAttribute("TOP", &top);
            m->QueryIntAttribute("WIDTH", &width);
            m->QueryIntAttribute("HEIGHT", &height);
            BuildPlainMonitor(&canvas, QRect(left, top, width, height));
        }
        spent += Seconds(Clock::now() - start);
    }
    return spent / kRounds;
}

void BM_LoadWall(benchmark::State& state)
{
    LayoutFile file;
    const double reference = ParseAndBuildSeconds(file.path.toUtf8());
    double spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* wall = new CTVWall;
        state.ResumeTiming();
        const auto start = Clock::now();
        wall->loadFromXML(file.path);
        spent += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(wall->canvas()->items().size());
        state.PauseTiming();
        delete wall;
        state.ResumeTiming();
    }
    state.counters["ms_parse_and_build"] = reference * 1e3;
    state.counters["x_parse_and_build"] = spent / static_cast<double>(state.iterations()) / reference;
}
BENCHMARK(BM_LoadWall)->Unit(benchmark::kMillisecond);

void Render(CGridPanel* canvas, QImage& image, const QRegion& region)
{
    QPainter painter(&image);
    canvas->render(&painter, QPoint(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// The reference of a move: the whole empty canvas repainted. Seconds per repaint.
double EmptyRepaintSeconds()
{
    constexpr int kRounds = 50;
    CTVWall wall;
    wall.frame()->resize(1300, 700);
    CGridPanel* canvas = wall.canvas();
    canvas->resize(1300, 700);
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round)
        Render(canvas, image, QRegion(canvas->rect()));
    return Seconds(Clock::now() - start) / kRounds;
}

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
    const double reference = EmptyRepaintSeconds();
    bool right = true;
    const auto start = Clock::now();
    for (auto _ : state) {
        // Back and forth between two free places below the wall's last row.
        const QRect before = last->geometry();
        QRect target(right ? 1200 : 1140, 620, 61, 61);
        canvas->itemChangeGeometry(last, target);
        right = !right;
        Render(canvas, image, QRegion(before.united(last->geometry())));
    }
    state.counters["ms_empty_repaint"] = reference * 1e3;
    state.counters["x_empty_repaint"] =
        Seconds(Clock::now() - start) / static_cast<double>(state.iterations()) / reference;
}
BENCHMARK(BM_MoveMonitor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
