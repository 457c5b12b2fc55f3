#pragma once
// What the decoder page asks of the configuration handle, and the answers it takes from it. The
// program's link forwards to the process-wide handle; tests put a fake of their own in its place.
#include <QObject>

class CConfigureHandle;

class CDecoderLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void GetDecoderConfig(int decoderId, int outputIndex, void* block) = 0;
    virtual void SetDecoderConfig(int decoderId, int outputIndex, void* block) = 0;
    virtual void SetDecoderScreenDiv(int decoderId, int oneOutput, int outputIndex) = 0;
    virtual void LoginDevice(int devId) = 0;

signals:
    void sig_deviceLogined(long devId);
    void updateDigiChTourCfg(bool ok);
    void digiChTourSeted(bool ok);
    void refreshDecodeScreenDiv(ulong devId);
};

// The link over a configuration handle (its answers arrive on the dispatch thread and are relayed
// as they come; the page's connections queue them to the GUI thread).
class CHandleDecoderLink : public CDecoderLink {
    Q_OBJECT
public:
    explicit CHandleDecoderLink(CConfigureHandle* handle, QObject* parent = nullptr);

    void GetDecoderConfig(int decoderId, int outputIndex, void* block) override;
    void SetDecoderConfig(int decoderId, int outputIndex, void* block) override;
    void SetDecoderScreenDiv(int decoderId, int oneOutput, int outputIndex) override;
    void LoginDevice(int devId) override;

private:
    CConfigureHandle* m_handle;
};
