#pragma once
// The widget of one camera on the recording plan page: camera picture, name, close button.
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CCameraItem : public QWidget {
    Q_OBJECT
public:
    CCameraItem(QListWidgetItem* item, QListWidget* list);

    void SetText(const QString& text);
    // The entries' styles, set once on the list they live in: a style sheet per entry would be
    // parsed again for every camera.
    static QString ListStyle();
    QString Text() const;
    QListWidgetItem* listItem() const { return m_item; }
    QPushButton* closeButton() const { return closeBtn; }

public slots:
    void on_closeBtn_clicked();

signals:
    void removeItem(QListWidgetItem* item);
    void removeItem(CCameraItem* item);

private:
    QLabel* label = nullptr;
    QLabel* name = nullptr;
    QPushButton* closeBtn = nullptr;
    QListWidget* m_list = nullptr;
    QListWidgetItem* m_item = nullptr;
};
