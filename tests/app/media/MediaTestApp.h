#pragma once
// The renderers and the registry are QObjects living on the GUI thread: every media test
// program that includes this gets the widget tests' QApplication (offscreen platform).
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <vector>

#include "tests/app/widgets/WidgetTestApp.h"

namespace mediatest {

// Stands in for the cell surface: a native widget with the slot the QImage renderer signals.
// On each announcement it reads the announced buffer whole, as a paint from it would.
class FakeSurface : public QWidget {
  Q_OBJECT

 public:
  FakeSurface() { setAttribute(Qt::WA_NativeWindow); }

  struct Announcement {
    ulong buffer;
    int width;
    int height;
    unsigned sum;
  };
  std::vector<Announcement> announcements;
  std::mutex* frameLock = nullptr;  // held by a test's drawing thread while it writes

 public slots:
  void slot_BufferChange(ulong buffer, int width, int height) {
    unsigned sum = 0;
    if (buffer != 0) {
      std::unique_lock<std::mutex> lock;
      if (frameLock != nullptr) lock = std::unique_lock<std::mutex>(*frameLock);
      const auto* p = reinterpret_cast<const unsigned char*>(buffer);
      for (size_t i = 0; i < static_cast<size_t>(width) * height * 3; ++i) sum += p[i];
    }
    announcements.push_back({buffer, width, height, sum});
    update();
  }

 protected:
  // As the cell surface does: an RGB888 view of the renderer's buffer, scaled into the widget.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (announcements.empty() || announcements.back().buffer == 0) {
      painter.fillRect(rect(), Qt::black);
      return;
    }
    const Announcement& a = announcements.back();
    const QImage view(reinterpret_cast<const uchar*>(a.buffer), a.width, a.height, a.width * 3, QImage::Format_RGB888);
    painter.drawImage(rect(), view);
  }
};

}  // namespace mediatest
