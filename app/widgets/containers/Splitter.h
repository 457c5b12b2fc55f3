#pragma once
// A skinned splitter that reports its section sizes whenever it is shown or resized, so a
// header built from its sections keeps table columns in line.
#include <QList>
#include <QSplitter>

class CSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CSplitter(QWidget* parent = nullptr);

signals:
    void splitterMoved(QList<int>& sizes);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void EmitSizes();
};
