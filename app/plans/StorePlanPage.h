/*
 * Declares a widget that brings together a device tree, a list of cameras, a week plan grid and
 * the packet-time and overwrite controls. The cameras are held as plain device and channel numbers
 * in m_entries, while m_index files the visible list items under an int key, so the page keeps
 * data and display side by side. User actions and device updates arrive through the public slots,
 * and one signal carries an int out to whoever is connected. The inline accessors hand out the
 * live widgets and entries, not copies.
 */
#pragma once
// The recording plan page: the cameras the backup program records and its week plan, saved to
// the backup stores, after which the backup program may be restarted to take them.
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QMultiMap>
#include <QWidget>

#include <vector>

class CCameraItemDelegate;
class CMyFilterTreeView;
class CPictureButton;
class CStorePlanTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

class CStorePlanPage : public QWidget {
    Q_OBJECT
public:
    // The three numbers have no default values, so set all of them when an entry is made.
    struct CameraEntry {
        int deviceId;
        int channel;
        int channelType;
    };

    explicit CStorePlanPage(QWidget* parent = nullptr);

    bool IsChannelAdded(int deviceId, int channel) const;

    // What tests look at.
    CStorePlanTable* grid() const { return m_grid; }
    QListWidget* cameraList() const { return CameraList; }
    // The reference follows later changes to the list; iterators into it do not survive an
    // insertion that makes the vector grow.
    const std::vector<CameraEntry>& entries() const { return m_entries; }
    // The text shown by the camera entry in this row of the list.
    QString cameraText(int row) const;
    CCameraItemDelegate* cameraDelegate() const { return m_cameraDelegate; }
    CMyFilterTreeView* deviceTree() const { return m_TreeDevice; }
    QComboBox* packetTimeBox() const { return m_cmbPlanPackettime; }

public slots:
    void on_addCamera_clicked();
    void slot_DbClickDeviceTree(QModelIndex index);
    void slot_ClickDeviceTree(QModelIndex index);
    void slot_SaveStoragePlan();
    void slot_CancelStoragePlan();
    void slot_deleteChannel(QListWidgetItem* item);
    void slot_UpdateDevice(long lDevID);

signals:
    void sig_SendBackUpProgressInfo(int nType);

private:
    void BuildForm();
    void InitText();
    void InitLayout();
    void ApplySkins();
    void LoadStoragePlan();
    void AddCameraRow(int deviceId, int channel, int channelType, const QString& deviceName);
    bool RememberNode(const QModelIndex& index);
    bool SaveStores();
    // A persistent index follows its row when rows above it come or go, and turns invalid once its
    // own row is removed.
    void RemoveCamera(const QPersistentModelIndex& index);

    QWidget* search = nullptr;
    CMyFilterTreeView* m_TreeDevice = nullptr;
    QToolButton* addCamera = nullptr;
    QWidget* center = nullptr;
    QWidget* top = nullptr;
    QLabel* m_lbPackInterval = nullptr;
    QComboBox* m_cmbPlanPackettime = nullptr;
    QLabel* m_lbAlarmRdTime = nullptr;
    QLineEdit* m_EditAlarmPacketTime = nullptr;
    QCheckBox* m_ckbOverWrite = nullptr;
    QWidget* mid = nullptr;
    QLabel* m_lbRecordPlanTime = nullptr;
    QLabel* m_lbCamersApply = nullptr;
    QListWidget* CameraList = nullptr;
    QWidget* bottom = nullptr;
    CPictureButton* m_btnSavePlan = nullptr;
    CPictureButton* m_btnCancel = nullptr;

    CStorePlanTable* m_grid = nullptr;
    // The node numbers below start at 0, so zeros there do not by themselves show that a node was
    // set.
    bool m_hasNode = false;
    int m_nodeKind = 0;
    int m_nodeDevice = 0;
    int m_nodeChannel = 0;
    int m_loadedPacketTime = 0;
    std::vector<CameraEntry> m_entries;
    // A QMultiMap can hold several items under one key, and it does not own them: an item that is
    // deleted must leave the map too, or its pointer dangles.
    QMultiMap<int, QListWidgetItem*> m_index;
    CCameraItemDelegate* m_cameraDelegate = nullptr;
};
