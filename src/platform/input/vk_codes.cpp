/*
 * Translates between SDL scancodes, Windows virtual-key codes and the key names used in scripts.
 * Contiguous runs of keys are computed by offset and the rest are looked up in small constant
 * tables. Zero means "no such key" in the lookups that return a code, and callers rely on that to
 * skip or reject a key. Nothing here keeps state that changes, so the functions need no lock.
 */
#include "platform/input/vk_codes.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/input/keyboard.h"

namespace plat::input {
namespace {
// Several scancodes may share one code, as both enter keys do with 0x0D, so the table cannot be
// turned round to find a single scancode.
struct ScanVk {
  SDL_Scancode scancode;
  int vk;
};

// Keys outside the letter, digit and function-key runs.
constexpr ScanVk kScanVk[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_RETURN, 0x0D},       {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},     {SDL_SCANCODE_LANG3, 0x15},        {SDL_SCANCODE_INTERNATIONAL2, 0x15},
    {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_INTERNATIONAL4, 0x1C}, {SDL_SCANCODE_INTERNATIONAL5, 0x1D},
    {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_PAGEUP, 0x21},       {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_RIGHT, 0x27},        {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},  {SDL_SCANCODE_INSERT, 0x2D},       {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B},         {SDL_SCANCODE_RGUI, 0x5C},         {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60},         {SDL_SCANCODE_KP_1, 0x61},         {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},         {SDL_SCANCODE_KP_4, 0x64},         {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},         {SDL_SCANCODE_KP_7, 0x67},         {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},         {SDL_SCANCODE_KP_MULTIPLY, 0x6A},  {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PERIOD, 0x6E},    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},   {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},       {SDL_SCANCODE_LCTRL, 0xA2},        {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},         {SDL_SCANCODE_RALT, 0xA5},         {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_COMMA, 0xBC},        {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},        {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},  {SDL_SCANCODE_BACKSLASH, 0xDC},    {SDL_SCANCODE_INTERNATIONAL3, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2},
};

struct NameVk {
  const char* name;
  int vk;
};

// Serves both directions: VkOfName searches it by name and NameOfVk by code. Names must be in
// upper case, since EqualUpper raises only the other side.
constexpr NameVk kNames[] = {
    {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},  {"UP", VK_UP},          {"DOWN", VK_DOWN},
    {"SPACE", VK_SPACE}, {"ESC", VK_ESCAPE},   {"ENTER", VK_RETURN},   {"SHIFT", VK_SHIFT},
    {"CTRL", VK_CONTROL}, {"ALT", VK_MENU},    {"BACK", VK_BACK},
};

bool EqualUpper(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  // Both texts must end together; otherwise "LEF" or "LEFTY" would match "LEFT".
  return i == a.size() && !b[i];
}
}  // namespace

int VkOfScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // SDL places 0 after 9, unlike the character codes, so 0 needs its own test.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
  // SDL does not number F13 directly after F12, but the virtual-key codes do run on: F13 gives
  // 0x70 + 12 = 0x7C.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
  for (const ScanVk& e : kScanVk) {
    if (e.scancode == scancode) return e.vk;
  }
  return 0;
}

// The keyboard table counts a modifier under its own code and under this one: left shift, 0xA0,
// also counts as 0x10. Other keys give 0, which the counting ignores.
int VkSideNeutral(int vk) {
  switch (vk) {
    case 0xA0:
    case 0xA1:
      return VK_SHIFT;
    case 0xA2:
    case 0xA3:
      return VK_CONTROL;
    case 0xA4:
    case 0xA5:
      return VK_MENU;
    default:
      return 0;
  }
}

// The order of the tests matters: fixed names, then one letter or digit, then function keys, then
// numbers. A lone "F" is therefore the letter key, and "7" is the digit key 0x37 rather than code
// 7.
int VkOfName(std::string_view name) {
  if (name.empty()) return 0;
  for (const NameVk& n : kNames) {
    if (EqualUpper(name, n.name)) return n.vk;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // A single digit is the digit key, not a number.
    return c;
  }
  // At most two digits may follow, which keeps n small. "F24" gives 0x70 + 23 = 0x87; "F0" and
  // "F25" give 0.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
      n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 24 ? VK_F1 + n - 1 : 0;
  }
  // A number: every character must belong to it.
  const std::string text(name);
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  // strtol would accept a sign or leading blanks, so the first character must be a digit; this
  // turns down "-5" and "+5".
  if (!end || *end || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
  return v >= 1 && v <= 255 ? static_cast<int>(v) : 0;
}

// For codes 1 .. 255 the result can be read back by VkOfName to the same code, so a name written
// here is valid in a script.
std::string NameOfVk(int vk) {
  for (const NameVk& n : kNames) {
    if (n.vk == vk) return n.name;
  }
  // The codes of letters and digits equal their upper-case characters, so the code itself is the
  // name.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
  if (vk >= VK_F1 && vk < VK_F1 + 24) return "F" + std::to_string(vk - VK_F1 + 1);
  char buf[8];
  // The mask keeps the output at two hex digits, which fits the buffer: 0x90 gives "0x90", and a
  // code above 255 loses its higher bits.
  std::snprintf(buf, sizeof buf, "0x%02X", vk & 0xFF);
  return buf;
}
}  // namespace plat::input
