// Forwarding of the device exports: each looks its device up and runs under the manager mutex;
// an unknown handle answers 0 or false without a vendor call.
#include "SDK/Corvane/CorvaneManager.h"

int CCorvaneManager::StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user,
                                   int* error) {
  // The mutex is held through the device call, not just the lookup, so Logout cannot destroy the
  // device while it is in use. The price is that a slow call on one device holds up calls for the
  // others.
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->StartRealPlay(channel, streamType, callback, user, error) : 0;
}

int CCorvaneManager::StopRealPlay(int live, int login) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->StopRealPlay(live) : 0;
}

int CCorvaneManager::StartTalk(int login, TalkDataCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->StartTalk(callback, user) : 0;
}

bool CCorvaneManager::StopTalk(int talk) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A talk is addressed by its device's login handle: the value is looked up in the login map, and
  // the device's StopTalk takes no handle of its own.
  CCorvaneDevice* d = FindLocked(talk);
  return d ? d->StopTalk() : false;
}

int CCorvaneManager::SendTalkData(int talk, const char* frame, int length) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(talk);
  return d ? d->SendTalkData(frame, length) : 0;
}

bool CCorvaneManager::SetDevConfig(int login, int command, const void* buffer) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->SetDevConfig(command, buffer) : false;
}

bool CCorvaneManager::MakeKeyFrame(int login, int channel, int stream) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->MakeKeyFrame(channel, stream) : false;
}

bool CCorvaneManager::SendPtzCtrl(int login, int channel, int command, const void* params, int flag) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->SendPtzCtrl(channel, command, params, flag) : false;
}

bool CCorvaneManager::SynDeviceTime(int login) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->SynDeviceTime() : false;
}

int CCorvaneManager::QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  // Checked before the lookup because the login handle is read from the query itself. Refusals
  // give -1 and not 0, since 0 means that the query was accepted.
  if (!query) return -1;
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(query->LoginHandle);
  return d ? d->QueryRecordFile(*query, callback, user) : -1;
}

int CCorvaneManager::PlaybackByRecordFile(int login, const KD_Record_Result_Info* record,
                                          PlaybackPosCallback position, StreamDataCallback data, void* user) {
  // The device takes the record by reference, so null has to be turned away before it is
  // dereferenced.
  if (!record) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->PlaybackByRecordFile(*record, position, data, user) : 0;
}

int CCorvaneManager::PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback position,
                                    StreamDataCallback data, void* user) {
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->PlaybackByTime(channel, start, end, position, data, user) : 0;
}

bool CCorvaneManager::StopPlayback(int playback) {
  // A playback handle is not a login, so the vendor is told directly. This happens outside the
  // mutex, so another device's call in progress cannot delay the stop.
  QV_NET_StopPlayBack(playback);
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& entry : m_devices) {
    // No login is given, so the devices are asked in turn until one reports the handle as its own.
    if (entry.second->ForgetPlayback(playback)) break;
  }
  return true;
}

int CCorvaneManager::DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                                          PlaybackPosCallback position, void* user) {
  if (!record) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  CCorvaneDevice* d = FindLocked(login);
  return d ? d->DownLoadByRecordFile(*record, localFile, position, user) : 0;
}

bool CCorvaneManager::StopDownLoad(int download) {
  std::lock_guard<std::mutex> lock(m_lock);
  // As with talks, the download handle is looked up as a login, and the device ends its own
  // download without being given a number.
  CCorvaneDevice* d = FindLocked(download);
  return d ? d->StopDownLoad() : false;
}
