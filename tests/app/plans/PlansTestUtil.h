#pragma once
// A data center with three devices, the tour and backup stores in a scratch user folder, answered
// prompts, the operation-log lines posted, and synthetic drops of device-tree channel nodes.
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/plans/MonitorPlanTable.h"
#include "app/store/MonitorScheme.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>

#include <memory>
#include <vector>

namespace planstest {

// Gate: 4 channels; device 2 has no name; Cam is an IP camera (type 2).
inline const char* kDevices = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="10" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="2" bIp="0" MAC="" DevName="" Adress="10.0.0.2" Port="9000" UserName="u" PassWord="p" TotalChannel="8" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="3" bIp="0" MAC="" DevName="Cam" Adress="10.0.0.3" Port="80" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="2" OrgID="0" />
</DeviceInfo>
)";

// The drag data of channel nodes, as the device tree encodes them; `nodes` keeps the nodes alive.
inline QMimeData* ChannelDrag(std::vector<std::unique_ptr<CTreeNodeItem>>& nodes,
                              const std::vector<std::pair<int, int>>& channels)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    for (const auto& [device, channel] : channels) {
        nodes.push_back(std::make_unique<CTreeNodeItem>(treenode::kNodeChannel, device, channel));
        QMap<int, QVariant> roles;
        roles.insert(treenode::kNodeRole, qlonglong(reinterpret_cast<quintptr>(nodes.back()->node())));
        stream << 0 << 0 << roles;
    }
    auto* data = new QMimeData;
    data->setData(QLatin1String(widgets::kItemModelMimeType), encoded);
    return data;
}

// A drop of channel nodes on `target`.
inline void DropChannels(QWidget* target, const std::vector<std::pair<int, int>>& channels,
                         std::vector<std::unique_ptr<CTreeNodeItem>>& nodes)
{
    std::unique_ptr<QMimeData> data(ChannelDrag(nodes, channels));
    QDropEvent event(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Straight to the widget's handler: the application would route a drop without a drag
    // behind it elsewhere.
    static_cast<QObject*>(target)->event(&event);
}

class PlansFixture : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::vector<QString> prompts;
    int answer = 1;
    QWidget dragSource;  // stands for the device tree a drag of this process started in
    std::vector<std::unique_ptr<CTreeNodeItem>> nodes;

    void SetUp() override
    {
        CDataCenter* center = CDataCenter::GetInstance();
        loaded = std::make_unique<coretest::LoadedDataCenter>(*center, kDevices);
        center->SetProgramFolder(loaded->Tree().ProgramFolder());
        center->GetMonitorScheme()->LoadFile(SchemePath().toUtf8().constData());
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return answer;
        });
        CMonitorPlanTable::SetDropSource([this](const QDropEvent*) { return &dragSource; });
        LogLines();
        StopTour();
    }

    void TearDown() override
    {
        StopTour();
        CMonitorPlanTable::SetDropSource({});
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        nodes.clear();
        loaded.reset();
        CDataCenter::ReleaseInstance();
    }

    QString SchemePath() const { return loaded->Tree().Path(QStringLiteral("User/admin/MonitorScheme.xml")); }
    XMLMonitorScheme* Store() const { return CDataCenter::GetInstance()->GetMonitorScheme(); }

    // The tasks as a fresh store reads them from the file.
    std::vector<std::string> StoredNames() const
    {
        XMLMonitorScheme fresh;
        std::vector<std::string> names;
        if (fresh.LoadFile(SchemePath().toUtf8().constData()) != 0)
            return names;
        for (XMLTask* task = fresh.FirstTask(); task != nullptr; task = fresh.NextTask())
            names.emplace_back(task->name);
        return names;
    }

    // Later writes of the tour store fail: its file's folder is gone.
    void BreakStore() { Store()->LoadFile("/nonexistent-folder/MonitorScheme.xml"); }

    static void StartTour(const char* name)
    {
        APP_RUN_STATE& state = CAppContext::GetInstance()->m_runState;
        state.nTourRunning = 1;
        state.strTaskName = name;
    }

    static void StopTour()
    {
        APP_RUN_STATE& state = CAppContext::GetInstance()->m_runState;
        state.nTourRunning = 0;
        state.strTaskName.clear();
    }

    // The texts of the operation-log lines posted since the last call.
    static std::vector<QString> LogLines()
    {
        std::vector<QString> lines;
        COMMAND_MSG msg{};
        while (CAppContext::GetInstance()->TakeFirstGuiMessage(&msg) == 0) {
            EXPECT_EQ(msg.Code, 5);
            EXPECT_EQ(msg.SubType, 10);
            lines.push_back(QString::fromUtf8(msg.Text1));
        }
        return lines;
    }

    QMimeData* ChannelDrag(const std::vector<std::pair<int, int>>& channels) { return planstest::ChannelDrag(nodes, channels); }
    void Drop(QWidget* target, const std::vector<std::pair<int, int>>& channels) { DropChannels(target, channels, nodes); }
};

}  // namespace planstest
