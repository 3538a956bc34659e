/*
 * Builds the process's one preferences object on the first call.
 */
#include "settings/tillpreferences.h"

TillPreferences &TillPreferences::current()
{
    static TillPreferences preferences;
    return preferences;
}
