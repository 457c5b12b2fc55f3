#pragma once
// A table made of row widgets: a header of resizable column labels over a scrolling column of
// rows whose cells follow the header's widths.
#include <QFrame>
#include <QList>
#include <QMap>
#include <QStringList>

class CMyTableItem;
class CSplitter;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class CMyCtrlTable : public QFrame {
    Q_OBJECT
public:
    explicit CMyCtrlTable(QWidget* parent = nullptr);

    void setHeaderLabels(const QStringList& labels);
    int addItem(CMyTableItem* row);
    void setItemVisible(int id, bool visible);
    void setEditing(bool editing);
    void clear();
    const QMap<int, CMyTableItem*>& items() const { return m_rows; }
    // The widget rows live in: a row made with it as parent is not moved (and restyled) again
    // when it is added.
    QWidget* rowParent() const { return m_rowsWidget; }
    QStringList mimeTypes() const;
    CSplitter* headerSplitter() const { return m_header; }
    // The widths rows receive for these header widths: the outer columns lose 3 pixels each.
    static QList<int> RowWidths(QList<int> headerWidths);

public slots:
    void moveSplitter(QList<int>& sizes);
    void moveSplitter(int pos, int index);
    virtual bool remove(int id, bool& ok);

signals:
    void splitterMoved(QList<int>& sizes);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CSplitter* m_header = nullptr;
    QList<QLabel*> m_headerLabels;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rowsWidget = nullptr;
    QMap<int, CMyTableItem*> m_rows;
    QVBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    int m_nextId = 0;
};
