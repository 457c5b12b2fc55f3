/*
 * Lays a single text label over the title dialog base and lets callers change its text while the
 * box is open.
 */
#include "app/widgets/MessageDialog.h"

#include "app/widgets/WidgetConstants.h"

#include <QLabel>

CMessageDialog::CMessageDialog(QWidget* parent) : CTitleDialog(parent)
{
    resize(widgets::kMessageWidth, widgets::kMessageHeight);
    // Drops the border sheet the base constructor set on the dialog; the inner frames have their
    // own.
    setStyleSheet(QString());
    // Placed over the title bar and content frame, outside both layouts.
    m_labelText = new QLabel(this);
    m_labelText->setObjectName(QStringLiteral("m_labelText"));
    m_labelText->setGeometry(70, 10, 251, 71);
    m_labelText->setText(QLatin1String(widgets::kMessageInitialText));
}

void CMessageDialog::setText(const QString& text)
{
    m_labelText->setText(text);
}

QString CMessageDialog::text() const
{
    return m_labelText->text();
}
