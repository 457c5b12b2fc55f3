#pragma once
// One decode port bound to one player library and to the video windows that show its
// pictures. The base keeps the port and the window registry and implements the window
// operations; the player operations are implemented by the player-library channel.
//
// Lock order: the channel mutex first, then the frame registry's and the window's locks; the
// registry never calls back into a channel.
#include <QPoint>

#include <cstdint>
#include <map>
#include <mutex>

#include "app/media/HeldFrame.h"
#include "app/media/WindowEntry.h"
#include "player/PlayApi.h"

class NewPlayer;

class CDecodeChannel {
 public:
  explicit CDecodeChannel(int port);
  CDecodeChannel(const CDecodeChannel&) = delete;
  CDecodeChannel& operator=(const CDecodeChannel&) = delete;

  virtual int AddWindow(void* window, uintptr_t nativeWindow);
  // The number of windows left.
  virtual int RemoveWindow(void* window, int unused);
  virtual int RemoveAllWindows();
  virtual bool HasWindow(void* window);
  virtual int GetWindowCount();
  virtual int DrawRectangle(void* window, const QPoint& corner1, const QPoint& corner2);
  virtual int SetZoomRegion(void* window, const QPoint& corner1, const QPoint& corner2, bool on);

  virtual bool OpenStream(int protocolId, bool live) = 0;
  virtual bool CloseStream() = 0;
  virtual bool OpenFile(const char* path) = 0;
  virtual bool CloseFile() = 0;
  virtual bool StartPlay(uintptr_t nativeWindow) = 0;
  virtual bool StopPlay() = 0;
  virtual bool InputData(const unsigned char* data, int length, int dataType) = 0;
  virtual bool PlaySound() = 0;
  virtual bool StopSoundShare() = 0;
  virtual bool CatchPic(const char* file, int pictureType) = 0;
  virtual bool SetColor(int brightness, int contrast, int saturation, int hue) = 0;
  virtual bool GetColor(int* brightness, int* contrast, int* saturation, int* hue) = 0;
  virtual bool PlayFast() = 0;
  virtual bool PlaySlow() = 0;
  virtual bool PlayPause(bool pause) = 0;
  virtual bool SetPlayPos(float position) = 0;
  virtual float GetPlayPos() = 0;
  virtual bool StepForward() = 0;
  virtual bool StepBackward() = 0;
  virtual int GetBufferValue(int bufferType) = 0;
  virtual int GetSourceBufferRemain() = 0;
  virtual bool ResetSourceBuffer() = 0;
  virtual bool ResetBuffer() = 0;
  virtual bool RefreshPlay() = 0;
  virtual bool QueryInfo(int infoType, char* buffer, int size, int* returned) = 0;
  virtual bool StartDataRecord(const char* file, int recordType) = 0;
  virtual bool StopDataRecord() = 0;
  virtual bool SetVolume(int volume) = 0;
  virtual int GetVolume() = 0;
  virtual bool SetParam(int id, intptr_t value) = 0;
  virtual bool SetFileEndCallBack(PlayApiFileEndCallback callback, void* user) = 0;
  virtual bool SetDecodePasswordCallback(PlayApiDecodePasswordCallback callback, void* user) = 0;

  int Port() const { return m_port; }
  int PlayerId() const { return m_playerId; }
  bool IsOpened() const { return m_opened; }

  // Handed to the player library with the channel as user pointer.
  static void DisplayCallback(int port, char* frame, int size, int width, int height, int stamp, int type,
                              void* user);
  static void FileRefDoneCallback(int port, void* user);

  // A decoded I420 picture, on the player library's thread: drawn into every window, which
  // keep it as their last frame (held where the player lends it, else one copy for all).
  void OnDisplayFrame(const unsigned char* frame, int size, int width, int height);

 protected:
  ~CDecodeChannel();

  // Tells the frame registry to pause or resume every window; `act` false leaves the
  // windows as they are (players that draw themselves).
  void PauseAllWindows(bool act);
  // Starts drawing in every registered window again.
  void PlayAllWindows();
  // How the player library in use lends its pictures (none: they are copied).
  void SetPictureLender(const media::PictureLender& lender);

  bool m_opened = false;
  int m_playerId = 0;
  const int m_port;
  std::map<void*, media::WindowEntry*> m_windows;
  std::mutex m_mutex;
  bool m_paused = false;
  media::PictureLender m_lender;  // under the mutex

 private:
  // Stops, unregisters and releases one window; the mutex is held.
  static void DropWindow(NewPlayer* player, media::WindowEntry* entry);
};
