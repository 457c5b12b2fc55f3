#pragma once
// One video window of the grid: a thin title bar over the video area (the mouse layer holding
// the render surface). It keeps the cell's texts and active state and turns the video area's
// reports into the cell's own signals, indexed by the cell.
#include "Mosaro/include/MosaroValues.h"

#include <QFrame>
#include <QPoint>
#include <QString>

class QHBoxLayout;
class QLabel;
class QMyLabel;
class QSubWidget;
class QVBoxLayout;

class CVideoWidget : public QFrame {
    Q_OBJECT
public:
    CVideoWidget(QWidget* parent, int index);
    ~CVideoWidget() override;

    virtual void setActive(bool active);
    virtual QString GetSpeedText() const;

    void SetFunctionParam(int mode);
    void SetMouseCursor(int code);
    QMyLabel* GetSurface() const;
    QSubWidget* VideoArea() const { return m_videoArea; }
    QWidget* TitleBar() const { return m_titleBar; }
    int Index() const { return m_index; }
    bool IsActive() const { return m_active; }
    QString LabelText() const { return m_labelText; }

signals:
    void sig_activWnd(int index);
    void sig_OnMouseRightBtnClick(int index);
    void sig_OnBtnClick(int index, Btn_type_EX button);
    void sig_dbWndclick(int index, int regionFlag);
    void sig_setBtnCheck(Btn_type_EX button, bool checked);
    void sig_resetWnd();
    void sig_wndMesInfo(WndMessage_type kind, int number, QString text);
    void sig_sendPtzCommand(int index, int command, int type);
    void sig_RectanglePoint(int index, QPoint start, QPoint end);

public slots:
    void slot_onMousePress(QSubWidget* area);
    void slot_OnMouseRightClick();
    void slot_dbVideoWidget(int areaIndex, int regionFlag);
    void slot_sendPtzCommand(int command, int type);
    void slot_RectanglePoint(QPoint start, QPoint end);
    void slot_SendClose();
    virtual void slot_setBtnCheck(Btn_type_EX button, bool checked);
    virtual void slot_resetWnd();
    virtual void slot_wndMesInfo(WndMessage_type kind, int number, QString text);

protected:
    // Subclasses put their buttons here, after the title's stretch.
    QHBoxLayout* TitleLayout() const { return m_titleLayout; }
    void SetSpeedText(const QString& text) { m_speedText = text; }

private:
    void ShowLabelText();

    QVBoxLayout* m_mainLayout;
    QHBoxLayout* m_titleLayout;
    QWidget* m_titleBar;
    QLabel* m_titleLabel;
    QSubWidget* m_videoArea;
    int m_index;
    bool m_active = false;
    QString m_speedText;
    QString m_title;
    QString m_status;
    QString m_labelText;
};
