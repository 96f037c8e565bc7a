// Message boxes: the text goes to standard error and, when a real display is there and no
// script is playing, into SDL's message box (a headless run never blocks on a box).
#pragma once

#include <string>

namespace core {

enum class MessageKind { Error, Warning, Info };
void messageBox(const std::string& title, const std::string& text,
                MessageKind kind = MessageKind::Error);

}  // namespace core
