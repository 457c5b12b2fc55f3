/*
 * Turns a UTF-8 key into text through the shared language object.
 */
#include "app/bus/handles/HandleText.h"

#include "app/core/InitLanguage.h"

QString TranslateKey(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QString::fromUtf8(key));
}
