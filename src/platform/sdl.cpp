// sdl.cpp: the sdl backend: one SDL window showing the main window's picture, its events as messages, its boxes.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/joystick_sdl.h"

namespace platform::detail {
namespace {

// Letters and digits follow the keyboard layout (as virtual keys do); the rest go by key position.
int VirtualKey(const SDL_Keysym& key) {
  // Uses the character the layout gives the key: SDLK_q becomes 'A' + 16, which is 81, wherever Q
  // sits on the keyboard.
  SDL_Keycode code = key.sym;
  if (code >= SDLK_a && code <= SDLK_z) return 'A' + (code - SDLK_a);
  if (code >= SDLK_0 && code <= SDLK_9) return '0' + (code - SDLK_0);
  SDL_Scancode sc = key.scancode;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  // SDL numbers the keypad digits 1 to 9 and then 0, so 0 does not fit this range and has its own
  // entry in the table.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
  struct Pair {
    SDL_Scancode scancode;
    int vk;
  };
  // Both sides of Ctrl, Shift and Alt give the one code without a side, and keypad Enter gives the
  // same code as Return. The two GUI keys stay distinct.
  static constexpr Pair kKeys[] = {
      {SDL_SCANCODE_RETURN, VK_RETURN},       {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_BACKSPACE, VK_BACK},      {SDL_SCANCODE_TAB, VK_TAB},
      {SDL_SCANCODE_SPACE, VK_SPACE},         {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
      {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},     {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
      {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
      {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
      {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
      {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
      {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
      {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},   {SDL_SCANCODE_PAUSE, VK_PAUSE},
      {SDL_SCANCODE_INSERT, VK_INSERT},       {SDL_SCANCODE_HOME, VK_HOME},
      {SDL_SCANCODE_PAGEUP, VK_PRIOR},        {SDL_SCANCODE_DELETE, VK_DELETE},
      {SDL_SCANCODE_END, VK_END},             {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
      {SDL_SCANCODE_RIGHT, VK_RIGHT},         {SDL_SCANCODE_LEFT, VK_LEFT},
      {SDL_SCANCODE_DOWN, VK_DOWN},           {SDL_SCANCODE_UP, VK_UP},
      {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
      {SDL_SCANCODE_KP_PLUS, VK_ADD},         {SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDL_SCANCODE_KP_0, VK_NUMPAD0},        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
      {SDL_SCANCODE_APPLICATION, VK_APPS},    {SDL_SCANCODE_LCTRL, VK_CONTROL},
      {SDL_SCANCODE_RCTRL, VK_CONTROL},       {SDL_SCANCODE_LSHIFT, VK_SHIFT},
      {SDL_SCANCODE_RSHIFT, VK_SHIFT},        {SDL_SCANCODE_LALT, VK_MENU},
      {SDL_SCANCODE_RALT, VK_MENU},           {SDL_SCANCODE_LGUI, VK_LWIN},
      {SDL_SCANCODE_RGUI, VK_RWIN},
  };
  for (const Pair& p : kKeys)
    if (p.scancode == sc) return p.vk;
  // Zero means no virtual key; PostKey drops such a key without a message.
  return 0;
}

// The labels for MessageBox; an id that is not listed gets "?".
const char* ButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDRETRY: return "Retry";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

// Input runs from Pump or Wait through Handle, which turns SDL events into posted messages. Output
// runs through Present, which draws the main window's picture and records in shownRect_ and
// shownView_ where it went; ToClient needs both to map the mouse back. Open must succeed before
// anything else is called, while the destructor also copes with an Open that stopped halfway.
class SdlHost : public Host {
 public:
  // On failure it leaves whatever it had created to the destructor, so there is no cleanup on the
  // error paths.
  bool Open(std::string* error) {
    // Closing the window is the game's business (WM_CLOSE), not a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Has to be set before a texture is created, as SDL reads the hint at that moment. "nearest"
    // keeps enlarged pixels sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    // Set only after the subsystem has started, so the destructor does not quit one that was never
    // opened.
    video_ = true;
    // With no display SDL falls back to drivers that show nothing; the game would run unseen and
    // never end. They count only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A variable that is set but empty counts as no choice.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(chosen && *chosen)) {
      *error = std::string("no display, only SDL's '") + driver + "' video driver";
      return false;
    }
    // Stays hidden until MainWindowShown. The size is only a start; Arrange sets the real one with
    // the first picture.
    window_ = SDL_CreateWindow("Zentrik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
      *error = SDL_GetError();
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // A second try with the software renderer, for systems where no default one can be created.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      *error = SDL_GetError();
      return false;
    }
    // An event type of our own for Wake. The switch in Handle has no case for it, so it can end a
    // wait without posting a message.
    wakeEvent_ = SDL_RegisterEvents(1);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_StopTextInput();  // characters come from TranslateMessage
    // Ticks counts from here, so the clock starts near zero with each host.
    start_ = SDL_GetTicks64();
    SdlJoysticksOpen();  // without it no stick answers, and the game runs on
    return true;
  }

  // Takes things down in the reverse order of use: texture, renderer, window, and the video
  // subsystem last. Each pointer is tested because Open may have failed before creating it. The
  // dialog and joystick calls run in that case too, so both must accept never having been started.
  ~SdlHost() override {
    DialogSdlShutdown();  // before the renderer its textures belong to
    SdlJoysticksClose();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (wait_) SDL_FreeCursor(wait_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Backend Kind() const override { return Backend::Sdl; }

  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Compare times
  // by unsigned subtraction, not by which is larger.
  std::uint32_t Ticks() override { return static_cast<std::uint32_t>(SDL_GetTicks64() - start_); }

  void Delay(DWORD ms) override { SDL_Delay(ms); }

  void Pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  // An SDL stick at the id, else the input script's.
  bool ReadJoystick(int id, JoystickReading* out) override {
    return SdlJoystickRead(id, out) || Host::ReadJoystick(id, out);
  }

  // Sleeps until an event comes or the time is up, then also drains what else has queued, so one
  // call handles a whole burst.
  void Wait(int timeoutMs) override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
      Handle(e);
      Pump();
    }
  }

  // Asks SDL once and keeps the answer until Handle resets it to 0, when the window moves or
  // changes display.
  int RefreshRate() override {
    if (refreshRate_ == 0) {
      SDL_DisplayMode mode{};
      int display = SDL_GetWindowDisplayIndex(window_);
      // Displays that do not say (a virtual one) are taken as 60 Hz.
      refreshRate_ = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    }
    return refreshRate_;
  }

  // Pushes an otherwise empty event, which makes a waiting SDL_WaitEventTimeout return early.
  void Wake() override {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

  // Draws the whole window anew each time: black, the picture, then any dialog over it. Does
  // nothing while the window is hidden. The lock is held from the window lookup to the end.
  void Present() override {
    if (!shown_) return;
    auto lock = Lock();
    State& s = S();
    Window* main = FindWindow(s.mainWindow);
    PictureView v;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (main && PictureOf(s.mainWindow, &v) && v.width > 0 && v.height > 0) {
      // Comes before the output size is read below, so the picture is fitted to the size the
      // window has just been given.
      Arrange(CoversScreen(main), v.width, v.height);
      // The texture is rebuilt only when the picture changes size; its pixels are uploaded on
      // every call. If creation fails, the picture is skipped and the next call tries again.
      if (!texture_ || textureW_ != v.width || textureH_ != v.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, v.width, v.height);
        textureW_ = v.width;
        textureH_ = v.height;
      }
      if (texture_) {
        // v.pitch counts pixels and SDL wants bytes: at 4 bytes a pixel, a pitch of 640 becomes
        // 2560.
        SDL_UpdateTexture(texture_, nullptr, v.pixels, v.pitch * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        SDL_Rect place = Fit(v.width, v.height, ow, oh);
        SDL_RenderCopy(renderer_, texture_, nullptr, &place);
        // Mouse positions arrive in window units, which differ from output pixels on scaled screens.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // With a window 1280 units wide and an output of 2560 pixels, sx is 0.5, and a picture
        // drawn at pixel 320 is recorded at unit 160. The width and height below are kept at 1 or
        // more because ToClient divides by them.
        double sx = ow ? static_cast<double>(ww) / ow : 1.0, sy = oh ? static_cast<double>(wh) / oh : 1.0;
        shownRect_ = SDL_Rect{static_cast<int>(place.x * sx), static_cast<int>(place.y * sy),
                              std::max(1, static_cast<int>(place.w * sx)), std::max(1, static_cast<int>(place.h * sy))};
        shownView_ = v;
      }
    }
    DialogSdlDraw(window_, renderer_, shownRect_.x, shownRect_.y, shownRect_.w, shownRect_.h, shownView_);
    SDL_RenderPresent(renderer_);
  }

  void MainWindowShown(bool visible) override {
    // Set first, because CursorChanged and Present below both read it.
    shown_ = visible;
    if (!visible) {
      SDL_HideWindow(window_);
      return;
    }
    {
      // This block ends the lock before Present, which takes it itself.
      auto lock = Lock();
      if (Window* w = FindWindow(S().mainWindow)) SDL_SetWindowTitle(window_, w->text.c_str());
    }
    SDL_ShowWindow(window_);
    CursorChanged();
    Present();
  }

  void TitleChanged(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  // Fills one SDL button for each id, then blocks until the box is answered. Returns false, with
  // *answer untouched, if SDL could not show it.
  bool MessageBox(const char* text, const char* caption, UINT type, int* answer) override {
    int ids[3];
    int count = BoxButtons(type, ids);
    int chosen = BoxDefault(type);
    // Escape answers Cancel when there is one, else No, else the only button.
    int escape = ids[count - 1];
    for (int i = 0; i < count; ++i)
      if (ids[i] == IDNO) escape = IDNO;
    for (int i = 0; i < count; ++i)
      if (ids[i] == IDCANCEL) escape = IDCANCEL;
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < count; ++i) {
      Uint32 flags = 0;
      // One button may get both flags: in a box with only OK, Return and Escape both answer OK.
      if (ids[i] == chosen) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (ids[i] == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons[i] = SDL_MessageBoxButtonData{flags, ids[i], ButtonText(ids[i])};
    }
    Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // These bits of the type select the icon; whatever is neither error nor warning, a question
    // included, is shown as information.
    switch (type & 0xF0) {
      case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
      case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
      default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    }
    // The box needs the pointer: a game that clipped it to its window would trap it there.
    if (shown_) SDL_SetWindowGrab(window_, SDL_FALSE);
    SDL_MessageBoxData data{flags, shown_ ? window_ : nullptr, caption, text, count, buttons, nullptr};
    int id = -1;
    int result = SDL_ShowMessageBox(&data, &id);
    // Puts back the grab released above, according to the current cursor state, and does so even
    // when the box failed.
    CursorChanged();
    if (result < 0) return false;
    *answer = id >= 0 ? id : escape;
    return true;
  }

  // Applies shape, visibility and clipping together from the shared cursor state, so it can be
  // called at any time to bring SDL back in line.
  void CursorChanged() override {
    const State& s = S();
    SDL_Cursor* shape = s.cursors.cursorName == IDC_WAIT ? wait_ : arrow_;
    // shape is null if SDL could not create that cursor; the current one then stays.
    if (shape && SDL_GetCursor() != shape) SDL_SetCursor(shape);
    // Follows the Windows ShowCursor count, where the pointer shows at 0 and above.
    SDL_ShowCursor(s.cursors.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(window_, shown_ && s.cursors.clipped ? SDL_TRUE : SDL_FALSE);
  }

  void ScreenSaverChanged(bool allowed) override {
    if (allowed)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  }

 private:
  // A 640x480 picture in 1920x1080 first gets the full width and a height of 1440. That is too
  // tall, so it becomes 1440x1080 at x 240, y 0. w and h must be above zero, which Present checks;
  // the long long products avoid overflow.
  static SDL_Rect Fit(int w, int h, int ow, int oh) {
    if (ow <= 0 || oh <= 0) return SDL_Rect{0, 0, w, h};
    // The largest size with the picture's aspect that fits, centred.
    int fw = ow, fh = static_cast<int>(static_cast<long long>(h) * ow / w);
    if (fh > oh) {
      fh = oh;
      fw = static_cast<int>(static_cast<long long>(w) * oh / h);
    }
    return SDL_Rect{(ow - fw) / 2, (oh - fh) / 2, fw, fh};
  }

  // Full screen is a desktop-sized borderless window; otherwise a window of the client size
  // (which the player may resize afterwards).
  void Arrange(bool fullScreen, int w, int h) {
    // Present calls this for each picture, so the window mode is touched only when it really
    // changes.
    if (fullScreen != fullScreen_) {
      fullScreen_ = fullScreen;
      if (fullScreen) {
        // Cover the display first: without a window manager (a bare X server) the full-screen request
        // alone leaves the window as it was while SDL reports it full screen.
        SDL_Rect bounds{0, 0, w, h};
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        // Forgets the last size, so the block below sizes and centres the window again after full
        // screen.
        sizedW_ = sizedH_ = 0;
      }
    }
    // Compares with the size last requested, not the window's present one; a window the player has
    // resized keeps its size until the picture's size changes.
    if (!fullScreen && (w != sizedW_ || h != sizedH_)) {
      bool first = sizedW_ == 0;
      SDL_SetWindowSize(window_, w, h);
      if (first) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      sizedW_ = w;
      sizedH_ = h;
    }
  }

  // Lets Handle ignore focus changes that come before the main window has first been shown.
  bool MainShown() {
    auto lock = Lock();
    Window* w = FindWindow(S().mainWindow);
    return w && w->shownOnce;
  }

  // Window units to the client area, through the letterbox.
  POINT ToClient(int x, int y) const {
    const PictureView& v = shownView_;
    // Before the first picture has been drawn there is nothing to map by, and the point passes
    // through unchanged.
    if (v.width == 0 || shownRect_.w == 0) return POINT{x, y};
    int cx = static_cast<int>(static_cast<long long>(x - shownRect_.x) * v.width / shownRect_.w);
    int cy = static_cast<int>(static_cast<long long>(y - shownRect_.y) * v.height / shownRect_.h);
    return POINT{v.left + std::clamp(cx, 0, v.width - 1), v.top + std::clamp(cy, 0, v.height - 1)};
  }

  // Stores the screen position and posts the client position from the same point, so the two
  // agree. buttons_ must be up to date before the call.
  void PostMouse(UINT msg, int x, int y) {
    POINT p = ToClient(x, y);
    {
      auto lock = Lock();
      if (Window* w = FindWindow(S().mainWindow)) {
        POINT o = ClientOrigin(w);
        S().cursorPos = POINT{o.x + p.x, o.y + p.y};
      }
    }
    PostToMain(msg, buttons_, MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
  }

  void PostKey(const SDL_KeyboardEvent& k) {
    int vk = VirtualKey(k.keysym);
    if (!vk) return;
    bool down = k.type == SDL_KEYDOWN;
    // Keys with Alt held, Alt itself and F10 are system keys.
    bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    // Alt is tested by its key code as well, because the modifier state may no longer include it
    // when Alt itself is released.
    bool system = alt || vk == VK_MENU || vk == VK_F10;
    UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1 and bits 16 to 23 hold SDL's own scancode. The A key,
    // scancode 4, gives 0x00040001 when pressed.
    DWORD lParam = 1 | ((static_cast<DWORD>(k.keysym.scancode) & 0xFF) << 16);
    if (alt) lParam |= 1u << 29;
    if (down && k.repeat) lParam |= 1u << 30;
    // Bits 30 and 31 mark a release: the key was down and is now going up. For the A key that
    // gives 0xC0040001.
    if (!down) lParam |= 3u << 30;
    PostToMain(msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(lParam));
  }

  // Offers each event to the joysticks and then to an open dialog; what either takes never reaches
  // the game as a message.
  void Handle(const SDL_Event& e) {
    if (SdlJoysticksEvent(e)) return;  // plugged in or out, whatever has the input
    if (DialogSdlEvent(&e)) return;  // an open dialog's own input
    switch (e.type) {
      // Posted as a request to close, so the game decides whether to end.
      case SDL_QUIT: PostToMain(WM_CLOSE, 0, 0); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: PostToMain(WM_CLOSE, 0, 0); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (MainShown()) {
              SetActive(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
              // A real focus change replaces whatever the input script last set.
              S().inactiveByScript = false;
            }
            break;
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED: refreshRate_ = 0; break;  // asked again when next needed
          case SDL_WINDOWEVENT_EXPOSED:
          // Only marks the picture as out of date; nothing is drawn from inside the event
          // handling.
          case SDL_WINDOWEVENT_SIZE_CHANGED: S().pictureDirty = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: PostKey(e.key); break;
      case SDL_MOUSEMOTION: PostMouse(WM_MOUSEMOVE, e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        WPARAM flag;
        UINT msg;
        if (e.button.button == SDL_BUTTON_LEFT) {
          flag = MK_LBUTTON;
          msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          flag = MK_RBUTTON;
          msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        } else {
          // Other buttons leave here, before flag and msg, which have no value for them, are used.
          break;
        }
        // Changed before posting, so a press reports its own button as held and a release does
        // not.
        buttons_ = down ? (buttons_ | flag) : (buttons_ & ~flag);
        PostMouse(msg, e.button.x, e.button.y);
        break;
      }
      default: break;
    }
  }

  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The size texture_ was created with; Present compares it with the picture.
  int textureW_ = 0, textureH_ = 0;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
  Uint64 start_ = 0;
  Uint32 wakeEvent_ = 0;
  int refreshRate_ = 0;  // 0: not asked yet
  bool shown_ = false;
  bool fullScreen_ = false;
  // The client size Arrange last set; 0 means none yet, and the next window is centred.
  int sizedW_ = 0, sizedH_ = 0;
  // Where the picture was last drawn, in window units and not output pixels.
  SDL_Rect shownRect_{};
  PictureView shownView_;
  WPARAM buttons_ = 0;
};

}  // namespace

// When Open fails, leaving here destroys the host, and its destructor releases what had been
// created. The reason is then in *error.
std::unique_ptr<Host> MakeSdlHost(std::string* error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace platform::detail
