#pragma once
// A tool button that shows one of eight skin pictures (normal, hover, pressed, disabled; each
// unchecked and checked) and optional text colours, following the mouse and its own state.
#include <QStringList>
#include <QToolButton>

class CVideoPicButton : public QToolButton {
    Q_OBJECT
public:
    explicit CVideoPicButton(QWidget* parent = nullptr);

    // Reads the group's pictures and text colours from buttons folder + "/" + fileName.
    void loadPictures(const QString& group, bool styleSheetMode, const QString& fileName);
    void setPictures(const QStringList& pictures);
    void setFontColors(const QStringList& colors);
    // Shows the enabled or disabled picture, then enables or disables the widget.
    void setEnabled(bool enabled);
    // Shows state 0-7; nothing happens without pictures for it.
    void applyState(int state);

    const QStringList& pictures() const { return m_pictures; }
    const QStringList& fontColors() const { return m_fontColors; }
    bool picturesCheckable() const { return m_checkable; }
    // The state last shown, -1 before any.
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
    bool ShowsChecked() const { return m_checkable && isChecked(); }
    // State `base` (0-3) of the unchecked row, or its checked twin (4-7).
    int Row(int base) const { return ShowsChecked() ? base + 4 : base; }
    void ShowPicture(const QString& picture);

    QStringList m_pictures;
    QStringList m_fontColors;
    QString m_buttonsFolder;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checkable = false;
    bool m_colored = false;
    bool m_styleSheetMode = false;
    int m_shownState = -1;
};
