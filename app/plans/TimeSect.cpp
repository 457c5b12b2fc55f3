/*
 * Edits the six sections of one day and copies them to the chosen days of a week plan.
 * SetDaySections fills the time edits and SetTargetDay names the plan and the day; both belong
 * before the dialog is run. Ticking boxes only changes the flags in m_copy, and the plan is
 * written in slot_onBtnOk once all six sections have passed the check. The end of the day is 24:00
 * in the plan but 23:59 in the edits, so times are converted on the way in and on the way out.
 */
#include "app/plans/TimeSect.h"

#include "app/core/AppContext.h"
#include "app/plans/PlanPrompt.h"
#include "app/plans/PlanRules.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using plans::Tr;

namespace {

// Where the day boxes sit in the copy group: day number -> (row, column).
constexpr int kDayPlace[plans::kDays][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}};
// Lookup keys, used exactly as spelled: correcting a spelling here would ask the translation for a
// different key.
constexpr const char* kDayKeys[plans::kDays] = {"Config.Sunday",   "Config.Monday", "Config.Tuesday", "Config.Wednessday",
                                                "Config.Thursday", "Config.Friday", "Config.Satday"};
// Object names of the day boxes, by day number. A findChild call or a style sheet selector has to
// use these exact strings.
constexpr const char* kDayNames[plans::kDays] = {"m_ckSun", "m_skMon", "m_cktue", "m_ckwed", "m_cksurs", "m_ckfr", "m_cksat"};

// QTime accepts hours 0 to 23 only, so an hour of 24 must go through ShownSection before it gets
// here.
QTime TimeOf(int hour, int minute, int second)
{
    return QTime(hour, minute, second);
}

}  // namespace

CTimeSect::CTimeSect(QWidget* parent) : CTitleDialog(parent)
{
    // The group, the connections and InitText all use widgets that BuildForm creates, so it has to
    // run first.
    BuildForm();
    m_group = new QButtonGroup(this);
    // A button group is exclusive by default, which would allow one ticked day only.
    m_group->setExclusive(false);
    // The group id is the day number; slot_buttonClicked relies on it to find the flag to change.
    for (int day = 0; day < plans::kDays; ++day)
        m_group->addButton(m_days[day], day);
    for (CPictureButton* button : {m_btnOK, m_btnCancel})
        CAppContext::GetInstance()->SkinPictureButton(button, QStringLiteral("Login_Operate_Btn"), QStringLiteral("PicSetting.Conf"));
    connect(m_btnOK, &QAbstractButton::clicked, this, &CTimeSect::slot_onBtnOk);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &CTimeSect::slot_onBtnCancel);
    // The copy-all box stays out of the group, so it has its own slot and never reaches
    // slot_buttonClicked.
    connect(m_copyall_checkbox, &QAbstractButton::clicked, this, &CTimeSect::slot_CheckAll);
    connect(m_group, &QButtonGroup::buttonClicked, this, &CTimeSect::slot_buttonClicked);
    InitText();
}

void CTimeSect::BuildForm()
{
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("CTimeSect"));
    m_form->setFixedSize(450, 400);
    auto* outer = new QVBoxLayout(m_form);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(m_form);
    inner->setObjectName(QStringLiteral("widget"));
    outer->addWidget(inner);
    auto* grid = new QGridLayout(inner);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(5);
    grid->setContentsMargins(5, 0, 5, 0);
    m_lbStart = new QLabel(inner);
    m_lbStart->setFixedHeight(20);
    m_lbStop = new QLabel(inner);
    m_lbStop->setFixedHeight(20);
    grid->addWidget(m_lbStart, 0, 1);
    grid->addWidget(m_lbStop, 0, 3);
    for (int s = 0; s < plans::kSectionsPerDay; ++s) {
        m_lbSect[s] = new QLabel(inner);
        m_edbeg[s] = new QTimeEdit(inner);
        m_edend[s] = new QTimeEdit(inner);
        m_edbeg[s]->setObjectName(QStringLiteral("m_edbeg%1").arg(s + 1));
        m_edend[s]->setObjectName(QStringLiteral("m_edend%1").arg(s + 1));
        m_edbeg[s]->setDisplayFormat(QStringLiteral("HH:mm"));
        m_edend[s]->setDisplayFormat(QStringLiteral("HH:mm"));
        // Row 0 holds the headings, and the sections take rows 2 to 7; the copy group and the
        // buttons follow at rows 12 and 13.
        grid->addWidget(m_lbSect[s], s + 2, 0);
        grid->addWidget(m_edbeg[s], s + 2, 1);
        grid->addWidget(m_edend[s], s + 2, 3);
    }
    // Fixing one label is enough to keep the whole column at least 80 pixels wide.
    m_lbSect[0]->setFixedWidth(80);
    auto* box = new QGroupBox(inner);
    box->setObjectName(QStringLiteral("groupBox"));
    box->setMinimumHeight(80);
    box->setMaximumHeight(100);
    auto* boxGrid = new QGridLayout(box);
    m_copyall_checkbox = new QCheckBox(box);
    boxGrid->addWidget(m_copyall_checkbox, 0, 0);
    for (int day = 0; day < plans::kDays; ++day) {
        m_days[day] = new QCheckBox(box);
        m_days[day]->setObjectName(QLatin1String(kDayNames[day]));
        // Row 0 of the group belongs to the copy-all box, so the days start in row 1: Sunday goes
        // to (1, 0) and Thursday, day 4, to (2, 0).
        boxGrid->addWidget(m_days[day], kDayPlace[day][0], kDayPlace[day][1]);
    }
    grid->addWidget(box, 12, 0, 1, 5);
    m_btnOK = new CPictureButton(inner);
    m_btnCancel = new CPictureButton(inner);
    for (CPictureButton* button : {m_btnOK, m_btnCancel}) {
        button->setMinimumSize(70, 25);
        button->setMaximumWidth(80);
        button->setStyleSheet(QStringLiteral("QToolButton{ border:0px;}"));
    }
    grid->addWidget(m_btnOK, 13, 3);
    grid->addWidget(m_btnCancel, 13, 4);
    m_contentLayout->addWidget(m_form);
}

void CTimeSect::InitText()
{
    // Sections count from 0 in the code and from 1 in the keys, so section 0 reads Config.Sect_1.
    // The temporary byte array lives until the whole statement ends, long enough for Tr to read
    // it.
    for (int s = 0; s < plans::kSectionsPerDay; ++s)
        m_lbSect[s]->setText(Tr(QStringLiteral("Config.Sect_%1").arg(s + 1).toUtf8().constData()));
    m_lbStart->setText(Tr("Config.StartTime"));
    m_lbStop->setText(Tr("Config.StopTime"));
    m_copyall_checkbox->setText(Tr("Config.CopyAll"));
    for (int day = 0; day < plans::kDays; ++day)
        m_days[day]->setText(Tr(kDayKeys[day]));
    m_btnOK->setText(Tr("OK"));
    m_btnCancel->setText(Tr("Cancel"));
}

// Defined here and not in the header, because the conversion to QAbstractButton needs the full
// CPictureButton class, which the header only declares.
QAbstractButton* CTimeSect::okButton() const
{
    return m_btnOK;
}

QAbstractButton* CTimeSect::cancelButton() const
{
    return m_btnCancel;
}

void CTimeSect::SetDaySections(const TIME_SECTION sections[plans::kSectionsPerDay])
{
    for (int s = 0; s < plans::kSectionsPerDay; ++s) {
        // Keeps the whole section, so its Type survives into the plan; OK later overwrites just
        // the times. An end of 24:00:00 becomes 23:59:59 here, as the time edit cannot hold hour
        // 24.
        m_sections[s] = plans::ShownSection(sections[s]);
        const TIME_SECTION& shown = m_sections[s];
        m_edbeg[s]->setTime(TimeOf(shown.BeginHour, shown.BeginMinute, shown.BeginSecond));
        m_edend[s]->setTime(TimeOf(shown.EndHour, shown.EndMinute, shown.EndSecond));
    }
}

void CTimeSect::SetTargetDay(WEEK_PLAN* buffer, int day)
{
    // A day out of range changes nothing, so m_buffer stays null if no earlier call set it, and OK
    // then writes nowhere.
    if (day < 0 || day >= plans::kDays)
        return;
    m_buffer = buffer;
    m_day = day;
    m_days[day]->setChecked(true);
    // The edited day is ticked and locked, so its sections are always among those written on OK.
    m_days[day]->setEnabled(false);
    // setChecked from code does not send the clicked signal, so the flag has to be set by hand
    // along with the box.
    m_copy[day] = true;
    for (int other = 0; other < plans::kDays; ++other) {
        if (other != day)
            m_days[other]->setEnabled(true);
    }
}

void CTimeSect::slot_onBtnOk()
{
    for (int s = 0; s < plans::kSectionsPerDay; ++s) {
        const QTime begin = m_edbeg[s]->time();
        const QTime end = m_edend[s]->time();
        // Compared before the end is converted. Equal times pass: 00:00 to 00:00 leaves a section
        // unused, while 23:59 to 23:59 turns into 23:59 to 24:00, the last minute of the day.
        if (begin > end) {
            plans::ShowPrompt(this, plans::kBeginAfterEnd, plans::kPlainPromptTitle, true);
            // Leaves the dialog open for a correction. Earlier sections may already be in
            // m_sections, but the plan has not been touched.
            return;
        }
        TIME_SECTION& section = m_sections[s];
        section.BeginHour = begin.hour();
        section.BeginMinute = begin.minute();
        section.BeginSecond = begin.second();
        int hour = end.hour();
        int minute = end.minute();
        int second = end.second();
        plans::ConvertEndTime(hour, minute, second);
        section.EndHour = hour;
        section.EndMinute = minute;
        section.EndSecond = second;
    }
    // Reached only when all six sections are in order, so the plan gets either the full set or
    // nothing.
    if (m_buffer != nullptr) {
        for (int day = 0; day < plans::kDays; ++day) {
            if (m_copy[day])
                std::copy(std::begin(m_sections), std::end(m_sections), m_buffer->Day[day]);
        }
    }
    accept();
}

void CTimeSect::slot_onBtnCancel()
{
    reject();
}

void CTimeSect::slot_CheckAll()
{
    const bool checked = m_copyall_checkbox->isChecked();
    for (int day = 0; day < plans::kDays; ++day) {
        // The edited day keeps its tick and its lock, even when copy-all is cleared.
        if (day == m_day)
            continue;
        m_days[day]->setChecked(checked);
        m_copy[day] = checked;
        m_days[day]->setEnabled(true);
    }
}

void CTimeSect::slot_buttonClicked(QAbstractButton* button)
{
    // The id is -1 for a button outside the group, and the range check below drops it.
    const int day = m_group->id(button);
    if (day < 0 || day >= plans::kDays)
        return;
    m_copy[day] = button->isChecked();
    bool all = true;
    // The edited day's flag is already true, so ticking the last of the other six days ticks
    // copy-all as well, and clearing any one of them clears it.
    for (bool flag : m_copy)
        all = all && flag;
    m_copyall_checkbox->setChecked(button->isChecked() && all);
}
