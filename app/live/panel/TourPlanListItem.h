#pragma once
// One row of the tour list: the task name and a small run button on its right. The row itself
// neither checks nor closes; only the run button reports.
#include "app/widgets/lists/MyListItem.h"

class QToolButton;

class CTourPlanListItem : public CMyListItem {
    Q_OBJECT
public:
    explicit CTourPlanListItem(QWidget* parent);

    void SetName(const QString& name);
    bool IsExecuting() const;
    // Checks or unchecks the run button without reporting.
    void SetExecuting(bool executing);
    QToolButton* RunButton() const { return m_BtnExecute; }

signals:
    void sig_TourChanged(int data, bool bexecute);

public slots:
    void slot_executeTourChanged(bool bexecute);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_BtnExecute = nullptr;
};
