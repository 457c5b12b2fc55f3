#pragma once
// An entry of the editor's picture list: carries its map source's IMG element (not owned).
#include <tinyxml.h>

#include <QListWidgetItem>

class CMyListWidgetItem : public QListWidgetItem {
public:
    CMyListWidgetItem(const QIcon& icon, const QString& text, QListWidget* parent = nullptr)
        : QListWidgetItem(icon, text, parent, QListWidgetItem::Type)
    {
    }

    TiXmlElement* element() const { return m_element; }
    void setElement(TiXmlElement* element) { m_element = element; }

private:
    TiXmlElement* m_element = nullptr;
};
