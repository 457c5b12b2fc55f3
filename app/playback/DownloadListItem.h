#pragma once
// One row of the download list: camera, time range, state or percentage, a thin progress bar,
// a stop/resume button and a delete button.
#include "app/widgets/lists/MyListItem.h"

class QLabel;
class QProgressBar;
class QToolButton;

class CDownloadListItem : public CMyListItem {
    Q_OBJECT
public:
    explicit CDownloadListItem(QWidget* parent);

    void SetCamera(const QString& text);
    void SetStartTime(const QString& text);
    void SetEndTime(const QString& text);
    // Per mille: "45.3%" and the bar; values outside 0..1000 leave the bar.
    void SetProgress(int perMille);
    // "100%" also fills the bar.
    void SetStatusText(const QString& text);
    // Role 34 (the status) enables the stop button for statuses 1 and 2 only.
    void setData(int role, const QVariant& value) override;

    QString Camera() const;
    QString StatusText() const;
    int ProgressValue() const;
    QToolButton* StopButton() const { return m_btnStop; }
    QToolButton* DeleteButton() const { return m_btnDelete; }

signals:
    void pause(bool paused, CDownloadListItem* row);
    void start(bool started, CDownloadListItem* row);
    void remove(CDownloadListItem* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A download row draws no close mark and has none of its click handling.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_m_btnStop_clicked(bool checked);

private:
    QLabel* m_lbIcon = nullptr;
    QLabel* m_lbCamera = nullptr;
    QToolButton* m_btnStop = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QLabel* m_lbSartTime = nullptr;
    QLabel* m_lbEndTime = nullptr;
    QLabel* m_lbComplete = nullptr;
    QLabel* m_lbPercentage = nullptr;
    QProgressBar* m_ProgressBar = nullptr;
};
