// The parts of a restore that rebuild pictures: the recorded look of layer 1,
// the window pictures of the restored window style, and the message that was
// on screen (the style-0 window typed at once, or the style-1 page).
#pragma once
#include "platform/types.h"

class Image;
class ScriptEngine;
struct SaveRecordData;

// The tint or filter that the record says was on layer 1.
void RestoreLayerLooks(ScriptEngine& engine);
// The window, button and click-wait pictures and the font of the style.
void RestoreWindowPictures(plat::HWND window, ScriptEngine& engine);
// The message by the resume mode: the window or page rebuilt, the message,
// `windowShown` and the sub-state the resumed mode waits in.
void RestoreMessage(ScriptEngine& engine, const SaveRecordData& record);

// The recorded texts typed again (save_retype.cpp): the speaker and the
// message on WindowComposite; the last page texts on layer 0, the style-1
// click wait's last text up to its mark, white and without outline.
void RetypeWindowText(ScriptEngine& engine, const SaveRecordData& record);
void RetypePageText(ScriptEngine& engine, const SaveRecordData& record, bool pageEnd);
