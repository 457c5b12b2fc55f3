#pragma once
// The week plan grid of the recording plan page: one row of bars per day on a 24-hour axis, a
// day label at the left and a button at the right that opens the day dialog.
#include "app/plans/WeekPlan.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

class CPictureButton;

class CStorePlanTable : public QWidget {
    Q_OBJECT
public:
    explicit CStorePlanTable(QWidget* parent = nullptr);

    WEEK_PLAN* GetPlan(bool clear);
    // The skin's pictures are read at construction; tests outside the run tree hand them in here.
    void SetPictures(const QPixmap& background, const QPixmap& bar);
    void EditDay(int day);

    QRect barRect(int day, int section) const { return m_rects[day * plans::kSectionsPerDay + section]; }
    CPictureButton* dayButton(int day) const { return m_buttons[day]; }

public slots:
    void SetPaintRect();
    void slot_OnSunClicked() { EditDay(0); }
    void slot_OnMonClicked() { EditDay(1); }
    void slot_OnTusClicked() { EditDay(2); }
    void slot_OnWedClicked() { EditDay(3); }
    void slot_OnThusClicked() { EditDay(4); }
    void slot_OnFriClicked() { EditDay(5); }
    void slot_OnSatClicked() { EditDay(6); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_back;
    QPixmap m_bar;
    CPictureButton* m_buttons[plans::kDays] = {};
    WEEK_PLAN m_plan;
    QRect m_rects[plans::kDays * plans::kSectionsPerDay];
};
