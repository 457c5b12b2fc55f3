#pragma once
// The TV wall's drawing surface: a frame with a 20-pixel grid on which monitors are dragged out,
// moved and resized in edit mode.
#include "app/tvwall/GridRules.h"

#include <QFrame>
#include <QIcon>
#include <QMap>
#include <QRegion>

class CGridPanelItem;

// The icons of a monitor's title bar, looked up once per canvas: the skin lookup reads its file.
struct MonitorIcons {
    QIcon oneScreen;
    QIcon fourScreens;
    QIcon close;
};

class CGridPanel : public QFrame {
    Q_OBJECT
public:
    explicit CGridPanel(QWidget* owner);
    ~CGridPanel() override;

    QWidget* owner() const { return m_pOwner; }
    const MonitorIcons& monitorIcons() const { return m_icons; }
    CGridPanelItem* addItem(bool checkSize);
    void setEditable(bool editable);
    bool isEditable() const { return m_bEditable; }

    // The pending rectangle: the one being dragged out, or the one the layout reader places.
    void setPendingRect(const QRect& pixels);
    void clearPendingRect();
    QRect rubberRect() const { return m_rubberRect; }

    const QMap<CGridPanelItem*, QRegion>& items() const { return m_items; }
    QRect storedRect(CGridPanelItem* item) const;

public slots:
    void itemChangeGeometry(QWidget* item, QRect& rect);
    void itemChangeGeometry(QWidget* item, QRect oldGeo, QRect newGeo);
    void removeItem(CGridPanelItem* item);
    void setShowMessage(QString sMsg, int devID, int channel);
    void changeScreenNum(ulong lDevID, int num);

signals:
    void channelFocused(int devID, int channel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QRect> otherRects(const CGridPanelItem* item) const;
    void place(CGridPanelItem* item, const QRect& rect);

    QRect m_rubberRect;
    QRect m_rubberCells;
    QMap<CGridPanelItem*, QRegion> m_items;
    bool m_bBanding = false;  // a rubber band is being dragged out
    bool m_bEditable = true;
    QWidget* m_pOwner;
    unsigned long m_nextKey = 1;
    MonitorIcons m_icons;
};
