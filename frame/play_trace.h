// Events of play that the headless runner prints, one line each: a script
// loaded, a message stored, a fault, later the sounds and saves. Nothing is
// formatted unless a sink is installed, so the game pays a test per event.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace trace {

// Receives the fields of one event (kind first); the runner adds the frame
// number and joins them with tabs.
using Sink = void (*)(void* context, std::initializer_list<std::string_view> fields);
void SetSink(Sink sink, void* context);
bool Enabled();
void Emit(std::initializer_list<std::string_view> fields);

// CP932 bytes as a trace text: UTF-8, with tab, newline and backslash written
// \t, \n and \\, and every byte that is no CP932 character (or a control
// byte) written \xNN.
std::string Text(std::string_view cp932);

}  // namespace trace
