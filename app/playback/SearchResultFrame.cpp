/*
 * Builds the dialog that lists search hits and turns clicks on them into playback or download
 * requests. Results enter through slot_InsertRecords and reach FillRows, which copies them into
 * m_rows and builds one table row per entry, so that a row number is also an index into m_rows.
 * The row links and the "selected" buttons meet in slot_btnPlay and slot_btnDown, where RowsFor
 * turns a row number or -1 into the rows to act on. Playback leaves as a signal, downloads go to
 * the task sink. m_source tells device results (0) from local ones (1), and the condition texts
 * are kept per source for SetQuerySource.
 */
#include "app/playback/SearchResultFrame.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"
#include "app/playback/SearchRules.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/Splitter.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 672;
constexpr int kContentHeight = 546;
constexpr int kFirstColumnWidth = 50;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

QString Style(const char* key)
{
    return CAppContext::GetInstance()->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf"));
}

QToolButton* Link(const char* key, QWidget* parent)
{
    auto* link = new QToolButton(parent);
    QFont font = link->font();
    font.setBold(true);
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::OpenHandCursor);
    link->setStyleSheet(QStringLiteral("QToolButton{border:0px;color:blue}"));
    link->setText(Tr(key));
    return link;
}

CPictureButton* OperateButton(const char* key, QWidget* parent)
{
    auto* button = new CPictureButton(parent);
    CAppContext::GetInstance()->SkinPictureButton(button, QStringLiteral("UIInside_Operate_Chk"),
                                                  QStringLiteral("PicSetting.Conf"));
    button->setMinimumSize(72, 20);
    button->setText(Tr(key));
    return button;
}

}  // namespace

// The row number is fixed here and sent with both signals, so a cell is valid only for the row it
// was built for; FillRows builds new cells for each list. Without a download link m_download stays
// null, and DownloadLink() returns null with it.
COpratingCell::COpratingCell(int row, QWidget* parent, bool withDownload) : QWidget(parent), m_row(row)
{
    auto* layout = new QHBoxLayout(this);
    m_play = Link("Playback.Play", this);
    layout->addWidget(m_play);
    connect(m_play, &QToolButton::clicked, this, &COpratingCell::onPlay);
    if (withDownload) {
        m_download = Link("Playback.Download", this);
        layout->addWidget(m_download);
        connect(m_download, &QToolButton::clicked, this, &COpratingCell::onDowload);
    } else {
        // With a single link, the expanding spacer takes up the free width and keeps Play at the
        // left edge.
        layout->setAlignment(Qt::AlignLeft);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
}

void COpratingCell::onPlay()
{
    emit play(m_row);
}

void COpratingCell::onDowload()
{
    emit download(m_row);
}

CSearchResultFrame::CSearchResultFrame(QWidget* parent) : CTitleDialog(parent)
{
    RegisterPlaybackMetaTypes();
    // Qt hides a widget when its window flags change, so this is done in the constructor, before
    // the dialog can be on screen.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("CSearchResultFrame"));
    content->setMinimumSize(kContentWidth, kContentHeight);
    // The selector matches the object name set above, which keeps the background off the child
    // widgets. If the two names differ, the rule matches nothing.
    content->setStyleSheet(QStringLiteral("QWidget#CSearchResultFrame{%1}").arg(Style("/MultiView/SUB_BKGround")));
    m_contentLayout->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(9, 9, 9, 9);

    auto* heading = new QLabel(Tr("Playback.Query Condition"), content);
    QFont bold = heading->font();
    bold.setPointSize(10);
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    auto* top = new QFrame(content);
    top->setMinimumSize(654, 56);
    auto* grid = new QGridLayout(top);
    grid->addWidget(new QLabel(Tr("Playback.Query Source:"), top), 0, 0);
    m_lbSource = new QLabel(Tr("Playback.Query Device"), top);
    grid->addWidget(m_lbSource, 0, 1);
    grid->addWidget(new QLabel(Tr("Playback.Query Channel:"), top), 1, 0);
    m_lbChannel = new QLabel(top);
    grid->addWidget(m_lbChannel, 1, 1);
    grid->addWidget(new QLabel(Tr("Playback.Query Time:"), top), 2, 0);
    m_lbTime = new QLabel(top);
    grid->addWidget(m_lbTime, 2, 1);
    m_btnSelAll = OperateButton("Playback.Sel All", top);
    // Being checkable makes the clicked signal carry the new state, which slot_onSelectAll takes
    // as its argument: one press ticks the rows, the next clears them.
    m_btnSelAll->setCheckable(true);
    m_btnPlayAll = OperateButton("Playback.Play Selected", top);
    m_btnDownLoad = OperateButton("Playback.Down Selected", top);
    grid->addWidget(m_btnSelAll, 2, 2);
    grid->addWidget(m_btnPlayAll, 2, 3);
    grid->addWidget(m_btnDownLoad, 2, 4);
    column->addWidget(top);

    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    m_scrollArea = new QScrollArea(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(QStringLiteral(
        "QScrollArea{border:1px solid rgb(176,176,176);border-radius:4px;border-top:0px;border-right:2px;border-bottom:2px;}"));
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_bottom = new QWidget;
    m_bottom->setGeometry(0, 0, 650, 412);
    auto* table = new QVBoxLayout(m_bottom);
    table->setSpacing(0);
    table->setContentsMargins(0, 0, 0, 0);
    m_splitter = new CSplitter(m_bottom);
    m_splitter->setOrientation(Qt::Horizontal);
    m_splitter->setHandleWidth(1);
    m_splitter->setMinimumHeight(19);
    m_splitter->setStyleSheet(Style("/MultiView/ListHead_Split"));
    // A QSplitter takes in widgets created with it as parent, in order of creation. These three
    // labels therefore become sections 0, 1 and 2 and must stay in the order of the table's
    // columns: number, file, links.
    auto* headerNo = new QLabel(Tr("Playback.No"), m_splitter);
    headerNo->setMinimumWidth(65);
    new QLabel(Tr("Playback.File"), m_splitter);
    auto* headerPlay = new QLabel(Tr("Playback.Play"), m_splitter);
    headerPlay->setMinimumWidth(200);
    m_splitter->setStretchFactor(1, 1);
    table->addWidget(m_splitter);
    m_tableWidget = new QTableWidget(m_bottom);
    m_tableWidget->setFocusPolicy(Qt::NoFocus);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->horizontalHeader()->hide();
    m_tableWidget->verticalHeader()->hide();
    m_tableWidget->setColumnCount(3);
    m_tableWidget->setColumnWidth(0, kFirstColumnWidth);
    table->addWidget(m_tableWidget);
    m_scrollArea->setWidget(m_bottom);
    column->addWidget(m_scrollArea);
    resize(kContentWidth, kContentHeight + 30);

    connect(m_btnSelAll, &QToolButton::clicked, this, &CSearchResultFrame::slot_onSelectAll);
    connect(m_btnPlayAll, &QToolButton::clicked, this, &CSearchResultFrame::slot_PlayAll);
    connect(m_btnDownLoad, &QToolButton::clicked, this, &CSearchResultFrame::slot_DownAll);
    connect(m_tableWidget, &QTableWidget::cellClicked, this, &CSearchResultFrame::slot_onTableCellClick);
    // Two signals share a name. The one with position and index leads to the overload that also
    // adjusts the content width; the one with the list of sizes only sets the columns.
    connect(m_splitter, &QSplitter::splitterMoved, this, qOverload<int, int>(&CSearchResultFrame::resizeHeader));
    connect(m_splitter, &CSplitter::splitterMoved, this, qOverload<QList<int>&>(&CSearchResultFrame::resizeHeader));
}

CSearchResultFrame::~CSearchResultFrame() = default;

int CSearchResultFrame::RowCount() const
{
    return m_tableWidget->rowCount();
}

// Gives null for a row that has no item, which includes row numbers outside the table. The pointer
// leads into m_rows, so it holds only until FillRows or slot_ClearResult changes that vector; copy
// the entry to keep it longer.
const KD_Record_Result_Info* CSearchResultFrame::EntryOfRow(int row) const
{
    const QTableWidgetItem* item = m_tableWidget->item(row, 0);
    if (item == nullptr)
        return nullptr;
    // The item keeps its row index; the entry itself is the frame's own copy.
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<size_t>(index)];
}

COpratingCell* CSearchResultFrame::CellOfRow(int row) const
{
    return qobject_cast<COpratingCell*>(m_tableWidget->cellWidget(row, 2));
}

void CSearchResultFrame::SetRowTicked(int row, bool ticked)
{
    if (QTableWidgetItem* item = m_tableWidget->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool CSearchResultFrame::RowTicked(int row) const
{
    const QTableWidgetItem* item = m_tableWidget->item(row, 0);
    return item != nullptr && item->checkState() == Qt::Checked;
}

QString CSearchResultFrame::ChannelText() const
{
    return m_lbChannel->text();
}

QString CSearchResultFrame::TimeText() const
{
    return m_lbTime->text();
}

// The labels and the saved texts change only when the device is found, while the download button
// follows the source either way: shown for 0, hidden for 1, left alone for other values.
void CSearchResultFrame::slot_onSearched(long devId, int channel, QString text, int source)
{
    CDeviceRef device(*CDataCenter::GetInstance(), static_cast<int>(devId));
    if (device) {
        const QString channelText = playback::CameraText(device.DisplayName(), channel);
        m_lbChannel->setText(channelText);
        m_lbTime->setText(text);
        if (source == 0) {
            m_deviceChannel = channelText;
            m_deviceTime = text;
        } else if (source == 1) {
            m_localChannel = channelText;
            m_localTime = text;
        }
        // setChecked does not emit clicked, so this resets the button alone and leaves the row
        // ticks as they are.
        m_btnSelAll->setChecked(false);
    }
    if (source == 0)
        m_btnDownLoad->show();
    else if (source == 1)
        m_btnDownLoad->hide();
}

// The source of -1 matches neither 0 nor 1, so the labels show the new channel and range while the
// texts that SetQuerySource restores, and the download button, stay unchanged.
void CSearchResultFrame::slot_chanelListChange(long devId, int channel, QDateTime begin, QDateTime end, int)
{
    slot_onSearched(devId, channel, playback::RangeText(begin, end), -1);
}

void CSearchResultFrame::slot_onSelectAll(bool ticked)
{
    for (int row = 0; row < RowCount(); ++row)
        SetRowTicked(row, ticked);
}

// Keeps one tick at a time in single-selection mode. Qt toggles a check box before it emits
// cellClicked, so RowTicked sees the new state: with row 0 ticked, ticking row 2 clears row 0,
// while unticking row 2 returns early.
void CSearchResultFrame::slot_onTableCellClick(int row, int column)
{
    if (row < 0 || column < 0 || !m_singleSelection || !RowTicked(row))
        return;
    for (int other = 0; other < RowCount(); ++other) {
        if (other != row)
            SetRowTicked(other, false);
    }
}

// An argument of true means single selection, whatever the slot's name suggests. Entering that
// mode keeps the topmost tick, so ticks on rows 1, 3 and 4 leave only row 1; leaving it changes no
// ticks.
void CSearchResultFrame::slot_onMultiChecked(bool single)
{
    m_singleSelection = single;
    if (!single)
        return;
    bool first = true;
    for (int row = 0; row < RowCount(); ++row) {
        if (!RowTicked(row))
            continue;
        if (!first)
            SetRowTicked(row, false);
        first = false;
    }
}

// An empty list returns early and leaves the former rows in place; slot_ClearResult is the way to
// empty the table. The first record's bLocal sets the source for the whole list. Local results are
// also saved, because SetQuerySource refills the table from that copy.
void CSearchResultFrame::slot_InsertRecords(RECORD_LIST list)
{
    if (list.nCount < 1 || list.records.empty())
        return;
    // Entries beyond the count the list claims are not the search's.
    if (static_cast<int>(list.records.size()) > list.nCount)
        list.records.resize(static_cast<size_t>(list.nCount));
    m_source = list.records.front().bLocal;
    if (m_source == 1)
        m_localResults = list.records;
    FillRows(list.records);
}

void CSearchResultFrame::FillRows(const std::vector<KD_Record_Result_Info>& entries)
{
    // Removing the rows also deletes their items and cell widgets, and with them the old signal
    // connections, so no link of a former list can fire with a row number of the new one.
    m_tableWidget->setRowCount(0);
    m_rows = entries;
    const bool deviceList = !entries.empty() && entries.front().bLocal == 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const KD_Record_Result_Info& entry = entries[i];
        const int row = static_cast<int>(i);
        m_tableWidget->insertRow(row);
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        // EntryOfRow reads this index back. The visible number is one higher, so the row showing 1
        // holds index 0.
        number->setData(Qt::UserRole, row);
        m_tableWidget->setItem(row, 0, number);
        m_tableWidget->setItem(row, 1,
                               new QTableWidgetItem(playback::ResultRowText(QDateTime::fromSecsSinceEpoch(entry.StartTime),
                                                                            QDateTime::fromSecsSinceEpoch(entry.EndTime),
                                                                            entry.FileSize)));
        // The link is offered for device results only, and not where the device's bIp equals
        // kAddressCloud. An entry whose device is not found keeps its link.
        bool withDownload = deviceList;
        if (withDownload) {
            CDeviceRef device(*CDataCenter::GetInstance(), entry.DeviceId);
            withDownload = !(device && device->bIp == core::kAddressCloud);
        }
        auto* cell = new COpratingCell(row, m_tableWidget, withDownload);
        m_tableWidget->setCellWidget(row, 2, cell);
        connect(cell, &COpratingCell::play, this, &CSearchResultFrame::slot_btnPlay);
        if (withDownload)
            connect(cell, &COpratingCell::download, this, &CSearchResultFrame::slot_btnDown);
    }
}

// The condition texts and m_localResults are left alone, so the local list can still be shown
// again after a clear.
void CSearchResultFrame::slot_ClearResult()
{
    m_tableWidget->setRowCount(0);
    m_rows.clear();
}

// Asking for the current source does nothing, and since m_source starts at 0, neither does a first
// call with 0. The new value is stored before the signal goes out, so a slot that reads
// QuerySource() sees it. Device rows are cleared and left to the receiver of the signal; local
// rows are rebuilt from the saved copy, without ticks.
void CSearchResultFrame::SetQuerySource(int source)
{
    if (source == m_source)
        return;
    m_source = source;
    if (source == 0) {
        m_lbSource->setText(Tr("Playback.Query Device"));
        m_lbChannel->setText(m_deviceChannel);
        m_lbTime->setText(m_deviceTime);
        slot_ClearResult();
        emit sig_ShowDevQueryResult();
    } else if (source == 1) {
        m_lbSource->setText(Tr("Playback.Query Local"));
        m_lbChannel->setText(m_localChannel);
        m_lbTime->setText(m_localTime);
        FillRows(m_localResults);
    }
}

// A row of 0 or more yields that row alone, ticked or not. With rows 0 and 2 ticked, -1 gives {0,
// 2} and 1 gives {1}. Rows without an entry are left out, which is why the play and download slots
// use EntryOfRow without a null test.
std::vector<int> CSearchResultFrame::RowsFor(int row) const
{
    std::vector<int> rows;
    if (row >= 0) {
        if (EntryOfRow(row) != nullptr)
            rows.push_back(row);
        return rows;
    }
    for (int r = 0; r < RowCount(); ++r) {
        if (RowTicked(r) && EntryOfRow(r) != nullptr)
            rows.push_back(r);
    }
    return rows;
}

void CSearchResultFrame::Prompt(const char* key)
{
    TipsDlg prompt(this);
    prompt.ShowTips(Tr(key), Tr("System.Prompt"), true, 0);
}

void CSearchResultFrame::slot_btnPlay(int row)
{
    const std::vector<int> rows = RowsFor(row);
    // The first chosen row decides between pictures and recordings for the whole selection. The
    // emptiness test must come first, as front() on an empty vector is undefined.
    const bool picture = !rows.empty() && EntryOfRow(rows.front())->bPicture != 0;
    DebugPrint("bPic: %d\n", picture ? 1 : 0);
    if (rows.empty()) {
        Prompt("Tip.Please select one record!");
        return;
    }
    Series_Play_Info_t info;
    // Source, device and channel are written on each pass and so end up as those of the last row,
    // while files gathers the entries in table order.
    for (int r : rows) {
        const KD_Record_Result_Info* entry = EntryOfRow(r);
        info.nSourceFlag = entry->bLocal;
        info.nDeviceId = entry->DeviceId;
        info.nChannel = entry->Channel;
        info.files.push_back(*entry);
    }
    // Pictures go out with the direct-download and fetch flags under a new sequence number, and
    // the dialog stays open. For recordings it hides once the signal has been sent.
    if (picture) {
        info.nSessionId = CAppContext::GetInstance()->NewRequestSeq();
        info.bDirectDownload = 1;
        info.bFetch = 1;
        emit sig_startfilePlayback(info);
        return;
    }
    emit sig_startfilePlayback(info);
    hide();
}

void CSearchResultFrame::slot_PlayAll()
{
    slot_btnPlay(-1);
}

// Each row becomes a by-file task of its own, so three ticked rows give three tasks with one entry
// each. The move hands ownership to the sink, and the task must not be used after it.
void CSearchResultFrame::slot_btnDown(int row)
{
    const std::vector<int> rows = RowsFor(row);
    for (int r : rows) {
        const KD_Record_Result_Info* entry = EntryOfRow(r);
        auto task = std::make_unique<playback::DOWNLOAD_TASK>();
        task->bByFile = true;
        task->entries.push_back(*entry);
        task->nDeviceId = entry->DeviceId;
        task->nChannel = entry->Channel;
        task->nMode = media::kModeDownloadFile;
        if (m_taskSink)
            m_taskSink(std::move(task));
    }
    Prompt(rows.empty() ? "Tip.Please select one record!" : "Tip.Insert to the download list!");
}

void CSearchResultFrame::slot_DownAll()
{
    slot_btnDown(-1);
}

void CSearchResultFrame::resizeHeader(int, int)
{
    QList<int> sizes = m_splitter->sizes();
    resizeHeader(sizes, true);
}

void CSearchResultFrame::resizeHeader(QList<int>& sizes)
{
    resizeHeader(sizes, false);
}

// The table's own header is hidden, so its columns take their widths from the splitter. Sizes of
// 65, 400 and 200 give columns of 65, 401 and 200. Fewer than three sizes would make the index
// reads invalid, hence the early return.
void CSearchResultFrame::resizeHeader(QList<int>& sizes, bool manual)
{
    if (sizes.size() < 3)
        return;
    m_tableWidget->setColumnWidth(0, sizes[0]);
    m_tableWidget->setColumnWidth(1, sizes[1] + 1);
    m_tableWidget->setColumnWidth(2, sizes[2]);
    // A fixed width larger than the viewport makes the scroll area scroll sideways instead of
    // squeezing the columns.
    if (manual)
        m_bottom->setFixedWidth(playback::ResultTableWidth(sizes[0], sizes[1], m_scrollArea->width()));
}
