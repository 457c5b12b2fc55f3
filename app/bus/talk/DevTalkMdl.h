#pragma once

// Bus module 2: one two-way audio conversation at a time, with one device. The current session
// is touched only on the module's own thread.

#include "app/bus/ProcessBase.h"
#include "app/media/RealPlaySession.h"

#include <memory>

class CTalkSession;

class CDevTalkMdl final : public CProcessBase
{
public:
    explicit CDevTalkMdl(CProcessBase* router, media::LiveSessionEnv env = media::LiveSessionEnv::Program());
    ~CDevTalkMdl() override;

    // 352 start, 353 stop; other codes are answered with BUS_RESULT_UNHANDLED.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
    // 353 and 354 stop the talk of their device; others are ignored.
    int DealWithOneNotify(const MODULE_MSG& msg) override;

    // The device talking now, or 0.
    int TalkingDevice() const;

private:
    int HandleStartTalk(const MODULE_MSG& msg);
    int HandleStopTalk(const MODULE_MSG& msg);
    void EndTalk();

    media::LiveSessionEnv m_env;
    std::unique_ptr<CTalkSession> m_session;
};
