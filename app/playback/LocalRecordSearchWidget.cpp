/*
 * Builds the search form and turns its fields into one query against the local index, which the
 * owner supplies as a function. A search clears the old results, checks the time range and the
 * selected channel, runs the query and sends the entries out in a signal. The record type is kept
 * up to date by the kind and type slots, so the search reads it from the member and not from the
 * box. A timer separately polls the owner's position function and passes the value on as a signal.
 */
#include "app/playback/LocalRecordSearchWidget.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"
#include "app/playback/SearchForm.h"
#include "app/playback/SearchRules.h"
#include "app/playback/SearchTree.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimerEvent>
#include <QTreeWidget>

#include <cmath>

using namespace playback;

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

CLocalRecordSearchWidget::CLocalRecordSearchWidget(QWidget* parent, IndexQuery query, PositionSource position)
    : QWidget(parent), m_indexQuery(std::move(query)), m_position(std::move(position))
{
    setObjectName(QStringLiteral("CLocalRecordSearchWidget"));
    // The form must exist first: the tree wraps one of its widgets and the connections below use
    // its buttons.
    BuildForm();
    m_tree = std::make_unique<CSearchTree>(*m_form.tree, *CDataCenter::GetInstance(), nullptr, nullptr);
    m_tree->Populate();
    m_timerId = startTimer(kTickMs);
    // Filled before the connections are made; the index change at the end of the constructor then
    // reaches slot_OnChangeType and sets the record type.
    FillTypeBox();
    connect(m_form.kinds, &QButtonGroup::idClicked, this, &CLocalRecordSearchWidget::slot_btnRecordOrPic);
    connect(m_form.type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CLocalRecordSearchWidget::slot_OnChangeType);
    connect(m_form.search, &QToolButton::clicked, this, &CLocalRecordSearchWidget::slot_btnSearch);
    connect(this, &CLocalRecordSearchWidget::sig_Messagebox, this, &CLocalRecordSearchWidget::slot_Messagebox);
    connect(m_form.showResult, &QToolButton::clicked, this, &CLocalRecordSearchWidget::sig_showSearchResult);
    m_form.showResult->hide();
    // Manual recordings first.
    m_form.type->setCurrentIndex(1);
}

CLocalRecordSearchWidget::~CLocalRecordSearchWidget()
{
    killTimer(m_timerId);
}

void CLocalRecordSearchWidget::BuildForm()
{
    m_form = BuildSearchForm(this, false);
}

void CLocalRecordSearchWidget::FillTypeBox()
{
    static constexpr const char* kRecords[] = {"Playback.Normal", "Playback.Manual", "Playback.Alarm", "Playback.Motion"};
    static constexpr const char* kPictures[] = {"Playback.Manual", "Playback.Alarm", "Playback.Motion"};
    // Clearing and refilling would each report an index change, and slot_OnChangeType would run on
    // a half-filled box.
    const QSignalBlocker quiet(m_form.type);
    m_form.type->clear();
    if (m_pictureMode != 0) {
        for (int i = 0; i < 3; ++i)
            m_form.type->addItem(Tr(kPictures[i]), i);
    } else {
        for (int i = 0; i < 4; ++i)
            m_form.type->addItem(Tr(kRecords[i]), i);
    }
    m_form.type->setCurrentIndex(0);
}

void CLocalRecordSearchWidget::InsertDevice(long devId)
{
    m_tree->InsertDevice(static_cast<int>(devId));
}

void CLocalRecordSearchWidget::RemoveDevice(long devId, long groupId)
{
    m_tree->RemoveDevice(static_cast<int>(devId), static_cast<int>(groupId));
}

void CLocalRecordSearchWidget::UpdateDevice(long devId)
{
    m_tree->UpdateDevice(static_cast<int>(devId));
}

void CLocalRecordSearchWidget::RenameGroup(long groupId)
{
    m_tree->RenameGroup(static_cast<int>(groupId));
}

void CLocalRecordSearchWidget::slot_btnRecordOrPic(int type)
{
    m_pictureMode = type;
    FillTypeBox();
    // FillTypeBox resets the box to index 0 with its signals blocked, so the type code for index 0
    // has to be set here.
    m_recordType = LocalTypeCode(0, type != 0);
}

void CLocalRecordSearchWidget::slot_OnChangeType(int index)
{
    m_recordType = LocalTypeCode(index, m_pictureMode != 0);
}

void CLocalRecordSearchWidget::Prompt(const char* key)
{
    TipsDlg prompt(this);
    prompt.ShowTips(Tr(key), Tr("System.Prompt"), true, 0);
}

void CLocalRecordSearchWidget::slot_Messagebox(QString title, QString message)
{
    TipsDlg prompt(this);
    prompt.ShowTips(message, title, true, 0);
}

void CLocalRecordSearchWidget::slot_btnSearch()
{
    emit sig_ClearResult();
    const QDate day = m_form.calendar->selectedDate();
    m_begin = QDateTime(day, m_form.begin->time());
    m_end = QDateTime(day, m_form.end->time());
    // Both times use the same day, so a range cannot cross midnight, and equal times are refused:
    // 08:00:00 to 08:00:00 gives the prompt.
    if (m_begin.toSecsSinceEpoch() >= m_end.toSecsSinceEpoch()) {
        Prompt("Tip.The set time is error!");
        return;
    }
    QTreeWidgetItem* item = m_form.tree->currentItem();
    if (CSearchTree::Kind(item) != kNodeChannel) {
        Prompt("Tip.Please select one channel to search!");
        return;
    }
    const int devId = CSearchTree::DeviceOf(item);
    const int channel = CSearchTree::Id(item);
    QByteArray address;
    {
        // The inner scope gives up the device reference before the query runs; the address is a
        // copy and stays usable.
        CDeviceRef device(*CDataCenter::GetInstance(), devId);
        if (!device)
            return;
        address = QByteArray(device->Adress);
    }
    QUERY_SOURCE source;
    source.picture = m_pictureMode != 0;
    source.devId = devId;
    source.channel = channel;
    source.begin = m_begin;
    source.end = m_end;
    source.type = m_recordType;
    source.local = true;
    source.address = address;
    m_query = MakeQuery(source);
    SetQueryId(&m_query, CAppContext::GetInstance()->NewRequestSeq());

    // The entries are copied into the list that travels with the signal: nothing stays behind.
    RECORD_LIST list;
    // The query writes straight into this buffer, so it gets its full size first and is cut to the
    // number found afterwards.
    list.records.resize(kMaxQueryCount);
    const int found = m_indexQuery ? m_indexQuery(m_query, list.records.data(), kMaxQueryCount) : 0;
    if (found > 0) {
        // The count is capped at the capacity, so a larger return value cannot add blank entries
        // to the list.
        list.records.resize(static_cast<size_t>(std::min(found, kMaxQueryCount)));
        list.nCount = static_cast<int>(list.records.size());
        emit sig_InsertRecords(list);
    } else {
        Prompt(m_pictureMode != 0 ? "Tip.There is no picture!" : "Tip.There is no record!");
    }
    // Sent even when nothing was found, so listeners learn which channel and range were searched;
    // the result window is asked for only when there are entries.
    emit sig_Searched(devId, channel, RangeText(m_begin, m_end), 1);
    if (found > 0)
        emit sig_showSearchResult();
}

void CLocalRecordSearchWidget::ReportPosition()
{
    int wnd = -1;
    float position = 0;
    if (!m_position || !m_position(&wnd, &position))
        return;
    int perMille = static_cast<int>(std::trunc(position * kPositionPerMille));
    // A value outside the scale goes to the start and is not clamped to the nearer end: a position
    // of 1.2 is reported as 0.
    if (perMille < 0 || perMille > kPositionPerMille)
        perMille = 0;
    emit sig_setWndPose(wnd, static_cast<unsigned long>(perMille), false);
}

void CLocalRecordSearchWidget::timerEvent(QTimerEvent* event)
{
    // Other timers of this object also arrive here, so the id is compared.
    if (event->timerId() == m_timerId)
        ReportPosition();
}
