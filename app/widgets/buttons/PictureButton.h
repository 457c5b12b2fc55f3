#pragma once
// The skinned push button of every page: a tool button drawn by one skin picture per state
// (normal, hover, pressed, disabled and their checked forms), with optional text colours.
#include <QStringList>
#include <QToolButton>

class CPictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit CPictureButton(QWidget* parent = nullptr);

    void setPictures(const QStringList& pictures);
    void setFontColors(const QStringList& colours);
    void applyState(int state);
    // Replaces QWidget::setEnabled for callers holding a CPictureButton.
    void setEnabled(bool enable);
    // The state whose picture was applied last, -1 before any.
    int shownState() const { return m_shownState; }

public slots:
    void on_clicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isCheckedState() const { return m_checkable && isChecked(); }

    QStringList m_pictures;
    QStringList m_fontColors;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checkable = false;
    bool m_coloured = false;
    int m_shownState = -1;
};
