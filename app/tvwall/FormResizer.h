#pragma once
// A widget that hosts one other widget in an inner frame surrounded by eight size handles;
// dragging the right, bottom-right or bottom handles resizes it, its top-left corner stays.
#include <QRect>
#include <QVector>
#include <QWidget>

class QFrame;
class SizeHandleRect;

class FormResizer : public QWidget {
    Q_OBJECT
public:
    explicit FormResizer(QWidget* parent = nullptr);

    void updateGeometry();
    void setState(int state);
    void setFormWindow(QWidget* widget);
    QWidget* formWindow() const { return m_pHostedWidget; }
    QFrame* innerFrame() const { return m_pInnerFrame; }
    const QVector<SizeHandleRect*>& sizeHandles() const { return m_sizeHandles; }

signals:
    void formWindowSizeChanged(QRect oldGeo, QRect newGeo);

protected:
    // For a subclass whose handles start in another state: they never show on the way there.
    FormResizer(QWidget* parent, int initialState);
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* m_pInnerFrame;
    QVector<SizeHandleRect*> m_sizeHandles;
    QWidget* m_pHostedWidget = nullptr;
};
