/*
 * Draws the week plan and lets one day at a time be edited. The table owns the plan in m_plan;
 * SetPaintRect turns it into the bar rectangles in m_rects, and painting reads only those
 * rectangles. Code that changes the plan through GetPlan therefore has to call SetPaintRect
 * afterwards, or the old bars stay on screen. A day button leads to EditDay, which runs the day
 * dialog on a copy and takes the copy over only when the dialog is accepted.
 */
#include "app/plans/StorePlanTable.h"

#include "app/core/AppContext.h"
#include "app/core/util/DebugPrint.h"
#include "app/plans/PlanRules.h"
#include "app/plans/TimeSect.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QPainter>

namespace {

// Translation keys for the row labels; the position is the day number, so Sunday has to stay
// first.
constexpr const char* kDayLabels[plans::kDays] = {"Sys.Sun.", "Sys.Mon.", "Sys.Tue.", "Sys.Wed.",
                                                  "Sys.Thur.", "Sys.Fri.", "Sys.Sat."};

}  // namespace

CStorePlanTable::CStorePlanTable(QWidget* parent) : QWidget(parent)
{
    CAppContext* context = CAppContext::GetInstance();
    m_back = QPixmap(context->GetIconPath(QStringLiteral("storeplanback"), QStringLiteral("MainWnd")));
    m_bar = QPixmap(context->GetIconPath(QStringLiteral("color_Line"), QStringLiteral("MainWnd")));
    if (m_back.isNull())
        DebugPrint("back picture error!");
    int width = 0;
    int height = 0;
    const QString style = context->GetToolButtonStyle(QStringLiteral("UIInside_Operate_MiniChk"), width, height, false,
                                                      false, QStringLiteral("PicSetting.Conf"));
    using Slot = void (CStorePlanTable::*)();
    // The position in this array is the day number too: entry 0 must be the slot that edits day 0,
    // or a button would open another row's day.
    const Slot handlers[plans::kDays] = {&CStorePlanTable::slot_OnSunClicked, &CStorePlanTable::slot_OnMonClicked,
                                      &CStorePlanTable::slot_OnTusClicked, &CStorePlanTable::slot_OnWedClicked,
                                      &CStorePlanTable::slot_OnThusClicked, &CStorePlanTable::slot_OnFriClicked,
                                      &CStorePlanTable::slot_OnSatClicked};
    for (int day = 0; day < plans::kDays; ++day) {
        m_buttons[day] = new CPictureButton(this);
        m_buttons[day]->setStyleSheet(style);
        m_buttons[day]->move(plans::kDayButtonX, plans::kDayButtonTop + plans::kRowHeight * day);
        m_buttons[day]->setText(plans::Tr("Config.Set"));
        connect(m_buttons[day], &QAbstractButton::clicked, this, handlers[day]);
    }
    // m_plan has no initialiser of its own, so it is zeroed here before anything can read it. No
    // bar shows yet, since the rectangles start empty.
    plans::ClearWeekPlan(&m_plan);
    setFixedSize(plans::kGridWidth, plans::kGridHeight);
}

// Returns the table's own plan, not a copy, so the caller edits it in place and must not free it.
// With clear set the plan is emptied first, but the bars keep their old shape until SetPaintRect
// runs.
WEEK_PLAN* CStorePlanTable::GetPlan(bool clear)
{
    if (clear)
        plans::ClearWeekPlan(&m_plan);
    return &m_plan;
}

void CStorePlanTable::SetPictures(const QPixmap& background, const QPixmap& bar)
{
    m_back = background;
    m_bar = bar;
    update();
}

void CStorePlanTable::SetPaintRect()
{
    // Rectangles lie day after day: with six sections per day, day 2 section 3 is at 2 * 6 + 3 =
    // 15, the same formula barRect uses.
    for (int day = 0; day < plans::kDays; ++day) {
        for (int s = 0; s < plans::kSectionsPerDay; ++s)
            m_rects[day * plans::kSectionsPerDay + s] = plans::SectionBar(m_plan.Day[day][s], day);
    }
    update();
}

void CStorePlanTable::EditDay(int day)
{
    if (day < 0 || day >= plans::kDays)
        return;
    CTimeSect dialog(this);
    dialog.SetDaySections(m_plan.Day[day]);
    // The dialog may write several days at once, so it gets a copy of the whole week; Cancel then
    // leaves m_plan as it was. The copy has to outlive exec, because the dialog keeps only a
    // pointer to it.
    WEEK_PLAN buffer = m_plan;
    dialog.SetTargetDay(&buffer, day);
    if (dialog.exec() == QDialog::Accepted) {
        m_plan = buffer;
        SetPaintRect();
    }
    update();
}

void CStorePlanTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_back.isNull())
        painter.drawPixmap(0, 0, m_back);
    painter.setPen(Qt::gray);
    for (int day = 0; day < plans::kDays; ++day)
        painter.drawText(QRect(1, 28 + plans::kRowHeight * day, 35, plans::kRowHeight), Qt::AlignCenter,
                         plans::Tr(kDayLabels[day]));
    // A section not in use has an empty rectangle of width 0 and is skipped; for the others the
    // bar picture is stretched to the rectangle.
    for (const QRect& bar : m_rects) {
        if (bar.width() > 0 && !m_bar.isNull())
            painter.drawPixmap(bar, m_bar);
    }
}
