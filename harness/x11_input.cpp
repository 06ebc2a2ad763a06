#include "x11_input.h"

#include <xcb/xtest.h>

namespace {

// `delayMilliseconds` holds the event, and every request after it, back in
// the server for that long.
void Fake(const TXConnection& display, uint8_t type, uint8_t detail, int x = 0, int y = 0,
          uint32_t delayMilliseconds = 0) {
  xcb_test_fake_input(display.Handle(), type, detail, delayMilliseconds,
                      type == XCB_MOTION_NOTIFY ? display.Root() : xcb_window_t{XCB_NONE},
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
}

}  // namespace

void MovePointer(const TXConnection& display, int x, int y) {
  Fake(display, XCB_MOTION_NOTIFY, 0, x, y);
  display.Sync();
}

bool PressKey(const TXConnection& display, unsigned keysym) {
  const xcb_setup_t* setup = xcb_get_setup(display.Handle());
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const auto mapping = display.Reply(
      xcb_get_keyboard_mapping_reply,
      xcb_get_keyboard_mapping(display.Handle(), setup->min_keycode, static_cast<uint8_t>(count)));
  if (!mapping) return false;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int code = 0; code < count; ++code) {
    if (keysyms[code * mapping->keysyms_per_keycode] != keysym) continue;
    const auto keycode = static_cast<uint8_t>(setup->min_keycode + code);
    // Held a moment, as a person's key is: a compositor reading this keyboard
    // (GNOME's) drops a key whose press and release arrive together. The
    // server holds it, not this process: a test held up on a busy machine
    // held it past the server's auto-repeat delay, and it typed twice.
    Fake(display, XCB_KEY_PRESS, keycode);
    Fake(display, XCB_KEY_RELEASE, keycode, 0, 0, 12);
    display.Sync();
    return true;
  }
  return false;
}

void Click(const TXConnection& display, int count) {
  for (int click = 0; click < count; ++click) {
    Fake(display, XCB_BUTTON_PRESS, 1);
    Fake(display, XCB_BUTTON_RELEASE, 1);
  }
  display.Sync();
}

void Button(const TXConnection& display, int button, bool pressed) {
  Fake(display, pressed ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
  display.Sync();
}
