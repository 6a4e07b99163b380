// One frame of the message mode (mode 3) in one window style: start, set-up,
// typing, the character delay and the wait for the player. The handlers of
// the three styles share it (message_display.cpp, message_typing.cpp).
#pragma once
#include <cstdint>

#include "script/text_layout.h"

class ScriptEngine;

class MessageMode {
 public:
  enum Style { kWindow = 0, kPage = 1, kLetterbox = 2 };

  MessageMode(ScriptEngine& e, Style style, const char* text);
  void RunFrame();

 private:
  void Start();  // sub-state 0
  void SetUp();  // sub-state 1
  void Type();   // sub-state 2
  void Delay();  // sub-state 4
  void Wait();   // sub-state 3
  bool ShowAgain();
  bool Hide();
  bool OpenBacklog();
  void Leave(bool byAuto);
  bool AutoDue();
  void EndTyping(bool setDoneTime, bool clearClick);
  void StopAtPageEnd();

  TextLayout LiveLayout() const;
  LayoutCursor CursorFromEngine() const;
  void StoreCursor(const LayoutCursor& c);

  ScriptEngine& e_;
  Style style_;
  const char* text_;
};

// The click-wait icon starts again from its first frame.
void RestartClickWaitIcon(ScriptEngine& e);
// Replaces ClickWaitImage by the picture `name`.
void LoadClickWaitImage(const ScriptEngine& e, const char* name);
