#pragma once
// The in-process drag payload: answers to "mydata" and carries a pointer to the dragged object,
// meaningful only inside this process.
#include <QMimeData>
#include <QStringList>

class MyMimeData : public QMimeData {
    Q_OBJECT
public:
    MyMimeData();

    void SetData(void* object) { m_object = object; }
    void* GetData() const { return m_object; }
    bool hasFormat(const QString& mimeType) const override;

private:
    void* m_object = nullptr;
    QStringList m_formats;
};
