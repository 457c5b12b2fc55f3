#pragma once
// The drawing devices of the monitors, for finding the monitor that shows a window and its
// origin in virtual-screen coordinates. Read from QScreen on the GUI thread, once per process.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <mutex>

class CDDrawDeviceList {
 public:
  struct Device {
    QByteArray guid;  // 16 bytes naming the monitor's device
    QRect monitor;    // in virtual-screen coordinates
  };

  static CDDrawDeviceList* GetInstance();

  // Reads the screens; only on the GUI thread (elsewhere it waits for a later call there).
  void Enumerate();
  // The device of the monitor nearest to the window's top-left corner (screen coordinates): its
  // GUID (none for the first, the default device) and the monitor's origin. No device: no GUID
  // and origin (0, 0).
  void GetMonitorDevice(const QPoint& windowTopLeft, QByteArray* guid, int* originX, int* originY);

  // The choice itself, on a given list.
  static int FindMonitor(const QVector<Device>& devices, const QPoint& point);

 private:
  CDDrawDeviceList() = default;
  std::mutex m_mutex;
  bool m_bEnumerated = false;
  QVector<Device> m_devices;
};
