/*
 * Joins the time edits of one day to a copy flag for each day of the week. The edits and flags are
 * working state; a plan is changed only through the buffer given to SetTargetDay, and only on OK.
 */
#pragma once
// The day dialog of the recording week plan: six begin-end sections of one day, and the days
// of the week the same sections are copied to on OK.
#include "app/plans/WeekPlan.h"
#include "app/widgets/TitleDialog.h"

class CPictureButton;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QTimeEdit;

class CTimeSect : public CTitleDialog {
    Q_OBJECT
public:
    explicit CTimeSect(QWidget* parent = nullptr);

    void SetDaySections(const TIME_SECTION sections[plans::kSectionsPerDay]);
    // The buffer stays the caller's and must live until the dialog has finished.
    void SetTargetDay(WEEK_PLAN* buffer, int day);

    QTimeEdit* beginEdit(int section) const { return m_edbeg[section]; }
    QTimeEdit* endEdit(int section) const { return m_edend[section]; }
    QCheckBox* dayBox(int day) const { return m_days[day]; }
    QCheckBox* copyAllBox() const { return m_copyall_checkbox; }
    QAbstractButton* okButton() const;
    QAbstractButton* cancelButton() const;
    bool copyFlag(int day) const { return m_copy[day]; }

public slots:
    void slot_onBtnOk();
    void slot_onBtnCancel();
    void slot_CheckAll();
    void slot_buttonClicked(QAbstractButton* button);

private:
    void BuildForm();
    void InitText();

    QWidget* m_form = nullptr;
    QLabel* m_lbStart = nullptr;
    QLabel* m_lbStop = nullptr;
    QLabel* m_lbSect[plans::kSectionsPerDay] = {};
    QTimeEdit* m_edbeg[plans::kSectionsPerDay] = {};
    QTimeEdit* m_edend[plans::kSectionsPerDay] = {};
    QCheckBox* m_copyall_checkbox = nullptr;
    QCheckBox* m_days[plans::kDays] = {};
    CPictureButton* m_btnOK = nullptr;
    CPictureButton* m_btnCancel = nullptr;
    QButtonGroup* m_group = nullptr;
    // Starts as the sections given to SetDaySections and takes the edited times on OK.
    TIME_SECTION m_sections[plans::kSectionsPerDay] = {};
    int m_day = 0;
    // While this is null, OK still closes the dialog but stores nothing.
    WEEK_PLAN* m_buffer = nullptr;
    // Kept in step with the day boxes by the slots; OK reads these flags, not the boxes.
    bool m_copy[plans::kDays] = {};
};
