// The two commands that carry the scenario's lines: the message (op 0) and
// the message in a box (op 62). They keep the text, its plain copies and its
// backlog row; the message display types it.
#include <cstring>
#include <string>

#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "script/bounded_copy.h"
#include "script/message_text.h"
#include "script/script_engine.h"

namespace {

void TraceMessage(const char* text) {
  if (trace::Enabled()) trace::Emit({"message", trace::Text(text)});
}

}  // namespace

std::uint32_t ScriptEngine::OpMessage(ScriptCommand& c) {
  std::string_view text = c.Text(c.B3());
  std::uint32_t next = c.Next(c.B3());
  if (c.Faulted()) return 0;
  std::string owned(text);
  SetMessage(owned.c_str());
  CollectTwoByte(plainText, sizeof plainText, MessageText::Of(message.get()), true);
  CopyBounded(messageCopy, sizeof messageCopy, owned);
  resume = base + next;
  TraceMessage(message.get());
  // The letterbox keeps no backlog of its lines.
  if (windowStyle != 2) WriteBacklogRow(*this);
  if (gScene) gScene->mode = ModeMessage;
  return next;
}

std::uint32_t ScriptEngine::OpSilentMessage(ScriptCommand& c) {
  std::int16_t x = c.I16(4);
  std::int16_t y = c.I16(6);
  std::uint8_t length = static_cast<std::uint8_t>(c.U16(8) & 0xFF);
  std::string_view text = c.Text(length);
  std::uint32_t next = c.Next(length);
  if (c.Faulted()) return 0;
  boxX = x;
  boxY = y;
  SetMessage(std::string(text).c_str());
  const MessageText kept = MessageText::Of(message.get());
  CollectTwoByte(plainText, sizeof plainText, kept, false);
  CollectTwoByte(messageCopy, sizeof messageCopy, kept, false);
  TraceMessage(message.get());
  WriteBacklogRow(*this);
  if (gScene) gScene->mode = ModePassMessage;
  return next;
}
