/*
 * ShowMessageBox accepts an owner and a text and returns at once.
 */
#include "editor/MessageBox.h"

void ShowMessageBox(LHandler*, const LStr&)
{
}
