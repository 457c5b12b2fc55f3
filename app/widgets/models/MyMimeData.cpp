/*
 * Answers for the program's own drag format beside whatever formats QMimeData already holds.
 */
#include "app/widgets/models/MyMimeData.h"

#include "app/widgets/WidgetConstants.h"

MyMimeData::MyMimeData() : m_formats{QLatin1String(models::kMimeDataFormat)} {}

bool MyMimeData::hasFormat(const QString& mimeType) const
{
    return m_formats.contains(mimeType) || QMimeData::hasFormat(mimeType);
}
