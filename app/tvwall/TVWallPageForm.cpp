/*
 * Builds the decoder page's widgets and gives them their texts. setupUi lays out a header strip,
 * the wall beside the right-hand stack, and a button bar, and has the two private builders append
 * the stack's pages. Labels and translated lists are still empty after that; retranslateUi fills
 * them through the pointers setupUi stored, so it must run second. The page's code works on these
 * widgets directly and exchanges combo box choices as indexes, so the order of the items matters
 * as much as their wording.
 */
#include "app/tvwall/TVWallPageForm.h"

#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/RemoteEntryRules.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>

using namespace tvwall;

namespace {

// The #top selector matches the object name given in setupUi. It also keeps the border and
// gradient on the strip itself, since a style sheet otherwise reaches child widgets too.
const char* const kTopStyle =
    "QWidget#top{border-bottom:1px solid rgb(176, 176, 176);background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(253, 253, 253, 255), stop:1 rgba(230, 230, 230, 255));}";
// The first rule is tied to the object name "bottom"; the second has no name and so colours the
// text of any QToolButton inside the bar.
const char* const kBottomStyle =
    "QWidget#bottom{border-top:1px solid rgb(176, 176, 176);background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(249, 249, 249, 255), stop:1 rgba(221, 218, 217, 255));}QToolButton{color:white;}";
const char* const kEditorStyle =
    "QWidget#stackpage2{border-left:1px solid #b2b2b2;background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 #f7f7f7, stop:1 #e4e4e4);}";

// Creates the label without text. Its wording comes from retranslateUi, or from
// changeFocusedChannel in the case of m_lbtagetChannel.
QLabel* Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Returns the widget with its concrete type, so creating, naming and storing it fit in one
// expression. The names are not decoration: style sheet selectors and Qt's lookup of slots by name
// depend on them.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A checkable button serves as an on/off switch whose state is read with isChecked(); the others
// only send clicks.
CPictureButton* Button(QWidget* parent, const char* name, bool checkable = false)
{
    auto* button = Named(new CPictureButton(parent), name);
    button->setCheckable(checkable);
    return button;
}

// Clears first, so a repeated call replaces the items instead of appending them. This also drops
// the current choice, and a caller that wants anything but the first item must select it
// afterwards. Item n is the translation of keys[n], which ties the key order to the indexes kept
// in the forms.
void FillKeys(QComboBox* box, const QStringList& keys)
{
    box->clear();
    for (const QString& key : keys)
        box->addItem(Tr(key.toLatin1().constData()));
}

}  // namespace

// Needs a fresh page, because it installs the page's layout. The grid has the header in row 0, the
// wall and the stack side by side in row 1, and the button bar in row 2; header and bar span all
// three columns.
void Ui_CTVWallPage::setupUi(QWidget* page)
{
    page->setObjectName(QStringLiteral("CTVWallPage"));
    page->resize(802, 444);
    gridLayout = Named(new QGridLayout(page), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    top = Named(new QWidget(page), "top");
    top->setFixedHeight(30);
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QLatin1String(kTopStyle));
    Named(new QHBoxLayout(top), "horizontalLayout_2")->setSpacing(10);
    gridLayout->addWidget(top, 0, 0, 1, 3);

    m_TVWall = Named(new CTVWall(page), "m_TVWall");
    m_TVWall->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    gridLayout->addWidget(m_TVWall, 1, 0);

    // The stack must exist before the two builders run, as they use it as parent and add their
    // pages to it. The narrow width limits leave extra room to the wall, whose horizontal policy
    // is Expanding.
    rightStack = Named(new QStackedWidget(page), "rightStack");
    rightStack->setMinimumWidth(164);
    rightStack->setMaximumWidth(165);
    gridLayout->addWidget(rightStack, 1, 1);
    // The order of these two calls fixes the page indexes: the tour settings become 0 and the
    // editor 1, the numbers the page passes to setCurrentIndex.
    setupTourPage();
    setupRemotePage();

    bottom = Named(new QWidget(page), "bottom");
    bottom->setFixedHeight(36);
    bottom->setAttribute(Qt::WA_StyledBackground);
    bottom->setStyleSheet(QLatin1String(kBottomStyle));
    auto* bar = Named(new QHBoxLayout(bottom), "horizontalLayout");
    bar->setSpacing(6);
    bar->setContentsMargins(9, 0, 9, 0);
    // The expanding spacer takes up the free width and so pushes both buttons to the right edge.
    bar->addItem(new QSpacerItem(50, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_saveBtn = Button(bottom, "m_saveBtn");
    m_saveBtn->setFixedSize(100, 24);
    bar->addWidget(m_saveBtn);
    m_cancelBtn = Button(bottom, "m_cancelBtn");
    m_cancelBtn->setFixedSize(100, 24);
    bar->addWidget(m_cancelBtn);
    gridLayout->addWidget(bottom, 2, 0, 1, 3);
}

// The row numbers only set the vertical order. Rows 2 to 7 pair a label with a field, while the
// target text, the list heading and the list span both columns.
void Ui_CTVWallPage::setupTourPage()
{
    stackpage1 = Named(new QWidget(rightStack), "stackpage1");
    stackpage1->setAttribute(Qt::WA_StyledBackground);
    auto* grid = Named(new QGridLayout(stackpage1), "gridLayout_3");
    grid->setSpacing(4);
    grid->setContentsMargins(6, 6, 6, 6);
    m_lbtagetChannel = Label(stackpage1, "m_lbtagetChannel");
    m_lbtagetChannel->setWordWrap(true);
    grid->addWidget(m_lbtagetChannel, 0, 0, 1, 2);
    // A label in column 0 and its field in column 1.
    auto row = [&](int r, QLabel*& label, const char* labelName, QWidget* field) {
        label = Label(stackpage1, labelName);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    // The label is passed by reference and created inside row; the field is created and stored
    // while the arguments are evaluated, so both members are set when the call returns.
    row(2, m_lbEnable, "m_lbEnable", m_checkable = Button(stackpage1, "m_checkable", true));
    m_checkable->setFixedSize(31, 17);
    row(3, m_lbDecodePolicy, "m_lbDecodePolicy", m_cbDecodePolicy = Named(new QComboBox(stackpage1), "m_cbDecodePolicy"));
    row(4, m_lbAVDecode, "m_lbAVDecode", m_cbAVDecode = Named(new QComboBox(stackpage1), "m_cbAVDecode"));
    row(5, m_lbLinkMode, "m_lbLinkMode", m_cbLinkMode = Named(new QComboBox(stackpage1), "m_cbLinkMode"));
    row(6, m_lbCfgNum, "m_lbCfgNum", m_leCfgNum = Named(new QLineEdit(stackpage1), "m_leCfgNum"));
    // The validator stops typing such as 1000, but an empty field or a lone 0 counts as unfinished
    // input and can still be read with text(). Code that converts the text has to cope with both.
    m_leCfgNum->setValidator(new QIntValidator(1, 999, m_leCfgNum));
    row(7, m_lbStayTime, "m_lbStayTime", m_spStayTime = Named(new QSpinBox(stackpage1), "m_spStayTime"));
    m_lbChannelList = Label(stackpage1, "m_lbChannelList");
    grid->addWidget(m_lbChannelList, 8, 0, 1, 2);
    m_treeChannelList = Named(new CMyTreeForChTour(stackpage1), "m_treeChannelList");
    m_treeChannelList->setColumnCount(2);
    m_treeChannelList->setHeaderHidden(true);
    // With cascading and stretching off, each column keeps the width it is given. The 20 pixels
    // are only a start, because addTourItem fits the columns to their contents with each row.
    m_treeChannelList->header()->setCascadingSectionResizes(false);
    m_treeChannelList->header()->setStretchLastSection(false);
    m_treeChannelList->setColumnWidth(0, 20);
    m_treeChannelList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(m_treeChannelList, 9, 0, 1, 2);
    m_applyBtn = Button(stackpage1, "m_applyBtn");
    m_applyBtn->setFixedWidth(76);
    m_applyBtn->setMinimumHeight(20);
    grid->addWidget(m_applyBtn, 10, 0);
    m_tourCancelBtn = Button(stackpage1, "m_tourCancelBtn");
    m_tourCancelBtn->setFixedWidth(76);
    m_tourCancelBtn->setMinimumHeight(20);
    grid->addWidget(m_tourCancelBtn, 10, 1);
    rightStack->addWidget(stackpage1);
}

// Same scheme as the tour page, but with three columns: fields normally span columns 1 and 2, and
// the preset row splits them between a number and its switch.
void Ui_CTVWallPage::setupRemotePage()
{
    stackpage2 = Named(new QWidget(rightStack), "stackpage2");
    stackpage2->setAttribute(Qt::WA_StyledBackground);
    stackpage2->setStyleSheet(QLatin1String(kEditorStyle));
    auto* grid = Named(new QGridLayout(stackpage2), "gridLayout_2");
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(6);
    m_lbRemotCfg = Label(stackpage2, "m_lbRemotCfg");
    // Starts from the label's own font, so only size and weight differ from the inherited one.
    QFont bold = m_lbRemotCfg->font();
    bold.setPointSize(10);
    bold.setBold(true);
    m_lbRemotCfg->setFont(bold);
    grid->addWidget(m_lbRemotCfg, 0, 0, 1, 3);
    auto row = [&](int r, QLabel*& label, const char* labelName, QWidget* field) {
        label = Label(stackpage2, labelName);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1, 1, 2);
    };
    row(1, m_lbCfgName, "m_lbCfgName", m_leCfgName = Named(new QLineEdit(stackpage2), "m_leCfgName"));
    row(3, m_lbDevType, "m_lbDevType", m_cbDevType = Named(new QComboBox(stackpage2), "m_cbDevType"));
    row(4, m_lbRmDev, "m_lbRmDev", m_cbRmDev = Named(new QComboBox(stackpage2), "m_cbRmDev"));
    row(5, m_lbIP, "m_lbIP", m_leIP = Named(new QLineEdit(stackpage2), "m_leIP"));
    // The mask allows up to three digits per group and does not check that a group stays below
    // 256. Unfilled places are blanks that text() leaves out, while the dots remain, so a cleared
    // field reads "...".
    m_leIP->setInputMask(QStringLiteral("000.000.000.000; "));
    row(6, m_lbPort, "m_lbPort", m_lePort = Named(new QLineEdit(stackpage2), "m_lePort"));
    m_lePort->setValidator(new QIntValidator(1, 65535, m_lePort));
    row(8, m_lbRmChannel, "m_lbRmChannel", m_cbRmChannel = Named(new QComboBox(stackpage2), "m_cbRmChannel"));
    // Editable because the channel list can be empty; showRemoteForm then puts the channel in as
    // plain text.
    m_cbRmChannel->setEditable(true);
    row(11, m_lbStreamType, "m_lbStreamType", m_cbStreamType = Named(new QComboBox(stackpage2), "m_cbStreamType"));
    row(16, m_lbProtocol, "m_lbProtocol", m_cbProtocol = Named(new QComboBox(stackpage2), "m_cbProtocol"));
    // Filled here and not in retranslateUi, as these two names are not translated. TCP is index 0,
    // the choice clearRemoteForm returns to.
    m_cbProtocol->addItems({QStringLiteral("TCP"), QStringLiteral("UDP")});
    m_lbPreset = Label(stackpage2, "m_lbPreset");
    grid->addWidget(m_lbPreset, 19, 0);
    m_lePreset = Named(new QLineEdit(stackpage2), "m_lePreset");
    m_lePreset->setValidator(new QIntValidator(1, 99999, m_lePreset));
    grid->addWidget(m_lePreset, 19, 1);
    m_presetEnable = Button(stackpage2, "m_presetEnable", true);
    m_presetEnable->setFixedSize(31, 17);
    grid->addWidget(m_presetEnable, 19, 2);
    row(21, m_lbUserName, "m_lbUserName", m_leUserName = Named(new QLineEdit(stackpage2), "m_leUserName"));
    row(22, m_lbPassword, "m_lbPassword", m_lePassword = Named(new QLineEdit(stackpage2), "m_lePassword"));
    // Hides the characters on screen only; text() still returns the password as typed.
    m_lePassword->setEchoMode(QLineEdit::Password);
    // The spacer row absorbs spare height, which keeps the fields together at the top and the
    // buttons at the bottom.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 23, 1);
    m_determineBtn = Button(stackpage2, "m_determineBtn");
    m_determineBtn->setFixedSize(76, 20);
    grid->addWidget(m_determineBtn, 24, 0);
    m_remoteCancelBtn = Button(stackpage2, "m_remoteCancelBtn");
    m_remoteCancelBtn->setFixedSize(76, 20);
    grid->addWidget(m_remoteCancelBtn, 24, 1);
    rightStack->addWidget(stackpage2);
}

// Can be called again to change the language, but refilling the lists resets their choices, so a
// form on display has to be shown again afterwards. The strings passed to Tr are lookup keys: a
// change of spelling changes which text is looked up.
void Ui_CTVWallPage::retranslateUi()
{
    m_saveBtn->setText(Tr("TVWall.Save"));
    m_cancelBtn->setText(Tr("TVWall.Cancel"));
    m_lbEnable->setText(Tr("TVWall.Enable"));
    m_lbDecodePolicy->setText(Tr("TVWall.Decode policy"));
    m_lbAVDecode->setText(Tr("TVWall.AVDecode"));
    m_lbLinkMode->setText(Tr("TVWall.Link mode"));
    m_lbCfgNum->setText(Tr("TVWall.No."));
    m_lbStayTime->setText(Tr("TVWall.StayTime(s)"));
    m_lbChannelList->setText(Tr("TVWall.Remote channel"));
    m_applyBtn->setText(Tr("TVWall.Apply"));
    m_tourCancelBtn->setText(Tr("TVWall.Cancel"));
    FillKeys(m_cbDecodePolicy, {QStringLiteral("The real-time"), QStringLiteral("Real-time"), QStringLiteral("Defalut"),
                                QStringLiteral("Fluent"), QStringLiteral("The most fluent")});
    // Restores the middle policy, the same index clearTourForm uses, because filling the list has
    // selected item 0.
    m_cbDecodePolicy->setCurrentIndex(2);
    FillKeys(m_cbAVDecode, {QStringLiteral("Only Video"), QStringLiteral("Only Audio"), QStringLiteral("Video & Audio")});
    FillKeys(m_cbLinkMode, {QStringLiteral("Single"), QStringLiteral("multiple")});

    m_lbRemotCfg->setText(Tr("TVWall.RemoteConfigure:"));
    m_lbCfgName->setText(Tr("TVWall.ConfigureName:"));
    m_lbDevType->setText(Tr("TVWall.DeviceType:"));
    m_lbRmDev->setText(Tr("TVWall.DeviceName:"));
    m_lbIP->setText(Tr("TVWall.IPAddress:"));
    m_lbPort->setText(Tr("TVWall.Port:"));
    m_lbRmChannel->setText(Tr("TVWall.RemoteChannel:"));
    m_lbStreamType->setText(Tr("TVWall.StreamType:"));
    m_lbProtocol->setText(Tr("TVWall.Protocol:"));
    m_lbPreset->setText(Tr("TVWall.Preset:"));
    m_lbUserName->setText(Tr("TVWall.UserName:"));
    m_lbPassword->setText(Tr("TVWall.Password:"));
    m_determineBtn->setText(Tr("TVWall.Determine"));
    m_remoteCancelBtn->setText(Tr("TVWall.Cancel"));
    // Takes the keys from the entry rules, so an index in this list is the deviceType number that
    // RemoteForm carries.
    FillKeys(m_cbDevType, DeviceTypeKeys());
    FillKeys(m_cbStreamType, {QStringLiteral("MainStream"), QStringLiteral("SubStream")});
}
