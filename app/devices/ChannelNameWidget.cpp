/*
 * Shows one page of a device's channel names, moves edits between the fields and a single
 * in-memory block, and sends that block back whole. GetChannelName starts a fetch and blocks in a
 * local event loop until onGetChannelName accepts an answer for the same device. ShowPage copies
 * from the block to the fields and StorePage copies back, so a page has to be stored before the
 * other one is shown. OK stays disabled until a successful answer has filled the block.
 */
#include "app/devices/ChannelNameWidget.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/devices/ChannelNameRules.h"
#include "app/devices/DevicesConstants.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

using namespace devices;

CChannelNameWidget::CChannelNameWidget(QWidget* parent) : CTitleDialog(parent)
{
    // The block has no initializer of its own, and Block() can be read before any answer has
    // arrived.
    std::memset(&m_channelNameCfg, 0, sizeof m_channelNameCfg);
    // A queued connection can carry the block to onGetChannelName only if its type is registered.
    qRegisterMetaType<KD_CHANNELNAME_CFG>("KD_CHANNELNAME_CFG");
    resize(381, 393);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("widget"));
    form->resize(370, 361);
    auto* grid = new QGridLayout(form);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    for (int pair = 0; pair < kNamesPerPage; ++pair) {
        const QString suffix = pair == 0 ? QString() : QStringLiteral("_%1").arg(pair + 1);
        m_lbChannels[pair] = new QLabel(QString::number(pair + 1), form);
        m_lbChannels[pair]->setObjectName(QStringLiteral("label") + suffix);
        m_edNames[pair] = new QLineEdit(form);
        m_edNames[pair]->setObjectName(QStringLiteral("lineEdit") + suffix);
        m_edNames[pair]->setMaxLength(kNameChars);
        // Two label and field pairs share a row: pair 0 takes row 0, columns 0 and 1, and pair 5
        // takes row 2, columns 3 and 4. Pair 15 ends in row 7, just above the buttons.
        const int row = pair / 2;
        const int column = pair % 2 == 0 ? 0 : 3;
        grid->addWidget(m_lbChannels[pair], row, column);
        grid->addWidget(m_edNames[pair], row, column + 1);
    }
    m_btnPre = new QPushButton(QStringLiteral("<"), form);
    m_btnPre->setObjectName(QStringLiteral("m_btnPre"));
    m_btnNext = new QPushButton(QStringLiteral(">"), form);
    m_btnNext->setObjectName(QStringLiteral("m_btnNext"));
    m_btnOK = new QPushButton(QStringLiteral("OK"), form);
    m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), form);
    m_btnCancel->setObjectName(QStringLiteral("m_btnCancel"));
    grid->addWidget(m_btnPre, 8, 2);
    grid->addWidget(m_btnNext, 8, 3);
    grid->addWidget(m_btnOK, 9, 1);
    grid->addWidget(m_btnCancel, 9, 4);
    m_contentLayout->addWidget(form);
    connect(m_btnOK, &QPushButton::clicked, this, &CChannelNameWidget::slot_onOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &CChannelNameWidget::slot_onCancelClick);
    connect(m_btnPre, &QPushButton::clicked, this, &CChannelNameWidget::slot_onPrevious);
    connect(m_btnNext, &QPushButton::clicked, this, &CChannelNameWidget::slot_onNextPage);
}

CChannelNameWidget::~CChannelNameWidget() = default;

void CChannelNameWidget::GetChannelName(long lDevID, int nChannelCount)
{
    m_lDevID = lDevID;
    m_nChannelCount = nChannelCount;
    // Nothing of another device may be sent before this device's names are in.
    m_btnOK->setEnabled(false);
    m_waiting = true;
    QEventLoop loop;
    // Connected before the request goes out, so an answer that arrives during the wait finds the
    // loop to end.
    connect(this, &CChannelNameWidget::sig_exit, &loop, &QEventLoop::quit);
    CConfigureHandle::GetInstance()->GetChannelName(static_cast<int>(lDevID));
    // The answer may already have come in while the request was posted.
    if (m_waiting)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void CChannelNameWidget::onGetChannelName(long lDevID, KD_CHANNELNAME_CFG cfg, int nResult)
{
    // An answer for another device neither ends the wait nor touches the block.
    if (lDevID != m_lDevID)
        return;
    m_waiting = false;
    // Quitting only marks the loop to end, so when this runs inside that loop the page below is
    // filled before GetChannelName returns.
    emit sig_exit();
    // A failed answer ends the wait too, but OK stays disabled and the block is unchanged.
    if (nResult != 0)
        return;
    m_channelNameCfg = cfg;
    m_bFirstPage = true;
    ShowPage();
    // Exactly 16 channels still fit on one page; the 17th brings up the page buttons.
    const bool twoPages = m_nChannelCount > kNamesPerPage;
    m_btnPre->setVisible(twoPages);
    m_btnNext->setVisible(twoPages);
    m_btnPre->setEnabled(false);
    m_btnNext->setEnabled(true);
    m_btnOK->setEnabled(true);
}

void CChannelNameWidget::ShowPage()
{
    for (int pair = 0; pair < kNamesPerPage; ++pair) {
        const int channel = PairChannel(pair, m_bFirstPage);
        m_lbChannels[pair]->setText(QString::number(channel + 1));
        const bool editable = PairEditable(pair, m_bFirstPage, m_nChannelCount);
        if (editable)
            m_edNames[pair]->setText(ChannelNameText(m_channelNameCfg, channel));
        m_edNames[pair]->setEnabled(editable);
    }
}

// The page is a parameter because the fields belong to the page on show, whatever is to be shown
// next. The editable test matches the one in ShowPage, so fields it did not fill are not written
// to the block.
void CChannelNameWidget::StorePage(bool firstPage)
{
    for (int pair = 0; pair < kNamesPerPage; ++pair) {
        if (PairEditable(pair, firstPage, m_nChannelCount))
            StoreChannelName(m_channelNameCfg, PairChannel(pair, firstPage), m_edNames[pair]->text());
    }
}

void CChannelNameWidget::slot_onNextPage()
{
    // Must come before ShowPage, which overwrites the same fields with the second page's names.
    StorePage(true);
    m_btnPre->setEnabled(true);
    m_btnNext->setEnabled(false);
    m_bFirstPage = false;
    ShowPage();
}

void CChannelNameWidget::slot_onPrevious()
{
    StorePage(false);
    m_btnPre->setEnabled(false);
    m_btnNext->setEnabled(true);
    m_bFirstPage = true;
    ShowPage();
}

void CChannelNameWidget::slot_onOkClick()
{
    // Only the visible page can hold unsaved edits, since each page turn has already stored the
    // other one.
    StorePage(m_bFirstPage);
    CConfigureHandle::GetInstance()->SetChannelName(static_cast<int>(m_lDevID), m_channelNameCfg);
    accept();
}

void CChannelNameWidget::slot_onCancelClick()
{
    reject();
}
