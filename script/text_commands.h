// Reading the commands inside message texts without running them: where a
// command ends, and the one command a rebuilt text still needs (#s, the font
// size, which the layout depends on). ScriptEngine::RunTextCommand runs them.
#pragma once

class Image;

// The position after the text command at `index` of the NUL-terminated
// `text`: after its closing `#`; the text's length when it is not closed.
int TextCommandEnd(const char* text, int index);
// As TextCommandEnd, applying a font-size command on the way.
int ApplyLayoutCommand(const char* text, int index);
