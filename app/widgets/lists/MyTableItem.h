#pragma once
// One row of the splitter table: a strip of cells whose widths follow the table header, a body
// that opens below them, and a small delete button. The body is built when first needed: most rows
// are never opened, and a table may hold hundreds of them.
#include <QFrame>
#include <QList>
#include <QStringList>

class CMyHeaderLabel;
class QLabel;
class QSplitter;
class QToolButton;
class QVBoxLayout;

class CMyTableItem : public QFrame {
    Q_OBJECT
public:
    explicit CMyTableItem(QWidget* parent = nullptr);
    CMyTableItem(QWidget* extra, QWidget* parent);

    // Builds the detail grid of the body; runs when the body is built.
    virtual void CreateCells();
    void setColumnCount(int n);
    int columnCount() const { return m_cells.size(); }
    void setTexts(const QStringList& texts);
    void setValues(const QStringList& values);
    QStringList texts() const;
    void setDeleteButtonVisible(bool visible);
    void setEditing(bool editing);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QSplitter* cellSplitter() const { return m_splitter; }
    QWidget* body();
    QLabel* nameLabel();
    QToolButton* deleteButton() const { return m_deleteButton; }
    CMyHeaderLabel* cell(int index) const { return m_cells.value(index); }

public slots:
    void setSizes(QList<int>& sizes);
    void deleteSelf();

signals:
    void released(int id, bool& ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void EnsureBody();

    QSplitter* m_splitter = nullptr;
    QList<CMyHeaderLabel*> m_cells;
    QWidget* m_body = nullptr;
    QLabel* m_nameLabel = nullptr;
    // What the body shows, kept while it is not built.
    QString m_name = QStringLiteral("header");
    QStringList m_valueTexts;
    bool m_hasDetails = false;
    QLabel* m_captions[3] = {};
    QLabel* m_values[3] = {};
    QWidget* m_extra = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QToolButton* m_deleteButton = nullptr;
    int m_id = -1;
};
