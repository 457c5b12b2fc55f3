/*
 * Owns the title and content widgets it is given: setting a new one deletes the old one, so
 * callers must not use the old pointer afterwards. Title presses are caught by an event filter, so
 * a plain widget can serve as the title.
 */
#pragma once
// A collapsible section: a title widget over a content widget; a click on the title shows or
// hides the content.
#include <QWidget>

class CEladticTitle;
class QVBoxLayout;

class CElasticWnd : public QWidget {
    Q_OBJECT
public:
    explicit CElasticWnd(QWidget* parent = nullptr);
    ~CElasticWnd() override;

    void setTitleWidget(QWidget* title, bool isEladtic);
    void setContentWidget(QWidget* content);
    void setExpanded(bool expanded);
    void setFixedExpanded(bool fixed);
    void setSpacing(int spacing);
    void setMargin(int margin);
    bool isExpanded() const { return m_expanded; }
    QWidget* titleWidget() const { return m_title; }
    QWidget* contentWidget() const { return m_content; }

public slots:
    bool isExpanding(bool open);

signals:
    // Sent by isExpanding(true), and so by an opening click, but not by setExpanded.
    void expanded(QWidget* section);
    void sig_activeWidget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CEladticTitle* EladticTitle() const;

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_title = nullptr;
    QWidget* m_content = nullptr;
    bool m_expanded = false;
    bool m_fixed = false;
    // Set by the caller of setTitleWidget; EladticTitle() still checks the type.
    bool m_isEladtic = false;
};
