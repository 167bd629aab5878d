// The keyboard table, the joystick table in joyGetPosEx's shape, SDL's events, and
// the scripted input source.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/events.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "platform/input/vk_codes.h"

namespace {
using namespace plat::input;

// Everything but the type, scancode and state stays zero, so these tests go by key position and
// never set a layout-dependent keycode.
SDL_Event KeyEvent(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// GetAsyncKeyState returns a signed 16-bit value whose top bit means held, so a held key's 0x8000
// reads as -32768 and the sign test finds it.
bool Down(int vk) { return GetAsyncKeyState(vk) < 0; }

// The key table outlives a single test, so it is cleared on both sides: a key left down here would
// otherwise show up in the next test.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearKeyboard(); }
  void TearDown() override { ClearKeyboard(); }
};

TEST_F(KeyboardTest, KeyEventsSetTheVirtualKeyTable) {
  struct Case {
    SDL_Scancode sc;
    int vk;
  };
  // Letters and digits share their ASCII codes, while keypad 4 has the code 0x64, apart from the
  // '4' of the top row.
  const Case cases[] = {{SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_UP, 38},
                        {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_Z, 90},     {SDL_SCANCODE_F, 70},
                        {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_F1, 112},  {SDL_SCANCODE_F3, 114},
                        {SDL_SCANCODE_0, '0'},   {SDL_SCANCODE_KP_4, 0x64}, {SDL_SCANCODE_ESCAPE, 27}};
  for (const Case& c : cases) {
    SDL_Event e = KeyEvent(c.sc, true);
    EXPECT_TRUE(HandleInputEvent(&e));
    EXPECT_TRUE(Down(c.vk)) << c.vk;
    // The exact value matters: the down bit stands alone, with no pressed-since-last-call bit in
    // the low end.
    EXPECT_EQ(GetAsyncKeyState(c.vk), static_cast<SHORT>(0x8000));
    e = KeyEvent(c.sc, false);
    HandleInputEvent(&e);
    EXPECT_FALSE(Down(c.vk)) << c.vk;
    EXPECT_EQ(GetAsyncKeyState(c.vk), 0);
  }
  // Codes just outside 0 to 255 must read as up.
  EXPECT_FALSE(Down(-1));
  EXPECT_FALSE(Down(256));
}

TEST_F(KeyboardTest, BothShiftKeysStandForShiftAndRepeatsCountOnce) {
  SDL_Event e = KeyEvent(SDL_SCANCODE_LSHIFT, true);
  HandleInputEvent(&e);
  // Two presses but one release follow for the left key. If presses were counted, 0xA0 would still
  // read as down after that release.
  HandleInputEvent(&e);  // key repeat
  e = KeyEvent(SDL_SCANCODE_RSHIFT, true);
  HandleInputEvent(&e);
  EXPECT_TRUE(Down(VK_SHIFT) && Down(0xA0) && Down(0xA1));
  e = KeyEvent(SDL_SCANCODE_LSHIFT, false);
  HandleInputEvent(&e);
  // The right key is still held, so the shared code must outlast the release of the left one.
  EXPECT_TRUE(Down(VK_SHIFT));
  EXPECT_FALSE(Down(0xA0));
  e = KeyEvent(SDL_SCANCODE_RSHIFT, false);
  HandleInputEvent(&e);
  EXPECT_FALSE(Down(VK_SHIFT));
}

TEST_F(KeyboardTest, LosingTheFocusReleasesEveryKey) {
  SDL_Event e = KeyEvent(SDL_SCANCODE_F1, true);
  HandleInputEvent(&e);
  ASSERT_TRUE(Down(VK_F1));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(HandleInputEvent(&focus));
  EXPECT_FALSE(Down(VK_F1));
  // The release that follows a clear changes nothing; a new press counts.
  e = KeyEvent(SDL_SCANCODE_F1, false);
  // A count of held keys would drop to -1 here, and the press below would bring it back only to 0,
  // leaving F1 up.
  HandleInputEvent(&e);
  e = KeyEvent(SDL_SCANCODE_F1, true);
  HandleInputEvent(&e);
  EXPECT_TRUE(Down(VK_F1));
}

TEST(VkNames, NamesReadBackAndUnknownNamesAreRefused) {
  // 112 to 135 are F1 to F24, which is why F25 is among the refused names below.
  for (int vk : {37, 38, 39, 40, 32, 27, int{'A'}, int{'Z'}, int{'0'}, int{'9'}, 112, 135, 0xA0, 0xE2})
    EXPECT_EQ(VkOfName(NameOfVk(vk)), vk) << vk;
  EXPECT_EQ(VkOfName("left"), 37);
  EXPECT_EQ(VkOfName("z"), 'Z');
  EXPECT_EQ(VkOfName("0x41"), 0x41);
  EXPECT_EQ(VkOfName("65"), 65);
  // 0 is the answer for a refused name, so it can't stand for a key. 0x100 and 256 are one past
  // the last code, and 12a must not be read as 12.
  for (const char* bad : {"", "F25", "F0", "0x100", "256", "00", "LEFTX", "12a"}) EXPECT_EQ(VkOfName(bad), 0) << bad;
}

TEST(Joystick, SlotsAnswerInJoyGetPosExShape) {
  JoyState s;
  s.present = true;
  s.x = 0;
  s.y = 65535;
  s.buttons = 0x9;
  SetJoystickSlot(3, s);
  JOYINFOEX ji{};
  ji.dwSize = sizeof ji;
  ji.dwFlags = 131;
  ASSERT_EQ(joyGetPosEx(3, &ji), JOYERR_NOERROR);
  EXPECT_EQ(ji.dwXpos, 0u);
  EXPECT_EQ(ji.dwYpos, 65535u);
  EXPECT_EQ(ji.dwButtons, 0x9u);
  // 0x9 has bits 0 and 3 set: two buttons are down, and that count is what is reported.
  EXPECT_EQ(ji.dwButtonNumber, 2u);
  // An empty slot within range is unplugged, but an index past the last slot, a null pointer or a
  // wrong dwSize is a parameter error.
  EXPECT_EQ(joyGetPosEx(4, &ji), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(16, &ji), JOYERR_PARMS);
  EXPECT_EQ(joyGetPosEx(0, nullptr), JOYERR_PARMS);
  ji.dwSize = 40;
  EXPECT_EQ(joyGetPosEx(3, &ji), JOYERR_PARMS);
  // Slots are shared by the whole process; the next test expects each of them to be empty.
  SetJoystickSlot(3, JoyState{});
}

TEST(Joystick, EventsOfUnknownDevicesAreIgnored) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 || true);
  SDL_Event e{};
  e.type = SDL_JOYDEVICEREMOVED;
  e.jdevice.which = 12345;
  EXPECT_TRUE(HandleInputEvent(&e));
  e.type = SDL_JOYDEVICEADDED;
  // For an added device SDL's which is a device index, whereas for the other events here it is an
  // instance id.
  e.jdevice.which = 99;  // no such device: nothing opens
  EXPECT_TRUE(HandleInputEvent(&e));
  // SDL_Event is a union, so it is zeroed to keep the previous event's fields from being read as
  // axis data.
  e = SDL_Event{};
  e.type = SDL_JOYAXISMOTION;
  e.jaxis.which = 777;
  e.jaxis.value = -32768;
  EXPECT_TRUE(HandleInputEvent(&e));
  e = SDL_Event{};
  e.type = SDL_JOYBUTTONDOWN;
  e.jbutton.which = 777;
  e.jbutton.button = 40;
  EXPECT_TRUE(HandleInputEvent(&e));
  for (int i = 0; i < kMaxJoysticks; ++i) EXPECT_FALSE(JoystickSlot(i).present) << i;
  CloseJoysticks();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(ScriptedInput, StepsHoldKeysAndJoysticksUntilTheNextStep) {
  ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.Parse("# warm-up\n"
                           "0 -\n"
                           "10 RIGHT z   # run\n"
                           "\n"
                           "20 right Z F1 joy1=0,65535,0x3\n"
                           "30 -\n",
                           error))
      << error;
  EXPECT_EQ(script.LastStepFrame(), 30);
  // From here the key and joystick calls answer from this local object, so it must be uninstalled
  // before it goes out of scope.
  InstallScript(&script);
  struct Probe {
    int frame;
    bool right, z, f1, joy;
  };
  // Frame 9 falls just before a step, and 25 lies between two, where the step of frame 20 still
  // holds. A step replaces the one before it, so frame 30 lets go of everything.
  for (const Probe& p : {Probe{0, false, false, false, false}, Probe{9, false, false, false, false},
                         Probe{10, true, true, false, false}, Probe{25, true, true, true, true},
                         Probe{30, false, false, false, false}, Probe{1000, false, false, false, false}}) {
    script.SetFrame(p.frame);
    EXPECT_EQ(Down(VK_RIGHT), p.right) << p.frame;
    EXPECT_EQ(Down('Z'), p.z) << p.frame;
    EXPECT_EQ(Down(VK_F1), p.f1) << p.frame;
    JOYINFOEX ji{};
    ji.dwSize = sizeof ji;
    ji.dwFlags = 131;
    EXPECT_EQ(joyGetPosEx(1, &ji) == JOYERR_NOERROR, p.joy) << p.frame;
    if (p.joy) {
      EXPECT_EQ(ji.dwButtons, 3u);
    }
  }
  InstallScript(nullptr);
  // Frame 25 holds RIGHT in the script, so a key that reads as up shows that the script is no
  // longer asked.
  script.SetFrame(25);
  EXPECT_FALSE(Down(VK_RIGHT));  // only an installed script answers
}

TEST(ScriptedInput, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Frames must strictly increase, blank lines count towards the line number, joystick numbers end
  // at 15 and axis values at 65535.
  const Case cases[] = {
      {"x LEFT\n", "line 1: a frame number comes first, not \"x\""},
      {"5 LEFT\n5 RIGHT\n", "line 2: frame 5 does not come after frame 5"},
      {"0 LEFT\n\n3 WARP\n", "line 3: unknown key \"WARP\""},
      {"0 joy16=0,0,0\n", "line 1: a joystick is written joyN=X,Y,BUTTONS, not \"joy16=0,0,0\""},
      {"0 joy0=0,70000,0\n", "line 1: a joystick is written joyN=X,Y,BUTTONS, not \"joy0=0,70000,0\""},
      {"-1 LEFT\n", "line 1: a frame number comes first, not \"-1\""},
  };
  for (const Case& c : cases) {
    ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}
}  // namespace
