/*
 * Passes the decoder page's requests straight to a configuration handle and re-emits the handle's
 * answers as signals of the link. Requests run on the caller's thread and return nothing; the
 * handle is not owned and has to outlive its use here.
 */
#include "app/tvwall/DecoderLink.h"

#include "app/bus/handles/ConfigureHandle.h"

CHandleDecoderLink::CHandleDecoderLink(CConfigureHandle* handle, QObject* parent)
    : CDecoderLink(parent), m_handle(handle)
{
    // Direct, so each answer is re-emitted at once on the thread that raised it, without waiting
    // for the event loop of the link's own thread.
    connect(handle, &CConfigureHandle::sig_deviceLogined, this, &CDecoderLink::sig_deviceLogined, Qt::DirectConnection);
    connect(handle, &CConfigureHandle::updateDigiChTourCfg, this, &CDecoderLink::updateDigiChTourCfg,
            Qt::DirectConnection);
    connect(handle, &CConfigureHandle::digiChTourSeted, this, &CDecoderLink::digiChTourSeted, Qt::DirectConnection);
    connect(handle, &CConfigureHandle::refreshDecodeScreenDiv, this, &CDecoderLink::refreshDecodeScreenDiv,
            Qt::DirectConnection);
}

void CHandleDecoderLink::GetDecoderConfig(int decoderId, int outputIndex, void* block)
{
    m_handle->GetDecoderConfig(decoderId, outputIndex, block);
}

void CHandleDecoderLink::SetDecoderConfig(int decoderId, int outputIndex, void* block)
{
    m_handle->SetDecoderConfig(decoderId, outputIndex, block);
}

void CHandleDecoderLink::SetDecoderScreenDiv(int decoderId, int oneOutput, int outputIndex)
{
    m_handle->SetDecoderScreenDiv(decoderId, oneOutput, outputIndex);
}

void CHandleDecoderLink::LoginDevice(int devId) { m_handle->LoginDevice(devId); }
