// One narrated line of the epilogue, drawn whole in white onto the lower bar
// of the back buffer at glyph height 22. The line is centred about x 400 at
// y 530; a line longer than 70 bytes starts at y 518, centred on its bytes
// before the first line-break mark (on all of them without one). The marks of
// message text count as in play: text commands, rubies, special-character
// cells, the line-break mark (the next line 24 px lower, centred on what
// remains) and the full line of 70 bytes (wrapped to x 72, 40 px lower, after
// a character that may not begin a line).
#pragma once

class ScriptEngine;

struct EpiloguePen {
  int x = 0, y = 0;
};

EpiloguePen EpilogueLineStart(const char* line);
void DrawEpilogueLine(ScriptEngine& e, const char* line, EpiloguePen pen);
