#pragma once
// A tree view that always shows its model through the search filter and carries a search box in
// its header row.
#include <QTreeView>

class CMyFilterProxyModel;
class QLineEdit;
class QToolButton;

class CMyFilterTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CMyFilterTreeView(QWidget* parent = nullptr);

    // Makes the model the proxy's source; the view keeps showing the proxy.
    void setModel(QAbstractItemModel* model) override;
    CMyFilterProxyModel* proxy() const { return m_proxy; }
    QLineEdit* searchEdit() const { return m_edit; }
    // Off: a double click only emits doubleClicked with the current index, and neither expands
    // nor collapses.
    void SetDefaultDoubleClick(bool on) { m_defaultDoubleClick = on; }

public slots:
    void patternChanged(const QString& text);
    void searchActived(const QString& text);

signals:
    void leftClicked(const QModelIndex& index, QMouseEvent* event);
    void rightClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    CMyFilterProxyModel* m_proxy = nullptr;
    bool m_defaultDoubleClick = true;
};
