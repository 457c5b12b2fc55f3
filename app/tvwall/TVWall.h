#pragma once
// The view of one TV wall: a scroll area holding the resizable wall frame with the monitor
// canvas. It reads and writes TVWall.xml, keeps which monitor each decoder is bound to and
// publishes that binding (as ids) to the data center.
#include <QMap>
#include <QScrollArea>

class CGridPanel;
class CGridPanelItem;
class FormResizer;

class CTVWall : public QScrollArea {
    Q_OBJECT
public:
    explicit CTVWall(QWidget* parent = nullptr);
    ~CTVWall() override;

    CGridPanel* canvas() const { return m_pGridPanel; }
    FormResizer* frame() const { return m_pResizer; }
    const QMap<unsigned long, CGridPanelItem*>& decoderItems() const { return m_decoderItems; }
    bool holdsDecoder(unsigned long devId) const { return m_decoderItems.contains(devId); }
    // A dying monitor leaves the binding map.
    void forgetMonitor(CGridPanelItem* item);
    // The result of the last load: 0, -1 (no wall) or -401 (an attribute missing); 1 when the
    // file could not be read at all.
    int lastLoadResult() const { return m_lastLoad; }

public slots:
    void loadFromXML(QString fileName);
    // False when the file could not be written; the file on disk is then untouched.
    bool savetoXML(QString fileName);
    void changeEditMode(bool bEditable);
    void setShowMessage(QString sMsg, int devID, int channel);
    void onDecoderSeted(ulong devId, ulong oldId, CGridPanelItem* item);
    void changeScreenNum(ulong lDevID, int num = 0);
    void saveDecoderSetting();

signals:
    void channelFocused(int devID, int channel);
    void screenNumChanged(ulong devId, int num);

private:
    void bind(unsigned long devId, CGridPanelItem* item);

    FormResizer* m_pResizer;
    CGridPanel* m_pGridPanel;
    QMap<unsigned long, CGridPanelItem*> m_decoderItems;
    int m_lastLoad = 1;
};
