/*
 * Declares a list button that carries caller data by role and reports a click on its cross. The
 * item does not remove itself: it emits close with its own pointer and leaves the rest to the
 * receiver.
 */
#pragma once
// A checkable text item of the item lists, closed by a small cross at its right end.
#include "app/widgets/buttons/MyToolButton.h"

#include <QMap>
#include <QRect>
#include <QVariant>

class CMyListItem : public CMyToolButton {
    Q_OBJECT
public:
    explicit CMyListItem(QWidget* w);
    CMyListItem(const QString& text, QWidget* w);

    // Replaces any value already held for the role; data() returns an invalid QVariant for a role
    // never set.
    virtual void setData(int role, const QVariant& value);
    QVariant data(int role) const { return m_data.value(role); }
    QRect closeMark() const { return m_closeRect; }
    bool isCloseHovered() const { return m_closeHover; }
    bool isClosePressed() const { return m_closePressed; }

signals:
    void close(CMyListItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();

    // Empty until the first resize event, so no point hits the cross before then.
    QRect m_closeRect;
    bool m_closeHover = false;
    bool m_closePressed = false;
    QMap<int, QVariant> m_data;
};
