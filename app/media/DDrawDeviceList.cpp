/*
 * Builds a list of screens once and answers, under one mutex, which of them is nearest to a point.
 * Enumerate has to run on the GUI thread before GetMonitorDevice can find anything; until then the
 * list is empty and a lookup gives the origin (0, 0).
 */
#include "app/media/DDrawDeviceList.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <limits>

CDDrawDeviceList* CDDrawDeviceList::GetInstance() {
  static CDDrawDeviceList instance;
  return &instance;
}

void CDDrawDeviceList::Enumerate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bEnumerated) return;
  QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Returns before the flag is set, so a later call on the GUI thread still reads the screens.
  if (app != nullptr && QThread::currentThread() != app->thread()) return;
  m_bEnumerated = true;
  if (app == nullptr) return;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QByteArray guid = QCryptographicHash::hash(screen->name().toUtf8(), QCryptographicHash::Md5);
    m_devices.push_back({guid, screen->geometry()});
  }
}

// The distance is 0 inside a monitor, and the strict comparison keeps the earlier entry on a tie.
// For x = 2000, a monitor ending at 1919 is 81 away and one starting at 1920 is 0 away, so the
// second wins. An empty list gives -1.
int CDDrawDeviceList::FindMonitor(const QVector<Device>& devices, const QPoint& point) {
  int best = -1;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (int i = 0; i < devices.size(); ++i) {
    const QRect& r = devices[i].monitor;
    const long long dx = point.x() < r.left() ? r.left() - point.x() : point.x() > r.right() ? point.x() - r.right() : 0;
    const long long dy = point.y() < r.top() ? r.top() - point.y() : point.y() > r.bottom() ? point.y() - r.bottom() : 0;
    const long long distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void CDDrawDeviceList::GetMonitorDevice(const QPoint& windowTopLeft, QByteArray* guid, int* originX, int* originY) {
  std::lock_guard<std::mutex> lock(m_mutex);
  guid->clear();
  *originX = 0;
  *originY = 0;
  const int index = FindMonitor(m_devices, windowTopLeft);
  if (index < 0) return;
  if (index > 0) *guid = m_devices[index].guid;
  *originX = m_devices[index].monitor.left();
  *originY = m_devices[index].monitor.top();
}
