// Typing the recorded texts again after a restore goes through the message
// layout; without it the window and the page come back without their texts.
#include "script/save_rebuild.h"

void RetypeWindowText(ScriptEngine&, const SaveRecordData&) {}
void RetypePageText(ScriptEngine&, const SaveRecordData&, bool) {}
