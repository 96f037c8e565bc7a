// Key code tables: SDL scancodes to Windows virtual-key codes (hge, omega) and to DirectInput
// key codes (asphyre). One table each way, shared by every engine.
#pragma once

namespace core {

int vkFromScancode(int scancode);   // 0 when the key has no virtual-key code
int dikFromScancode(int scancode);  // 0 when the key has no DirectInput code
// All scancodes whose virtual-key code is vk (generic VK_SHIFT 16, VK_CONTROL 17, VK_MENU 18
// cover both sides). Writes up to max entries, returns the count.
int scancodesForVk(int vk, int* out, int max);
int scancodeForDik(int dik);  // 0 when none

}  // namespace core
