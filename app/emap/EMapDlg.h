#pragma once
// The operator's e-map window: a tree of maps and hot points beside a map view in view mode. It
// reads the user's map file but never writes it, and takes e-map alarms from any thread, handing
// them to the view on the GUI thread.
#include "app/emap/EMapDlgForm.h"
#include "app/emap/MapDocument.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QRect>

#include <memory>
#include <vector>

class CMapView;
class QTreeWidgetItem;

class CEMapDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEMapDlg(QWidget* parent = nullptr);
    ~CEMapDlg() override;

    // Callable from any thread: the view gets the alarm on the GUI thread, in the order posted.
    void PostEmapAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void PostAllAlarmMiss(ulong lDevId, int);

    CMapView* mapView() const { return m_view; }
    QTreeWidget* tree() const { return m_ui.m_structureTree; }
    const CEMapDlgForm& form() const { return m_ui; }

signals:
    void sig_emapAlarm(ulong lDevId, int nChannel, int nType, int Status);

public slots:
    void onEmapAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void onUpdateMap();
    void onTreeItemClicked(QTreeWidgetItem* item);
    void mapItemClicked(void* item);
    void slot_DelDevice(long lDevID, long lOrgID);
    void slot_DelGroupOrg(long lOrgID);
    void on_Minibtn_clicked();
    void on_maxBtn_clicked(bool checked);
    void on_closeBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initIcons();
    void applySkin();
    void loadMapInfo();
    void initMapView();
    void addSceneItem(TiXmlElement* element, QTreeWidgetItem* parent);
    bool removeDeviceItems(QTreeWidgetItem* item, long deviceId);

    CEMapDlgForm m_ui;
    CMapView* m_view = nullptr;
    std::vector<int> m_listedIds;
    std::unique_ptr<emap::CMapDocument> m_doc;
    TiXmlElement* m_mapInfo = nullptr;
    int m_mapIcon = 0;
    int m_deviceIcon = 1;
    QList<QIcon> m_icons;
    QRect m_normalGeometry;
};
