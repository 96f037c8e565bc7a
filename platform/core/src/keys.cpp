// Key tables. Virtual-key codes follow Windows (letters and digits are their ASCII codes);
// DirectInput codes follow the DIK_ set (PC scan codes, extended keys with 0x80 added).
#include "core/keys.h"

#include <SDL.h>

namespace core {
namespace {

// One physical key as SDL, Windows virtual-key and DirectInput codes number it.
struct KeyRow {
  int sc, vk, dik;
};

// Scans are linear, so the first matching row wins. Return and keypad Enter share virtual key 13,
// so a lookup from a virtual key can yield both. Each modifier appears only with its sided virtual
// key (left or right Shift, Control or Alt).
constexpr KeyRow kRows[] = {
    {SDL_SCANCODE_ESCAPE, 27, 0x01},      {SDL_SCANCODE_1, '1', 0x02},
    {SDL_SCANCODE_2, '2', 0x03},          {SDL_SCANCODE_3, '3', 0x04},
    {SDL_SCANCODE_4, '4', 0x05},          {SDL_SCANCODE_5, '5', 0x06},
    {SDL_SCANCODE_6, '6', 0x07},          {SDL_SCANCODE_7, '7', 0x08},
    {SDL_SCANCODE_8, '8', 0x09},          {SDL_SCANCODE_9, '9', 0x0A},
    {SDL_SCANCODE_0, '0', 0x0B},          {SDL_SCANCODE_MINUS, 0xBD, 0x0C},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D},    {SDL_SCANCODE_BACKSPACE, 8, 0x0E},
    {SDL_SCANCODE_TAB, 9, 0x0F},          {SDL_SCANCODE_Q, 'Q', 0x10},
    {SDL_SCANCODE_W, 'W', 0x11},          {SDL_SCANCODE_E, 'E', 0x12},
    {SDL_SCANCODE_R, 'R', 0x13},          {SDL_SCANCODE_T, 'T', 0x14},
    {SDL_SCANCODE_Y, 'Y', 0x15},          {SDL_SCANCODE_U, 'U', 0x16},
    {SDL_SCANCODE_I, 'I', 0x17},          {SDL_SCANCODE_O, 'O', 0x18},
    {SDL_SCANCODE_P, 'P', 0x19},          {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B}, {SDL_SCANCODE_RETURN, 13, 0x1C},
    {SDL_SCANCODE_LCTRL, 0xA2, 0x1D},     {SDL_SCANCODE_A, 'A', 0x1E},
    {SDL_SCANCODE_S, 'S', 0x1F},          {SDL_SCANCODE_D, 'D', 0x20},
    {SDL_SCANCODE_F, 'F', 0x21},          {SDL_SCANCODE_G, 'G', 0x22},
    {SDL_SCANCODE_H, 'H', 0x23},          {SDL_SCANCODE_J, 'J', 0x24},
    {SDL_SCANCODE_K, 'K', 0x25},          {SDL_SCANCODE_L, 'L', 0x26},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29},     {SDL_SCANCODE_LSHIFT, 0xA0, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B}, {SDL_SCANCODE_Z, 'Z', 0x2C},
    {SDL_SCANCODE_X, 'X', 0x2D},          {SDL_SCANCODE_C, 'C', 0x2E},
    {SDL_SCANCODE_V, 'V', 0x2F},          {SDL_SCANCODE_B, 'B', 0x30},
    {SDL_SCANCODE_N, 'N', 0x31},          {SDL_SCANCODE_M, 'M', 0x32},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33},     {SDL_SCANCODE_PERIOD, 0xBE, 0x34},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35},     {SDL_SCANCODE_RSHIFT, 0xA1, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37}, {SDL_SCANCODE_LALT, 0xA4, 0x38},
    {SDL_SCANCODE_SPACE, 32, 0x39},       {SDL_SCANCODE_CAPSLOCK, 20, 0x3A},
    {SDL_SCANCODE_F1, 0x70, 0x3B},        {SDL_SCANCODE_F2, 0x71, 0x3C},
    {SDL_SCANCODE_F3, 0x72, 0x3D},        {SDL_SCANCODE_F4, 0x73, 0x3E},
    {SDL_SCANCODE_F5, 0x74, 0x3F},        {SDL_SCANCODE_F6, 0x75, 0x40},
    {SDL_SCANCODE_F7, 0x76, 0x41},        {SDL_SCANCODE_F8, 0x77, 0x42},
    {SDL_SCANCODE_F9, 0x78, 0x43},        {SDL_SCANCODE_F10, 0x79, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46},
    {SDL_SCANCODE_KP_7, 0x67, 0x47},      {SDL_SCANCODE_KP_8, 0x68, 0x48},
    {SDL_SCANCODE_KP_9, 0x69, 0x49},      {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B},      {SDL_SCANCODE_KP_5, 0x65, 0x4C},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D},      {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E},
    {SDL_SCANCODE_KP_1, 0x61, 0x4F},      {SDL_SCANCODE_KP_2, 0x62, 0x50},
    {SDL_SCANCODE_KP_3, 0x63, 0x51},      {SDL_SCANCODE_KP_0, 0x60, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53}, {SDL_SCANCODE_F11, 0x7A, 0x57},
    {SDL_SCANCODE_F12, 0x7B, 0x58},       {SDL_SCANCODE_KP_ENTER, 13, 0x9C},
    {SDL_SCANCODE_RCTRL, 0xA3, 0x9D},     {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0xB7}, {SDL_SCANCODE_RALT, 0xA5, 0xB8},
    {SDL_SCANCODE_PAUSE, 0x13, 0xC5},     {SDL_SCANCODE_HOME, 0x24, 0xC7},
    {SDL_SCANCODE_UP, 0x26, 0xC8},        {SDL_SCANCODE_PAGEUP, 0x21, 0xC9},
    {SDL_SCANCODE_LEFT, 0x25, 0xCB},      {SDL_SCANCODE_RIGHT, 0x27, 0xCD},
    {SDL_SCANCODE_END, 0x23, 0xCF},       {SDL_SCANCODE_DOWN, 0x28, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0xD1},  {SDL_SCANCODE_INSERT, 0x2D, 0xD2},
    {SDL_SCANCODE_DELETE, 0x2E, 0xD3},    {SDL_SCANCODE_LGUI, 0x5B, 0xDB},
    {SDL_SCANCODE_RGUI, 0x5C, 0xDC},      {SDL_SCANCODE_APPLICATION, 0x5D, 0xDD},
};

// Linear scan of about a hundred rows. Returns nullptr for any scancode not in the table.
const KeyRow* rowFor(int sc) {
  for (const auto& r : kRows)
    if (r.sc == sc) return &r;
  return nullptr;
}

}  // namespace

// 0 means no equivalent. Keys missing from the table, such as the media keys, give 0.
int vkFromScancode(int scancode) {
  const KeyRow* r = rowFor(scancode);
  return r ? r->vk : 0;
}

// Same lookup as vkFromScancode, returning the DIK code, or 0 for an unlisted key.
int dikFromScancode(int scancode) {
  const KeyRow* r = rowFor(scancode);
  return r ? r->dik : 0;
}

// Writes at most max scancodes to out and returns how many it wrote. Further matches are dropped.
// Example: vk 13 gives RETURN and KP_ENTER, returning 2.
int scancodesForVk(int vk, int* out, int max) {
  int n = 0;
  auto add = [&](int sc) {
    if (n < max) out[n++] = sc;
  };
  switch (vk) {
    // The sideless Shift, Control and Alt codes (16, 17, 18) are not in the table, so they expand
    // to both sides here.
    case 16: add(SDL_SCANCODE_LSHIFT); add(SDL_SCANCODE_RSHIFT); return n;
    case 17: add(SDL_SCANCODE_LCTRL); add(SDL_SCANCODE_RCTRL); return n;
    case 18: add(SDL_SCANCODE_LALT); add(SDL_SCANCODE_RALT); return n;
    default: break;
  }
  for (const auto& r : kRows)
    if (r.vk == vk) add(r.sc);
  return n;
}

// Returns 0, SDL's unknown scancode, when no row carries the code.
int scancodeForDik(int dik) {
  for (const auto& r : kRows)
    if (r.dik == dik) return r.sc;
  return 0;
}

}  // namespace core
