#pragma once
// The device list page: the managed devices of the pressed group (add, edit, delete) above the
// devices found on the network (search, batch add, network change), with one option per protocol.
// One class in four files: DeviceAddPageForm.cpp (form, texts, options, construction),
// DeviceAddPageManaged.cpp (managed table and its actions), DeviceAddPageSearch.cpp (search and
// the result table), DeviceAddPageFound.cpp (adding found devices, network change).
#include "app/bus/configure/LoginInfo.h"
#include "app/core/records/BusRecords.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/SearchProgress.h"

#include "SDK/include/AdapterInterface.h"

#include <QMetaType>
#include <QWidget>

#include <functional>
#include <vector>

Q_DECLARE_METATYPE(LOGININFO)
Q_DECLARE_METATYPE(KD_NET_CONFIGURE)

class CDataCenter;
class CEladticTitle;
class CPictureButton;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
struct DEVICE_INFO;

class CDeviceAddPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<int64_t()>;

    explicit CDeviceAddPage(QWidget* parent = nullptr);
    ~CDeviceAddPage() override;

    void SwitchPage(int index);
    void RefreshDeviceTable();
    void ClearDeviceTable();
    void ClearSearchTable();
    void RefreshSearchTable(int protocol);
    void AppendSearchResults(int protocol);
    void CheckRowsOfProtocol(int protocol);
    // Dispatch thread: hands the reply to the GUI thread with copies of both blocks.
    void ChangeDevInfoResult(const COMMAND_MSG* request, const COMMAND_MSG* reply);
    // The clock of the search's time limit (tests); milliseconds.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Runs the search's time-limit check now (the page's timer does it once a second).
    void CheckSearchTime();

    const devices::CSearchProgress& Search() const { return m_search; }
    int SelectedProtocol() const { return m_selectProtocol; }
    int SelectedGroup() const { return m_lSelOrgID; }
    QRadioButton* Option(int protocol) const;

    QTableWidget* m_tableWidget = nullptr;
    QTableWidget* m_searchtableWidget = nullptr;
    CPictureButton* m_btnAdd = nullptr;
    CPictureButton* m_btnEdit = nullptr;
    CPictureButton* m_btnDel = nullptr;
    CPictureButton* m_btnsearch = nullptr;
    CPictureButton* m_btnadd_all = nullptr;
    CPictureButton* m_btnchgDevNet = nullptr;
    QCheckBox* m_ckAll = nullptr;
    CEladticTitle* m_senior = nullptr;
    QWidget* widget_radio = nullptr;
    QRadioButton* radio_All = nullptr;

signals:
    void sig_ChangeDevInfoResult(int nResult, LOGININFO linfo, KD_NET_CONFIGURE cfg);

public slots:
    void slot_selOrg(ulong lOrgID);
    void slot_Onaddnew();
    void slot_Onedit();
    void slot_ItemDbClicked(QTableWidgetItem* item);
    void slot_Ondel();
    void slot_OnaddSelected();
    void slot_Onsearch();
    void slot_searchResult(int nResult, int nTotal, int nType);
    void slot_tabChange(QAbstractButton* btn);
    void slot_SelectAll(bool checked);
    void slot_OnListSelected(int row, int column);
    void slot_OnSearchItemSel(int row, int column);
    void slot_ChangeDevNetInfo();
    void slot_SearchItemDbClicked(QTableWidgetItem* item);
    void slot_ChangeDevInfoResult(int nResult, LOGININFO linfo, KD_NET_CONFIGURE cfg);

private:
    // Form (DeviceAddPageForm.cpp).
    void BuildForm();
    void SetupTables();
    void SetTexts();
    void SetupRadios();
    void ApplyStyles();
    void MakeConnections();
    void SetSearchControls(bool enabled);
    // Managed table (DeviceAddPageManaged.cpp).
    void ListGroup(int groupId, int& row, int depth, devices::CRowTexts& texts);
    void AddDeviceRow(int row, const DEVICE_INFO& device, const QString& groupName, devices::CRowTexts& texts);
    // Result table (DeviceAddPageSearch.cpp).
    int ProtocolOfOption(const QAbstractButton* btn) const;
    bool RowDisabled(int row) const;
    // Found devices (DeviceAddPageFound.cpp).
    struct TAKEN_ROW {
        QByteArray ip;
        int row;
    };
    std::vector<TAKEN_ROW> TakeCheckedRows() const;
    bool BuildFoundRecord(const TAKEN_ROW& taken, DEVICE_INFO& device) const;
    // Builds the row's record, lets `prepare` finish it, adds it, logs it and marks the row.
    bool AddFoundRow(const TAKEN_ROW& taken, const std::function<void(DEVICE_INFO&)>& prepare);
    int AddFoundDirectly(const std::vector<TAKEN_ROW>& rows);
    int AddFoundWithCommonLogin(const std::vector<TAKEN_ROW>& rows);
    void MarkRowAdded(int row);
    void ChangeRowNet(int row, bool fromButton);
    int RowShowingIp(int row, const QString& ip) const;

    CDataCenter& m_center;
    devices::CSearchProgress m_search;
    int m_selectProtocol = 15;
    QButtonGroup* m_pBtnGroup = nullptr;
    int m_lSelOrgID = 0;
    Clock m_clock;
    QTimer* m_searchTimer = nullptr;
    QRadioButton* m_options[15] = {};
    QLabel* labelup = nullptr;
    QLabel* labdown = nullptr;
    QWidget* widget_2 = nullptr;
    QWidget* m_btnWidget = nullptr;
};
