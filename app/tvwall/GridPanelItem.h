#pragma once
// One monitor of the TV wall's canvas: a resizable frame with a title bar (decoder name, one/four
// screens switch, close button) and four screens. It is bound to at most one decoder, taken by
// dragging a decoder row of the device tree onto it.
#include "app/tvwall/FormResizer.h"

#include <QList>
#include <QPoint>

#include "app/tvwall/GridPanel.h"

class CMyLabel;
class QFrame;
class QGridLayout;
class QToolButton;
struct TREE_NODE_INFO;

class CGridPanelItem : public FormResizer {
    Q_OBJECT
public:
    explicit CGridPanelItem(QWidget* canvas);
    ~CGridPanelItem() override;

    // A number the canvas gives each monitor; what the data center's decoder map holds.
    unsigned long key() const { return m_key; }
    void setKey(unsigned long key) { m_key = key; }

    void setDevice(unsigned long devId);
    void setEditable(bool editable);
    void setScreenType(int n);
    void setMessage(const QString& text, int screen);
    unsigned long devId() const { return m_devId; }
    int screenCount() const { return m_nScreens; }
    bool isEditable() const { return m_bEditable; }

    // What a drag or drop of device-tree rows does; the events decode their rows through the
    // shared drop helper and come here.
    bool acceptsNodes(const QList<TREE_NODE_INFO*>& nodes) const;
    void dropNodes(const QList<TREE_NODE_INFO*>& nodes);

    QString title() const;
    QToolButton* divButton() const { return m_pDivButton; }
    QToolButton* closeButton() const { return m_pCloseButton; }
    CMyLabel* screen(int i) const { return m_screenLabels.value(i); }

public slots:
    void changeScreenNum(bool div, bool bSend = true);
    void itemSizeChanged(QRect oldGeo, QRect newGeo);
    void deleteSelfClicked();

signals:
    void needMoveTo(QWidget* item, QRect& rect);
    void itemSizeChanged(QWidget* item, QRect oldGeo, QRect newGeo);
    void itemRemoved(CGridPanelItem* item);
    void channelFocused(int devId, int channel);
    void decoderSeted(ulong devId, ulong oldId, CGridPanelItem* item);
    void screenNumChanged(ulong devId, int num);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildForm();
    void setTitleFromDevice(unsigned long devId, bool* found);

    QFrame* m_pTitleBar = nullptr;
    CMyLabel* m_pTitleLabel = nullptr;
    QToolButton* m_pDivButton = nullptr;
    QToolButton* m_pCloseButton = nullptr;
    QGridLayout* m_pScreenLayout = nullptr;
    QList<CMyLabel*> m_screenLabels;
    MonitorIcons m_icons;
    int m_nScreens = 1;
    unsigned long m_devId = 0;
    unsigned long m_key = 0;
    QPoint m_startPos;
    QPoint m_pressPos;
    bool m_bDragging = false;
    bool m_bEditable = true;
};
