/*
 * Builds the widget tree of the settings page in code, without reading or saving settings. setupUi
 * makes an outer column with one panel in it, and five Build methods append their sections to that
 * panel through the shared m_panelLayout, so their call order is the order on screen. The
 * maintenance bar goes into the outer column after the panel. Small helpers create the fields,
 * spin boxes, browse buttons and section heads, so that these look and behave alike across the
 * sections. Texts and signal links come last, because they use widgets from several sections.
 */
#include "app/system/SystemManageForm.h"

#include "app/core/ProgramFolder.h"
#include "app/system/FormMake.h"
#include "app/system/SystemConstants.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSmallButtonWidth = 26;
// Also the minimum height of the change buttons beside the address fields, so both kinds of button
// change together.
constexpr int kSmallButtonHeight = 21;
constexpr int kChangeButtonWidth = 100;
constexpr int kMaintenanceHeight = 36;
constexpr int kOkWidth = 100;
constexpr int kOkHeight = 24;
constexpr int kSpacer = 125;

// The hover and disabled rules set only colour and picture, so border and radius still come from
// the first rule. The picture paths are relative, and the text goes through
// core::WithResourcePictures before it is set on a panel.
const char kStyleS1[] =
    "QToolButton{border:1px solid #cccccc;border-radius:3px;background-image:url(../Resources/buttons/sys_minibtn_norm.png)}\n"
    "QToolButton:hover{color:white;background-image:url(../Resources/buttons/sys_minibtn_press.png)}\n"
    "QToolButton:disabled{color:white;background-image:url(../Resources/buttons/sys_minibtn_disable.png)}";
// Names no picture, so it is set directly, without core::WithResourcePictures.
const char kStyleS3[] = "QToolButton{border:1px solid #cccccc;border-radius:3px;}\n";

using formmake::Make;

// NoContextMenu keeps the line edit's own cut, copy and paste menu from opening; a right click is
// left to the parent widget. The keyboard shortcuts still work.
QLineEdit* MakeField(QWidget* parent, const char* name)
{
    auto* field = Make<QLineEdit>(parent, name);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}

// A new QSpinBox holds 0 and allows 0 to 99. setRange replaces both limits and pulls the 0 up to
// low, so a box made with 10 to 365 starts at 10. The step applies to the arrows, keys and wheel;
// a typed number between two steps is accepted.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, int step)
{
    auto* spin = Make<QSpinBox>(parent, name);
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    spin->setRange(low, high);
    spin->setSingleStep(step);
    return spin;
}

// The button has no text yet; retranslateUi puts the dots on it. A button newly made with this
// helper must be added to the list there as well.
CPictureButton* MakeBrowse(QWidget* parent, const char* name)
{
    auto* button = Make<CPictureButton>(parent, name);
    button->setFixedSize(kSmallButtonWidth, kSmallButtonHeight);
    return button;
}

// Makes a new item per call, since the layout that receives a spacer owns and deletes it. The
// fixed policy holds it at 125 pixels wide, however much room the row has.
QSpacerItem* FixedSpacer()
{
    return new QSpacerItem(kSpacer, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// A section: the title and the rule in row 0; the caller puts its panel below.
QWidget* MakeSection(QWidget* parent, const char* name, QGridLayout** grid, const char* gridName,
                     CEladticTitle** title, const char* titleName, QGroupBox** rule, const char* ruleName)
{
    // Not in a layout yet: the Build method adds the section to m_panelLayout once it is filled.
    // Grid, title and rule are handed back through the pointer arguments, none of which may be
    // null.
    auto* section = Make<QWidget>(parent, name);
    section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    *grid = Make<QGridLayout>(section, gridName);
    *title = Make<CEladticTitle>(section, titleName);
    (*title)->setFixedHeight(20);
    (*title)->setMinimumWidth(0);
    (*title)->setMaximumWidth(QWIDGETSIZE_MAX);
    // font() gives a constant reference, so the weight is changed on a copy, which is then set
    // back.
    QFont bold = (*title)->font();
    bold.setWeight(QFont::Bold);
    (*title)->setFont(bold);
    *rule = Make<QGroupBox>(section, ruleName);
    (*rule)->setFlat(true);
    (*rule)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    (*rule)->setMaximumHeight(1);
    (*grid)->addWidget(*title, 0, 0);
    (*grid)->addWidget(*rule, 0, 1);
    // Callers place their panel with a span of two columns, so that it lies under both the title
    // and the rule.
    return section;
}

}  // namespace

// Maps 0 to 6 to Monday to Sunday, the order of SETTINGS_FORM::weekdays. In the time-check word
// day i is bit i + 1, so index 6, Sunday, goes with bit 7. An index outside the range gives null,
// and so does a valid one before setupUi has run.
QToolButton* Ui_CSystemManagePage::Weekday(int index) const
{
    // Filled from the current members at each call. Its order must match the list in
    // BuildTimeCheck.
    QToolButton* const days[] = {m_btnMonday, m_btnTuesday, m_btnWednesday, m_btnThursday,
                                 m_btnFriday, m_btnSaturday, m_btnSunday};
    return index >= 0 && index < sys::kWeekdayCount ? days[index] : nullptr;
}

// Call it once, on a page that has no layout yet. A second call would overwrite the member
// pointers while the first widgets stay on the page.
void Ui_CSystemManagePage::setupUi(QWidget* page)
{
    // A name the caller gave the page is kept, so style selectors written for it go on matching.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("CSystemManagePage"));
    // A starting size; a layout that takes in the page later sets its own.
    page->resize(918, 998);
    m_sysLayout = Make<QVBoxLayout>(page, "m_sysLayout");
    // Without spacing and margins the panel and the bar touch each other and reach the edges of
    // the page.
    m_sysLayout->setSpacing(0);
    m_sysLayout->setContentsMargins(0, 0, 0, 0);
    m_widgetPanel = Make<QWidget>(page, "m_widgetPanel");
    m_panelLayout = Make<QVBoxLayout>(m_widgetPanel, "m_panelLayout");
    m_panelLayout->setSpacing(0);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    // The panel's smallest and largest size follow its layout, so they change along with the size
    // limits of the sections.
    m_panelLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // The builders append to m_panelLayout, so it has to exist by now. Swapping two of these calls
    // swaps two sections on the page.
    BuildBasic(page);
    BuildAlarm();
    BuildTimeCheck();
    BuildRecord();
    BuildOther();
    m_sysLayout->addWidget(m_widgetPanel);
    // Runs after the panel was added to m_sysLayout; otherwise the bar would stand above the
    // sections.
    BuildMaintenance(page);

    // Uses widgets of several builders without a null check, so it can't move up between them.
    retranslateUi(page);
    // clicked carries the new check state, which goes straight into setEnabled. It fires on a
    // user's click but not on setChecked, so code that loads values into the boxes must set the
    // enabled state of the linked widgets itself.
    QObject::connect(m_ckbAlarmSound, &QCheckBox::clicked, m_sound_preview, &CPictureButton::setEnabled);
    QObject::connect(m_ckbAlarmSound, &QCheckBox::clicked, m_lbSoundPath, &QWidget::setEnabled);
    QObject::connect(m_ckbAlarmSound, &QCheckBox::clicked, m_leAlarmSoundPath, &QWidget::setEnabled);
    QObject::connect(m_ckbAlarmDialog, &QCheckBox::clicked, m_spbDlgWndCount, &QWidget::setEnabled);
    QObject::connect(m_ckbAlarmDialog, &QCheckBox::clicked, m_lbDlgWndCount, &QWidget::setEnabled);
    // Covers the label and the time. The weekday buttons start disabled too, but no link here
    // switches them.
    QObject::connect(m_ckbCheckTime, &QCheckBox::clicked, m_lbTime, &QWidget::setEnabled);
    QObject::connect(m_ckbCheckTime, &QCheckBox::clicked, m_teTime, &QWidget::setEnabled);
    // Finds the page's children by object name, so the tree must be complete. Slots connected here
    // run after the links above for the same signal, as Qt calls slots in the order they were
    // connected.
    QMetaObject::connectSlotsByName(page);
}

// Puts the language choice into the section itself and the rest into m_basicConfPanel, so the
// panel's style sheet and height limit don't touch the language row.
void Ui_CSystemManagePage::BuildBasic(QWidget*)
{
    baseConf = MakeSection(m_widgetPanel, "baseConf", &gridLayout, "gridLayout", &m_lbBaseConf, "m_lbBaseConf",
                           &groupBox_5, "groupBox_5");
    // The typed null makes a row without a parent; addLayout below hands it to the grid, which
    // then owns it.
    horizontalLayout_4 = Make<QHBoxLayout>(static_cast<QWidget*>(nullptr), "horizontalLayout_4");
    horizontalLayout_4->setSizeConstraint(QLayout::SetFixedSize);
    m_lbLanguage = Make<QLabel>(baseConf, "m_lbLanguage");
    m_lbLanguage->setMaximumSize(83, 25);
    m_cmblanguage = Make<QComboBox>(baseConf, "m_cmblanguage");
    m_cmblanguage->setMaximumSize(200, 25);
    m_cmblanguage->setContextMenuPolicy(Qt::NoContextMenu);
    horizontalLayout_4->addWidget(m_lbLanguage);
    horizontalLayout_4->addWidget(m_cmblanguage);
    // This section uses rows 2 and 3, where the other sections put their panel in row 1.
    gridLayout->addLayout(horizontalLayout_4, 2, 0, 1, 2);

    m_basicConfPanel = Make<QFrame>(baseConf, "m_basicConfPanel");
    m_basicConfPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_basicConfPanel->setMaximumHeight(320);
    // A sheet set on the panel reaches its descendants, so the change buttons made further down
    // get this look as well.
    m_basicConfPanel->setStyleSheet(core::WithResourcePictures(QLatin1String(kStyleS1)));
    verticalLayout = Make<QVBoxLayout>(m_basicConfPanel, "verticalLayout");
    m_ckbAutoStart = Make<QCheckBox>(m_basicConfPanel, "m_ckbAutoStart");
    m_ckAutoLogin = Make<QCheckBox>(m_basicConfPanel, "m_ckAutoLogin");
    m_ckbRecordePlan = Make<QCheckBox>(m_basicConfPanel, "m_ckbRecordePlan");
    m_ckbRecoveryPreview = Make<QCheckBox>(m_basicConfPanel, "m_ckbRecoveryPreview");
    for (QWidget* box : {static_cast<QWidget*>(m_ckbAutoStart), static_cast<QWidget*>(m_ckAutoLogin),
                         static_cast<QWidget*>(m_ckbRecordePlan), static_cast<QWidget*>(m_ckbRecoveryPreview)})
        verticalLayout->addWidget(box);
    // Builds one line of label, field and change button and appends it to verticalLayout, so the
    // lines stand in the order of the calls. The references store the new widgets in the class's
    // members. m_basicConfPanel and verticalLayout must exist before the first call.
    auto addressRow = [this](QHBoxLayout*& row, const char* rowName, QLabel*& label, const char* labelName,
                             QLineEdit*& field, const char* fieldName, QToolButton*& button, const char* buttonName) {
        row = Make<QHBoxLayout>(static_cast<QWidget*>(nullptr), rowName);
        row->setSpacing(20);
        label = Make<QLabel>(m_basicConfPanel, labelName);
        field = Make<QLineEdit>(m_basicConfPanel, fieldName);
        // Blocks typing but leaves the field enabled; setText still changes it.
        field->setReadOnly(true);
        button = Make<QToolButton>(m_basicConfPanel, buttonName);
        button->setMinimumSize(kChangeButtonWidth, kSmallButtonHeight);
        row->addWidget(label);
        row->addWidget(field);
        row->addWidget(button);
        verticalLayout->addLayout(row);
    };
    addressRow(horizontalLayout, "horizontalLayout", m_lbARSPAddr, "m_lbARSPAddr", m_leARSPAddr, "m_leARSPAddr",
               m_btnChange, "m_btnChange");
    addressRow(horizontalLayout_5, "horizontalLayout_5", m_lbVVP2PServerAddr, "m_lbVVP2PServerAddr",
               m_leVVP2PServerAddr, "m_leVVP2PServerAddr", m_btnVVAddrChange, "m_btnVVAddrChange");
    addressRow(horizontalLayout_8, "horizontalLayout_8", m_lbVVP2PServerKey, "m_lbVVP2PServerKey", m_leVVP2Pkey,
               "m_leVVP2Pkey", m_btnVVKey, "m_btnVVKey");
    // Shows mask characters in place of the key. text() still returns the key itself, so reading
    // the field needs no special case.
    m_leVVP2Pkey->setEchoMode(QLineEdit::Password);
    gridLayout->addWidget(m_basicConfPanel, 3, 0, 1, 2);
    m_panelLayout->addWidget(baseConf);
}

// The sound path widgets and the window count start disabled because their check boxes start
// unticked; the links in setupUi then keep both groups in step with clicks.
void Ui_CSystemManagePage::BuildAlarm()
{
    alarmConf = MakeSection(m_widgetPanel, "alarmConf", &gridLayout_5, "gridLayout_5", &m_lbAlarmConf, "m_lbAlarmConf",
                            &groupBox, "groupBox");
    m_alarmConfPanel = Make<QWidget>(alarmConf, "m_alarmConfPanel");
    m_alarmConfPanel->setFixedHeight(103);
    gridLayout_2 = Make<QGridLayout>(m_alarmConfPanel, "gridLayout_2");
    gridLayout_2->setSizeConstraint(QLayout::SetMinAndMaxSize);
    gridLayout_2->setContentsMargins(9, 0, 9, 0);
    m_ckbAlarmSound = Make<QCheckBox>(m_alarmConfPanel, "m_ckbAlarmSound");
    m_lbSoundPath = Make<QLabel>(m_alarmConfPanel, "m_lbSoundPath");
    m_lbSoundPath->setEnabled(false);
    m_leAlarmSoundPath = MakeField(m_alarmConfPanel, "m_leAlarmSoundPath");
    m_leAlarmSoundPath->setEnabled(false);
    m_sound_preview = MakeBrowse(m_alarmConfPanel, "m_sound_preview");
    m_sound_preview->setEnabled(false);
    m_sound_preview->setStyleSheet(QLatin1String(kStyleS3));
    m_ckbAlarmDialog = Make<QCheckBox>(m_alarmConfPanel, "m_ckbAlarmDialog");
    m_ckbAlarmDialog->setMinimumWidth(90);
    horizontalLayout_3 = Make<QHBoxLayout>(static_cast<QWidget*>(nullptr), "horizontalLayout_3");
    m_lbDlgWndCount = Make<QLabel>(m_alarmConfPanel, "m_lbDlgWndCount");
    m_lbDlgWndCount->setEnabled(false);
    m_lbDlgWndCount->setMaximumWidth(95);
    // With a range of 1 to 4 and a step of 3 the arrows jump between 1 and 4. The values 2 and 3
    // can still be typed.
    m_spbDlgWndCount = MakeSpin(m_alarmConfPanel, "m_spbDlgWndCount", sys::kWndCountMin, sys::kWndCountMax,
                                sys::kWndCountStep);
    m_spbDlgWndCount->setEnabled(false);
    m_spbDlgWndCount->setMaximumWidth(60);
    horizontalLayout_3->addWidget(m_lbDlgWndCount);
    horizontalLayout_3->addWidget(m_spbDlgWndCount);
    m_ckEmap = Make<QCheckBox>(m_alarmConfPanel, "m_ckEmap");
    m_ckbAcceptAll = Make<QCheckBox>(m_alarmConfPanel, "m_ckbAcceptAll");
    gridLayout_2->addWidget(m_ckbAlarmSound, 0, 0);
    gridLayout_2->addWidget(m_lbSoundPath, 1, 0);
    gridLayout_2->addWidget(m_leAlarmSoundPath, 1, 1);
    gridLayout_2->addWidget(m_sound_preview, 1, 2);
    gridLayout_2->addWidget(m_ckbAlarmDialog, 2, 0);
    // A nested row lets the label and the spin box share one cell, in the column of the path field
    // above.
    gridLayout_2->addLayout(horizontalLayout_3, 2, 1);
    gridLayout_2->addWidget(m_ckEmap, 3, 0);
    gridLayout_2->addWidget(m_ckbAcceptAll, 4, 0);
    gridLayout_5->addWidget(m_alarmConfPanel, 1, 0, 1, 2);
    m_panelLayout->addWidget(alarmConf);
}

// Everything sits in one row, left to right in the order it is added: check box, gap, time, then
// Monday to Sunday.
void Ui_CSystemManagePage::BuildTimeCheck()
{
    timeCheckConf = MakeSection(m_widgetPanel, "timeCheckConf", &gridLayout_6, "gridLayout_6", &m_lbTimeCheckConf,
                                "m_lbTimeCheckConf", &groupBox_2, "groupBox_2");
    m_timeCheckConfPanel = Make<QWidget>(timeCheckConf, "m_timeCheckConfPanel");
    m_timeCheckConfPanel->setFixedHeight(27);
    m_timePanelLayout = Make<QHBoxLayout>(m_timeCheckConfPanel, "m_timePanelLayout");
    m_timePanelLayout->setSpacing(20);
    m_timePanelLayout->setContentsMargins(9, 0, 9, 0);
    m_ckbCheckTime = Make<QCheckBox>(m_timeCheckConfPanel, "m_ckbCheckTime");
    m_lbTime = Make<QLabel>(m_timeCheckConfPanel, "m_lbTime");
    m_lbTime->setEnabled(false);
    m_teTime = Make<QTimeEdit>(m_timeCheckConfPanel, "m_teTime");
    m_teTime->setEnabled(false);
    m_teTime->setMinimumHeight(18);
    m_teTime->setContextMenuPolicy(Qt::NoContextMenu);
    m_timePanelLayout->addWidget(m_ckbCheckTime);
    m_timePanelLayout->addItem(FixedSpacer());
    m_timePanelLayout->addWidget(m_lbTime);
    m_timePanelLayout->addWidget(m_teTime);
    // Holds the addresses of the members, not their values, so that the loop can store the new
    // buttons in them. days and names are read with the same index: entry 2 pairs m_btnWednesday
    // with its own name. A swap in just one list would give a button another day's object name and
    // mislead the slots connected by name.
    QToolButton** const days[] = {&m_btnMonday, &m_btnTuesday, &m_btnWednesday, &m_btnThursday,
                                  &m_btnFriday, &m_btnSaturday, &m_btnSunday};
    const char* const names[] = {"m_btnMonday", "m_btnTuesday", "m_btnWednesday", "m_btnThursday",
                                 "m_btnFriday", "m_btnSaturday", "m_btnSunday"};
    // The buttons are checkable and not exclusive, so any mix of days can be pressed, even none.
    for (int day = 0; day < sys::kWeekdayCount; ++day) {
        *days[day] = Make<QToolButton>(m_timeCheckConfPanel, names[day]);
        (*days[day])->setEnabled(false);
        (*days[day])->setCheckable(true);
        m_timePanelLayout->addWidget(*days[day]);
    }
    gridLayout_6->addWidget(m_timeCheckConfPanel, 1, 0, 1, 2);
    m_panelLayout->addWidget(timeCheckConf);
}

// Fills one grid of six columns: rows 0 to 4 hold the paths and the picture name, 5 and 6 the file
// types, 7 the free-space limit, 8 and 9 the pack intervals. Row numbers are written out, so a new
// row in the middle means renumbering those below it.
void Ui_CSystemManagePage::BuildRecord()
{
    recordConf = MakeSection(m_widgetPanel, "recordConf", &m_recordLayout, "m_recordLayout", &m_lbRecordConf,
                             "m_lbRecordConf", &groupBox_3, "groupBox_3");
    m_recordConfPanel = Make<QWidget>(recordConf, "m_recordConfPanel");
    m_recordConfPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_recordConfPanel->setMaximumHeight(220);
    m_recordConfPanel->setStyleSheet(
        core::WithResourcePictures(QStringLiteral("QTabBar{background:black;}\n") + QLatin1String(kStyleS1) + QLatin1Char('\n')));
    gridLayout_3 = Make<QGridLayout>(m_recordConfPanel, "gridLayout_3");
    // Label in column 0, field over columns 1 to 4, browse button in column 5. browse is a pointer
    // to the member because it may be null, which a reference can't be; the row then has no button
    // and its column 5 stays empty.
    auto pathRow = [this](int row, QLabel*& label, const char* labelName, QLineEdit*& field, const char* fieldName,
                          CPictureButton** browse, const char* browseName) {
        label = Make<QLabel>(m_recordConfPanel, labelName);
        field = MakeField(m_recordConfPanel, fieldName);
        // A disabled field takes neither typing nor focus, but setText still fills it. This holds
        // for m_edPicName too, which goes through the same helper.
        field->setEnabled(false);
        gridLayout_3->addWidget(label, row, 0);
        gridLayout_3->addWidget(field, row, 1, 1, 4);
        if (browse != nullptr) {
            *browse = MakeBrowse(m_recordConfPanel, browseName);
            gridLayout_3->addWidget(*browse, row, 5);
        }
    };
    pathRow(0, m_lbPicturePath, "m_lbPicturePath", m_lePicturePath, "m_lePicturePath", &m_btnPicturePreview,
            "m_btnPicturePreview");
    pathRow(1, m_lbPicName, "m_lbPicName", m_edPicName, "m_edPicName", nullptr, nullptr);
    pathRow(2, m_lbHandleRdPath, "m_lbHandleRdPath", m_leHandleRdPath, "m_leHandleRdPath", &m_btnHandlePreview,
            "m_btnHandlePreview");
    pathRow(3, m_lbRemoteRdPath, "m_lbRemoteRdPath", m_leRemoteRdPath, "m_leRemoteRdPath", &m_btnRomotePreview,
            "m_btnRomotePreview");
    pathRow(4, m_lbBackupRdPath, "m_lbBackupRdPath", m_leBackupRdPath, "m_leBackupRdPath", &m_btnBackupRd,
            "m_btnBackupRd");
    m_lbPicType = Make<QLabel>(m_recordConfPanel, "m_lbPicType");
    m_radioJPEG = Make<QRadioButton>(m_recordConfPanel, "m_radioJPEG");
    m_radioBMP = Make<QRadioButton>(m_recordConfPanel, "m_radioBMP");
    gridLayout_3->addWidget(m_lbPicType, 5, 0);
    gridLayout_3->addWidget(m_radioJPEG, 5, 1);
    // The gap in column 2 keeps the two choices apart; row 6 repeats it in the same column.
    gridLayout_3->addItem(FixedSpacer(), 5, 2);
    gridLayout_3->addWidget(m_radioBMP, 5, 3);
    m_lbRecordType = Make<QLabel>(m_recordConfPanel, "m_lbRecordType");
    m_radioavi = Make<QRadioButton>(m_recordConfPanel, "m_radioavi");
    m_radioh264 = Make<QRadioButton>(m_recordConfPanel, "m_radioh264");
    gridLayout_3->addWidget(m_lbRecordType, 6, 0);
    gridLayout_3->addWidget(m_radioavi, 6, 1);
    gridLayout_3->addItem(FixedSpacer(), 6, 2);
    gridLayout_3->addWidget(m_radioh264, 6, 3);
    // Radio buttons of different rows are exclusive only inside their own pair.
    for (QRadioButton* radio : {m_radioJPEG, m_radioBMP, m_radioavi, m_radioh264})
        radio->setAutoExclusive(false);
    m_lbMinLimitSpace = Make<QLabel>(m_recordConfPanel, "m_lbMinLimitSpace");
    // The page counts in GiB and the record in MiB, so the upper limit of 1000 stands for 1000 *
    // 1024 = 1024000 MiB.
    m_spbMiniLimitSpace = MakeSpin(m_recordConfPanel, "m_spbMiniLimitSpace", sys::kMinSpaceMinGiB,
                                   sys::kMinSpaceMaxGiB, 1);
    m_spbMiniLimitSpace->setMinimumHeight(18);
    m_lbTotalSpace = Make<QLabel>(m_recordConfPanel, "m_lbTotalSpace");
    gridLayout_3->addWidget(m_lbMinLimitSpace, 7, 0);
    gridLayout_3->addWidget(m_spbMiniLimitSpace, 7, 1);
    gridLayout_3->addWidget(m_lbTotalSpace, 7, 3);
    // Draws spare width into column 4, to the right of the short controls.
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 7, 4);
    m_lbHandlePackInterval = Make<QLabel>(m_recordConfPanel, "m_lbHandlePackInterval");
    m_spbHandPackInterval = MakeSpin(m_recordConfPanel, "m_spbHandPackInterval", sys::kHandPackMin,
                                     sys::kHandPackMax, 1);
    m_spbHandPackInterval->setMinimumHeight(18);
    m_ckbCover = Make<QCheckBox>(m_recordConfPanel, "m_ckbCover");
    gridLayout_3->addWidget(m_lbHandlePackInterval, 8, 0);
    gridLayout_3->addWidget(m_spbHandPackInterval, 8, 1);
    gridLayout_3->addWidget(m_ckbCover, 8, 3);
    m_lbTimePackInterval = Make<QLabel>(m_recordConfPanel, "m_lbTimePackInterval");
    // From the initial 15 the arrows give 30, 45 and 60. One step down from 15 would be 0 and
    // stops at the minimum of 5; up from there come 20, 35 and 50, and then 60, because 65 is
    // above the maximum.
    m_spTimePackInterval = MakeSpin(m_recordConfPanel, "m_spTimePackInterval", sys::kTimePackMin, sys::kTimePackMax,
                                    sys::kTimePackStep);
    m_spTimePackInterval->setMinimumHeight(18);
    // Without this the box would start at 5, the low end of its range. The same constant is the
    // default of timedPack in SETTINGS_FORM.
    m_spTimePackInterval->setValue(sys::kTimePackInitial);
    m_ckTimeCover = Make<QCheckBox>(m_recordConfPanel, "m_ckTimeCover");
    gridLayout_3->addWidget(m_lbTimePackInterval, 9, 0);
    gridLayout_3->addWidget(m_spTimePackInterval, 9, 1);
    gridLayout_3->addWidget(m_ckTimeCover, 9, 3);
    m_recordLayout->addWidget(m_recordConfPanel, 1, 0, 1, 2);
    m_panelLayout->addWidget(recordConf);
}

// Stacks two group boxes in one panel, the log spin boxes above the export and import rows.
void Ui_CSystemManagePage::BuildOther()
{
    otherConf = MakeSection(m_widgetPanel, "otherConf", &gridLayout_8, "gridLayout_8", &m_lbOtherConf, "m_lbOtherConf",
                            &groupBox_4, "groupBox_4");
    m_otherConfPanel = Make<QWidget>(otherConf, "m_otherConfPanel");
    m_otherConfPanel->setMaximumHeight(173);
    m_otherConfPanel->setStyleSheet(QLatin1String(kStyleS3));
    verticalLayout_12 = Make<QVBoxLayout>(m_otherConfPanel, "verticalLayout_12");
    verticalLayout_12->setSizeConstraint(QLayout::SetMinAndMaxSize);
    verticalLayout_12->setContentsMargins(9, 0, 9, 0);
    m_grbLogConf = Make<QGroupBox>(m_otherConfPanel, "m_grbLogConf");
    m_grbLogConf->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_grbLogConf->setMinimumHeight(75);
    logLayout = Make<QHBoxLayout>(m_grbLogConf, "logLayout");
    m_lbAlarmLogSV = Make<QLabel>(m_grbLogConf, "m_lbAlarmLogSV");
    m_lbAlarmLogSV->setMaximumWidth(140);
    // Both log boxes share one range in days, so a change of kLogDaysMin or kLogDaysMax moves
    // both, and kLogDaysMin also moves the defaults in SETTINGS_FORM.
    m_spbAlarmLogSV = MakeSpin(m_grbLogConf, "m_spbAlarmLogSV", sys::kLogDaysMin, sys::kLogDaysMax, 1);
    m_spbAlarmLogSV->setMaximumWidth(200);
    m_lbSysLogSV = Make<QLabel>(m_grbLogConf, "m_lbSysLogSV");
    m_lbSysLogSV->setMaximumWidth(151);
    m_spbSysLogSV = MakeSpin(m_grbLogConf, "m_spbSysLogSV", sys::kLogDaysMin, sys::kLogDaysMax, 1);
    m_spbSysLogSV->setMaximumWidth(200);
    logLayout->addWidget(m_lbAlarmLogSV);
    logLayout->addWidget(m_spbAlarmLogSV);
    logLayout->addWidget(m_lbSysLogSV);
    logLayout->addWidget(m_spbSysLogSV);
    verticalLayout_12->addWidget(m_grbLogConf);
    m_grbUserConf = Make<QGroupBox>(m_otherConfPanel, "m_grbUserConf");
    m_grbUserConf->setMinimumHeight(102);
    gridLayout_4 = Make<QGridLayout>(m_grbUserConf, "gridLayout_4");
    m_lbExport = Make<QLabel>(m_grbUserConf, "m_lbExport");
    lineEdit_30 = MakeField(m_grbUserConf, "lineEdit_30");
    // Comes from Make and not MakeBrowse, so its size isn't fixed to that of the small buttons and
    // a word can fit on it.
    toolButton_18 = Make<CPictureButton>(m_grbUserConf, "toolButton_18");
    m_lbImport = Make<QLabel>(m_grbUserConf, "m_lbImport");
    lineEdit_31 = MakeField(m_grbUserConf, "lineEdit_31");
    toolButton_20 = Make<CPictureButton>(m_grbUserConf, "toolButton_20");
    gridLayout_4->addWidget(m_lbExport, 0, 0);
    gridLayout_4->addWidget(lineEdit_30, 0, 1);
    gridLayout_4->addWidget(toolButton_18, 0, 2);
    gridLayout_4->addWidget(m_lbImport, 1, 0);
    gridLayout_4->addWidget(lineEdit_31, 1, 1);
    gridLayout_4->addWidget(toolButton_20, 1, 2);
    verticalLayout_12->addWidget(m_grbUserConf);
    gridLayout_8->addWidget(m_otherConfPanel, 1, 0, 1, 2);
    m_panelLayout->addWidget(otherConf);
}

// The bar is a child of the page and goes into m_sysLayout, outside the panel, so it isn't part of
// the sections' column.
void Ui_CSystemManagePage::BuildMaintenance(QWidget* page)
{
    maintenance = Make<QWidget>(page, "maintenance");
    maintenance->setFixedHeight(kMaintenanceHeight);
    horizontalLayout_2 = Make<QHBoxLayout>(maintenance, "horizontalLayout_2");
    // No margin above or below: the buttons take 24 of the 36 pixels, which leaves 12 to spare.
    horizontalLayout_2->setContentsMargins(9, 0, 9, 0);
    m_lbSysMaintenance = Make<QLabel>(maintenance, "m_lbSysMaintenance");
    m_btnOK = Make<QToolButton>(maintenance, "m_btnOK");
    m_btnOK->setFixedSize(kOkWidth, kOkHeight);
    m_btnRestart = Make<QToolButton>(maintenance, "m_btnRestart");
    m_btnRestart->setFixedSize(kOkWidth, kOkHeight);
    horizontalLayout_2->addWidget(m_lbSysMaintenance);
    // The expanding gap takes the free width and pushes both buttons to the right.
    horizontalLayout_2->addItem(new QSpacerItem(485, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(m_btnOK);
    horizontalLayout_2->addWidget(m_btnRestart);
    m_sysLayout->addWidget(maintenance);
}

// Sets just the fixed texts. The check boxes, the section titles and the labels other than
// m_lbTotalSpace get none here and need theirs from the caller's side.
void Ui_CSystemManagePage::retranslateUi(QWidget* page)
{
    // Seen only when the page is shown as a window of its own.
    page->setWindowTitle(QStringLiteral("Form"));
    for (QGroupBox* rule : {groupBox_5, groupBox, groupBox_2, groupBox_3, groupBox_4})
        rule->setTitle(QString());
    // Hours and minutes on a 24-hour clock: five past nine in the evening shows as 21:05. There is
    // no seconds part to edit.
    m_teTime->setDisplayFormat(QStringLiteral("hh:mm"));
    // The list names the buttons made by MakeBrowse; one left out would stay blank.
    for (CPictureButton* browse : {m_sound_preview, m_btnPicturePreview, m_btnHandlePreview, m_btnRomotePreview,
                                   m_btnBackupRd})
        browse->setText(QStringLiteral("..."));
    m_radioJPEG->setText(QStringLiteral("JPEG"));
    m_radioBMP->setText(QStringLiteral("BMP"));
    m_radioavi->setText(QStringLiteral("AVI"));
    m_radioh264->setText(QStringLiteral("h264"));
    // Another call to retranslateUi puts this bare text back, so a label that was given a longer
    // text must be filled again afterwards.
    m_lbTotalSpace->setText(QStringLiteral("Total:"));
    // These literals aren't ASCII, so the compiler has to read the source in the encoding it was
    // saved in.
    toolButton_18->setText(QStringLiteral("导出"));
    toolButton_20->setText(QStringLiteral("导入"));
}
