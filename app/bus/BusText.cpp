/*
 * Fills a bus text field, whose array reference carries its size.
 */
#include "app/bus/BusText.h"

#include "app/core/util/FixedText.h"

void SetBusText(char (&field)[BUS_TEXT_SIZE], const char* text)
{
    CopyFixedText(field, text);
}
