/*
 * Builds the restart question as plain text: RestartItems numbers the changes that are set, and
 * RestartQuestion puts them between header and question.
 */
#include "app/system/RestartPrompt.h"

#include "app/system/SystemConstants.h"

namespace sys {

QString RestartItems(const Translator& tr, bool language, bool arsp, bool p2p)
{
    QString items;
    // Only included items take a number: arsp and p2p alone get 1 and 2.
    int n = 1;
    if (language)
        items = QStringLiteral("\n  %1.%2").arg(QString::number(n++), tr(kLanguageItemKey));
    if (arsp)
        items += QStringLiteral("\n %1.%2").arg(QString::number(n++), tr(kArspItemKey));
    if (p2p)
        items += QStringLiteral("\n %1.%2").arg(QString::number(n++), tr(kP2pItemKey));
    return items;
}

QString RestartQuestion(const Translator& tr, const QString& items)
{
    return tr(kRestartHeaderKey) + items + QLatin1Char('\n') + tr(kRestartQuestionKey);
}

}  // namespace sys
