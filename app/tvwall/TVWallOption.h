#pragma once
// The TV-wall section's left pane: the two mode buttons and the device tree that offers decoders
// (TV-wall configuration) or camera channels (tour configuration) for dragging.
#include "app/tvwall/EditMode.h"

#include <QWidget>

class CMyDeviceListModeModel;
class QToolButton;
class QTreeView;

class CTVWallOption : public QWidget {
    Q_OBJECT
public:
    explicit CTVWallOption(QWidget* parent = nullptr);

    QToolButton* wallButton() const { return m_TVWallEditModeBtn; }
    QToolButton* tourButton() const { return m_MonitorPlanModeBtn; }
    QTreeView* deviceTree() const { return m_deviceTree; }
    CMyDeviceListModeModel* decoderModel() const { return m_pDecoderModel; }
    CMyDeviceListModeModel* channelModel() const { return m_pChannelModel; }

signals:
    void editModeChanged(EDITMODE mode);

public slots:
    void on_m_TVWallEditModeBtn_clicked();
    void on_m_MonitorPlanModeBtn_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void setTexts();

    QToolButton* m_TVWallEditModeBtn = nullptr;
    QToolButton* m_MonitorPlanModeBtn = nullptr;
    QTreeView* m_deviceTree = nullptr;
    CMyDeviceListModeModel* m_pDecoderModel = nullptr;
    CMyDeviceListModeModel* m_pChannelModel = nullptr;
};
