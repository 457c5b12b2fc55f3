/*
 * Holds the wall canvas inside a resizable frame and keeps the map from decoder id to monitor.
 * Loading sizes the frame, creates the monitors and binds them; saving collects the frame size and
 * monitors into a layout and writes it. A decoder is bound to at most one monitor in the map,
 * which onDecoderSeted maintains when an assignment changes. saveDecoderSetting hands the bindings
 * to the data center as plain ids, and both loading and saving call it.
 */
#include "app/tvwall/TVWall.h"

#include "app/core/DataCenter.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"
#include "app/tvwall/FormResizer.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallLayout.h"

#include <tinyxml.h>

#include <map>

using namespace tvwall;

namespace {

// The largest wall a layout file may ask for.
constexpr int kMaxWallSide = 8192;

}  // namespace

CTVWall::CTVWall(QWidget* parent) : QScrollArea(parent), m_pResizer(new FormResizer), m_pGridPanel(nullptr)
{
    setObjectName(QStringLiteral("CTVWall"));
    m_pGridPanel = new CGridPanel(this);
    m_pResizer->setFormWindow(m_pGridPanel);
    // resize respects this maximum, so a layout file asking for a width of 20000 gets 8192.
    m_pResizer->setMaximumSize(kMaxWallSide, kMaxWallSide);
    // setWidget takes ownership of the frame. With widgetResizable off, the frame keeps its own
    // size and the area scrolls when it does not fit.
    setWidget(m_pResizer);
    setWidgetResizable(false);
    m_pResizer->resize(kDefaultWallWidth, kDefaultWallHeight);
    connect(m_pGridPanel, &CGridPanel::channelFocused, this, &CTVWall::channelFocused);
}

CTVWall::~CTVWall()
{
    // The frame (and with it the canvas and its monitors) goes before the binding map.
    delete takeWidget();
}

void CTVWall::forgetMonitor(CGridPanelItem* item)
{
    // The map is keyed by decoder, so the monitor is searched for by value. Only the pointer is
    // compared; the item itself is not accessed.
    for (auto it = m_decoderItems.begin(); it != m_decoderItems.end();) {
        if (it.value() == item)
            it = m_decoderItems.erase(it);
        else
            ++it;
    }
}

void CTVWall::bind(unsigned long devId, CGridPanelItem* item)
{
    // Id 0 names no decoder.
    if (devId != 0)
        m_decoderItems.insert(devId, item);
}

void CTVWall::loadFromXML(QString fileName)
{
    if (fileName.isNull())
        return;
    const QByteArray path = fileName.toUtf8();
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path.constData())) {
        // A file that is there but does not parse is kept as .bad before a save replaces it.
        store::KeepBrokenFile(path.constData(), store::kFileError);
        // Returning before saveDecoderSetting leaves the bindings and the published ids as they
        // were.
        m_lastLoad = 1;
        return;
    }
    WallLayout layout;
    m_lastLoad = ReadLayout(doc, layout);
    if (layout.hasSize) {
        // At least 1 x 1, so a zero or negative size from the file still gives a valid frame.
        m_pResizer->resize(layout.size.expandedTo(QSize(1, 1)));
        m_decoderItems.clear();
        for (const MonitorEntry& entry : layout.monitors) {
            // addItem takes no position, so the rectangle is set on the canvas beforehand.
            m_pGridPanel->setPendingRect(entry.rect);
            CGridPanelItem* item = m_pGridPanel->addItem(false);
            if (item == nullptr)
                continue;
            item->setDevice(entry.devId);
            bind(entry.devId, item);
            // 0 asks for the data center's screen count; the count read from the file is not used
            // here.
            changeScreenNum(entry.devId, 0);
        }
        m_pGridPanel->clearPendingRect();
    }
    saveDecoderSetting();
}

bool CTVWall::savetoXML(QString fileName)
{
    if (fileName.isNull())
        return false;
    // Published before the file is written, so the bindings reach the data center even when the
    // save fails.
    saveDecoderSetting();
    WallLayout layout;
    layout.hasSize = true;
    layout.size = m_pResizer->size();
    const auto& items = m_pGridPanel->items();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        MonitorEntry entry;
        entry.rect = it.value().boundingRect();
        entry.screens = it.key()->screenCount();
        entry.devId = it.key()->devId();
        layout.monitors.append(entry);
    }
    TiXmlDocument doc;
    WriteLayout(layout, doc);
    return store::SaveDocument(doc, fileName.toUtf8().constData());
}

void CTVWall::changeEditMode(bool bEditable)
{
    m_pGridPanel->setEditable(bEditable);
    m_pResizer->setState(bEditable ? kHandleActive : kHandleHidden);
}

void CTVWall::setShowMessage(QString sMsg, int devID, int channel) { m_pGridPanel->setShowMessage(sMsg, devID, channel); }

void CTVWall::onDecoderSeted(ulong devId, ulong oldId, CGridPanelItem* item)
{
    // If A holds decoder 5 and B changes from 7 to 5, A is set to 0, entries 5 and 7 are erased,
    // and 5 is bound to B. A devId of 0 only removes the old binding, since bind refuses it.
    auto found = m_decoderItems.find(devId);
    if (found != m_decoderItems.end()) {
        if (found.value() != item)
            found.value()->setDevice(0);
        m_decoderItems.erase(found);
    }
    auto old = m_decoderItems.find(oldId);
    // The old id may already belong to another monitor, whose binding must stay.
    if (old != m_decoderItems.end() && old.value() == item)
        m_decoderItems.erase(old);
    bind(devId, item);
}

void CTVWall::changeScreenNum(ulong lDevID, int num)
{
    // 0 means "use the data center's count"; if that is 0 as well, 0 is passed on.
    if (num == 0)
        num = CDataCenter::GetInstance()->GetOnlineDeviceValue(static_cast<int>(lDevID));
    m_pGridPanel->changeScreenNum(lDevID, num);
}

void CTVWall::saveDecoderSetting()
{
    std::map<unsigned long, unsigned long> ids;
    for (auto it = m_decoderItems.cbegin(); it != m_decoderItems.cend(); ++it)
        ids[it.key()] = it.value()->key();
    CDataCenter::GetInstance()->SetTvWallDecoders(std::move(ids));
}
