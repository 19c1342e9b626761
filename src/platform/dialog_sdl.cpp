// dialog_sdl.cpp: open dialogs drawn with Dear ImGui over the game picture, and their input, on the sdl backend.
#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "imgui_impl_sdl.h"
#include "imgui_impl_sdlrenderer.h"
#include "platform/dialog_impl.h"

namespace platform::detail {
namespace {

// Draws the open dialogs with ImGui and turns what ImGui reports into queued actions.
// DialogSdlEvent feeds SDL input to ImGui; DialogSdlDraw picks a scale and font, draws the dialogs
// oldest first and posts a message if the frame queued something; RunDialogActions later empties
// the queue through the User* calls. Drawing reads the control records without changing them, so a
// click or edit shows in them once its action has run. The queue, the focus memory and the capture
// request share the one Gui behind G(). The caller of DialogSdlDraw must hold the lock, and ImGui
// gets no input until a first draw with a dialog open has set it up.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// What a person did in a frame; done on the dialog's own loop, never inside the drawing.
struct Action {
  // value is the item index for Select and the slider position for Slide and SlideEnd; text is
  // filled for Text. Click and Focus need the control alone.
  enum Kind { Click, Text, Select, Slide, SlideEnd, Focus };
  Action(Kind k, HWND c, int v = 0, std::string t = {}) : kind(k), control(c), value(v), text(std::move(t)) {}
  Kind kind;
  HWND control;
  int value;
  std::string text;
};

struct Gui {
  // True while the ImGui context and both its backends exist. DialogSdlEvent tests it before
  // passing input on, since ImGui cannot be called without a context.
  bool ready = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Pixel size the font atlas was last built for; 0 means none yet, so the first SetFont after
  // Init builds one.
  int fontPx = 0;
  // Mirrors whether SDL text input was started here, so that it is started and stopped on changes
  // and not on each frame.
  bool textInput = false;
  std::vector<Action> actions;
  HWND shownFocus = nullptr;  // the focus the drawing last gave to ImGui
  HWND raised = nullptr;      // the dialog last brought to the front
  // capture is the request and captured the answer: ScreenPixels sets the first, Capture clears it
  // and sets the second once the pixels have been read.
  bool capture = false;
  bool captured = false;
  int captureW = 0, captureH = 0;
  std::vector<std::uint32_t> pixels;
};

Gui& G() {
  static Gui gui;
  return gui;
}

// Windows marks mnemonics with '&' ("&&" is one '&'); they are not drawn.
std::string Label(const std::string& text) {
  std::string out;
  // One pass with a look ahead: "&Save" gives "Save" and "R&&D" gives "R&D". A single '&' at the
  // end is dropped.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

void SetFont(int px) {
  Gui& g = G();
  // Rebuilding the atlas and its texture is slow, so it happens on a change of size alone.
  if (px == g.fontPx) return;
  g.fontPx = px;
  ImGuiIO& io = ImGui::GetIO();
  // Clearing the atlas invalidates the fonts in use, so SetFont has to run before ImGui::NewFrame,
  // as DialogSdlDraw does. The texture is then replaced too, because the glyphs' places in it have
  // changed.
  io.Fonts->Clear();
  ImFontConfig config;
  config.OversampleH = config.OversampleV = 1;
  if (!io.Fonts->AddFontFromFileTTF(kFontPath, static_cast<float>(px), &config)) io.Fonts->AddFontDefault();
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  ImGui_ImplSDLRenderer_CreateFontsTexture();
}

bool Init(SDL_Window* window, SDL_Renderer* renderer) {
  Gui& g = G();
  if (g.ready) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the dialogs' places is kept
  io.LogFilename = nullptr;
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.FrameRounding = 0;
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 1;
  style.FrameBorderSize = 1;
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.75f, 0.75f, 0.75f, 1.0f);
  style.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
  style.Colors[ImGuiCol_TextDisabled] = ImVec4(0.5f, 0.5f, 0.5f, 1);
  style.Colors[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
  style.Colors[ImGuiCol_FrameBgHovered] = ImVec4(0.95f, 0.95f, 1, 1);
  style.Colors[ImGuiCol_FrameBgActive] = ImVec4(0.9f, 0.9f, 1, 1);
  style.Colors[ImGuiCol_Button] = ImVec4(0.83f, 0.83f, 0.83f, 1);
  style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.88f, 0.88f, 0.95f, 1);
  style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.7f, 0.7f, 0.8f, 1);
  style.Colors[ImGuiCol_Border] = ImVec4(0.25f, 0.25f, 0.25f, 1);
  style.Colors[ImGuiCol_TitleBg] = ImVec4(0, 0, 0.5f, 1);
  style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0, 0, 0.5f, 1);
  style.Colors[ImGuiCol_CheckMark] = ImVec4(0, 0, 0, 1);
  style.Colors[ImGuiCol_Header] = ImVec4(0.55f, 0.65f, 0.95f, 1);
  style.Colors[ImGuiCol_HeaderHovered] = ImVec4(0.75f, 0.8f, 0.95f, 1);
  style.Colors[ImGuiCol_HeaderActive] = ImVec4(0.45f, 0.55f, 0.9f, 1);
  style.Colors[ImGuiCol_PopupBg] = ImVec4(1, 1, 1, 1);
  style.Colors[ImGuiCol_SliderGrab] = ImVec4(0.4f, 0.4f, 0.4f, 1);
  style.Colors[ImGuiCol_SliderGrabActive] = ImVec4(0.2f, 0.2f, 0.2f, 1);
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
    ImGui::DestroyContext();
    return false;
  }
  g.window = window;
  g.renderer = renderer;
  // A new context has an empty atlas; 0 differs from the sizes asked for (8 and up), so the next
  // SetFont fills it.
  g.fontPx = 0;
  g.ready = true;
  return true;
}

struct Place {
  // With x0 = 80 and scale = 2, screen x 10 lands on window pixel 80 + 10 * 2 = 100.
  float x0, y0, scale;  // SDL window position of the screen's point (0, 0) and the pixels per screen pixel
  ImVec2 At(LONG x, LONG y) const { return ImVec2(x0 + x * scale, y0 + y * scale); }
};

// One control at its template rectangle. Only the top dialog's controls act.
void DrawControl(HWND hwnd, const Place& place, bool isDefault, float cell) {
  Window* w = FindWindow(hwnd);
  Control* c = FindControl(hwnd);
  // Leaves before the first push, so ImGui's ID, style and disabled stacks stay balanced for a
  // hidden or vanished control.
  if (!w || !c || !w->visible) return;
  POINT origin = ClientOrigin(w);
  ImVec2 p0 = place.At(origin.x, origin.y);
  ImVec2 size((w->rect.right - w->rect.left) * place.scale, (w->rect.bottom - w->rect.top) * place.scale);
  bool disabled = (w->style & WS_DISABLED) != 0;
  std::vector<Action>& actions = G().actions;
  const std::string text = Label(w->text);
  float fontSize = ImGui::GetFontSize();

  // The handle is the ID scope, which keeps fixed labels such as "##e" and buttons with equal
  // texts apart within a dialog.
  ImGui::PushID(hwnd);
  // Nested disabling adds up in ImGui: under a dialog that is not on top, passing false here does
  // not enable the control again.
  ImGui::BeginDisabled(disabled);
  ImGui::SetCursorScreenPos(p0);
  // Frames as tall as their rectangle (edits and one-line boxes): the padding takes what the text leaves.
  float padY = std::max(0.0f, (std::min(size.y, cell * 1.6f) - fontSize) * 0.5f - 1);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(3 * place.scale, padY));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing, ImVec2(4 * place.scale, 0));
  // Asks about the item submitted last, so each case calls it after its widget and before
  // submitting another one.
  auto focusAction = [&] {
    if (ImGui::IsItemActivated()) actions.push_back(Action{Action::Focus, hwnd});
  };

  using resources::ControlKind;
  switch (c->kind) {
    case ControlKind::Static: {
      // The low two bits are enough to tell left, centre and right apart; the other style bits
      // must not disturb the comparison.
      DWORD align = w->style & 0x3;
      ImGui::PushClipRect(p0, ImVec2(p0.x + size.x, p0.y + size.y), true);
      ImGui::PushTextWrapPos(p0.x + size.x);
      if (align == SS_CENTER || align == SS_RIGHT) {
        // Line by line, each placed in the rectangle's width.
        float y = p0.y;
        std::size_t start = 0;
        // The <= lets empty text, or an empty line after a final '\n', pass once as a line of its
        // own. The last line sets start to size + 1, which ends the loop.
        while (start <= text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string::npos) end = text.size();
          std::string line = text.substr(start, end - start);
          float lw = ImGui::CalcTextSize(line.c_str()).x;
          float x = align == SS_CENTER ? p0.x + (size.x - lw) * 0.5f : p0.x + size.x - lw;
          // In a width of 100, a line of 40 starts at 30 when centred and at 60 when
          // right-aligned. A centred line of 130 would start at -15, so it is held at the left
          // edge and its beginning stays visible.
          ImGui::SetCursorScreenPos(ImVec2(std::max(p0.x, x), y));
          ImGui::TextUnformatted(line.c_str());
          y = ImGui::GetCursorScreenPos().y;
          start = end + 1;
        }
      } else {
        ImGui::TextUnformatted(text.c_str());
      }
      ImGui::PopTextWrapPos();
      ImGui::PopClipRect();
      break;
    }
    case ControlKind::GroupBox: {
      ImDrawList* draw = ImGui::GetWindowDrawList();
      ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
      // The frame starts half a text line down, so its top edge runs through the middle of the
      // caption.
      float top = p0.y + fontSize * 0.5f;
      draw->AddRect(ImVec2(p0.x, top), ImVec2(p0.x + size.x, p0.y + size.y), line);
      if (!text.empty()) {
        ImVec2 ts = ImGui::CalcTextSize(text.c_str());
        ImVec2 at(p0.x + 6 * place.scale, p0.y);
        // Paints the background over the frame's edge, 2 pixels wider than the text on both sides.
        // It must come after AddRect and before AddText, as later shapes cover earlier ones.
        draw->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + ts.x + 2, at.y + ts.y),
                            ImGui::GetColorU32(ImGuiCol_WindowBg));
        draw->AddText(at, ImGui::GetColorU32(disabled ? ImGuiCol_TextDisabled : ImGuiCol_Text), text.c_str());
      }
      break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
      // What follows "##" is not drawn but counts for the ID, so a button without text still has a
      // usable one.
      if (ImGui::Button((text + "##b").c_str(), size)) actions.push_back(Action{Action::Click, hwnd});
      focusAction();
      if (isDefault) ImGui::PopStyleVar();
      break;
    }
    case ControlKind::CheckBox: {
      bool checked = c->check == BST_CHECKED;
      ImGui::SetCursorScreenPos(ImVec2(p0.x, p0.y + std::max(0.0f, (size.y - ImGui::GetFrameHeight()) * 0.5f)));
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, 1));
      // ImGui flips the local copy only; the record changes when UserClick handles the action, and
      // the next drawing reads it from there.
      if (ImGui::Checkbox((text + "##c").c_str(), &checked)) actions.push_back(Action{Action::Click, hwnd});
      ImGui::PopStyleVar();
      focusAction();
      break;
    }
    case ControlKind::RadioButton: {
      ImGui::SetCursorScreenPos(ImVec2(p0.x, p0.y + std::max(0.0f, (size.y - ImGui::GetFrameHeight()) * 0.5f)));
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, 1));
      if (ImGui::RadioButton((text + "##r").c_str(), c->check == BST_CHECKED))
        actions.push_back(Action{Action::Click, hwnd});
      ImGui::PopStyleVar();
      focusAction();
      break;
    }
    case ControlKind::Edit: {
      // ImGui edits this copy. The window's text stays as it is until UserSetText runs on the
      // dialog's loop.
      std::string value = w->text;
      ImGuiInputTextFlags flags = ImGuiInputTextFlags_None;
      if (w->style & ES_READONLY) flags |= ImGuiInputTextFlags_ReadOnly;
      if (w->style & ES_NUMBER) flags |= ImGuiInputTextFlags_CharsDecimal;
      ImGui::SetNextItemWidth(size.x);
      // Moves ImGui's keyboard focus when the dialog's own focus has changed, for instance by Tab,
      // which ImGui never sees. shownFocus is updated after the dialogs are drawn, so for the top
      // dialog the request is not repeated while the focus stays put.
      if (G().shownFocus != hwnd && FindOpenDialog(w->parent) && FindOpenDialog(w->parent)->focus == hwnd)
        ImGui::SetKeyboardFocusHere();
      if (ImGui::InputText("##e", &value, flags) && value != w->text) {
        // The limit counts bytes of the string: with a limit of 8, a pasted string of 12 is cut to
        // its first 8 before it is queued.
        if (static_cast<int>(value.size()) > c->limit) value.resize(static_cast<std::size_t>(c->limit));
        actions.push_back(Action{Action::Text, hwnd, 0, value});
      }
      focusAction();
      break;
    }
    case ControlKind::ListBox: {
      if (ImGui::BeginListBox("##l", size)) {
        for (int i = 0; i < static_cast<int>(c->items.size()); ++i) {
          // Items may have equal texts; the index keeps their IDs apart.
          ImGui::PushID(i);
          // Clicking the item that is already selected queues nothing, so no selection action
          // follows from it.
          if (ImGui::Selectable(c->items[i].text.c_str(), i == c->selection) && i != c->selection)
            actions.push_back(Action{Action::Select, hwnd, i});
          ImGui::PopID();
        }
        ImGui::EndListBox();
      }
      focusAction();
      break;
    }
    case ControlKind::ComboBox: {
      // The rectangle's height is that of the open list; the box itself is one line.
      ImGui::SetNextItemWidth(size.x);
      const char* preview =
          c->selection >= 0 && c->selection < static_cast<int>(c->items.size()) ? c->items[c->selection].text.c_str() : "";
      // Keeps the open list as wide as the box and no taller than the template's rectangle, but
      // allows at least four text heights where that rectangle is small.
      ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0), ImVec2(size.x, std::max(size.y, fontSize * 4)));
      if (ImGui::BeginCombo("##k", preview, ImGuiComboFlags_HeightLargest)) {
        for (int i = 0; i < static_cast<int>(c->items.size()); ++i) {
          ImGui::PushID(i);
          if (ImGui::Selectable(c->items[i].text.c_str(), i == c->selection) && i != c->selection)
            actions.push_back(Action{Action::Select, hwnd, i});
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
      focusAction();
      break;
    }
    case ControlKind::TrackBar: {
      int value = c->pos;
      ImGui::SetNextItemWidth(size.x);
      // A reversed range collapses to its minimum: 10 to 0 becomes 10 to 10. The empty format
      // keeps the number off the slider.
      if (ImGui::SliderInt("##t", &value, c->rangeMin, std::max(c->rangeMin, c->rangeMax), ""))
        actions.push_back(Action{Action::Slide, hwnd, value});
      // Reported once, when the slider is let go after a change, so UserSlide can tell the final
      // position from those passed during the drag.
      if (ImGui::IsItemDeactivatedAfterEdit()) actions.push_back(Action{Action::SlideEnd, hwnd, value});
      focusAction();
      break;
    }
  }
  // Takes off the two style values pushed before the switch; a case that pushes more has to pop
  // them itself.
  ImGui::PopStyleVar(2);
  ImGui::EndDisabled();
  ImGui::PopID();
}

void DrawDialog(const OpenDialog& d, const Place& place, bool top) {
  Window* w = FindWindow(d.hwnd);
  if (!w || !w->visible) return;
  POINT origin = ClientOrigin(w);
  ImVec2 p0 = place.At(origin.x, origin.y);
  ImVec2 size((w->rect.right - w->rect.left) * place.scale, (w->rect.bottom - w->rect.top) * place.scale);
  // The caption is drawn here, white on blue; ImGui's own title bar would take the dialog's text colour.
  bool caption = !w->text.empty();
  float title = caption ? ImGui::GetFrameHeight() : 0;
  // The caption goes above the client origin and the height grows by as much, so the controls'
  // places do not depend on whether there is a caption.
  ImGui::SetNextWindowPos(ImVec2(p0.x, p0.y - title));
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y + title));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                           ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoTitleBar;
  // Raised once when it comes on top: raising it every frame would close its combo boxes' lists.
  if (top && G().raised != d.hwnd) {
    ImGui::SetNextWindowFocus();
    G().raised = d.hwnd;
  }
  // The handle in the name gives each dialog its own ImGui window and state, even where captions
  // are equal or empty.
  std::string name = "##dialog" + std::to_string(reinterpret_cast<std::uintptr_t>(d.hwnd));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  if (ImGui::Begin(name.c_str(), nullptr, flags)) {
    if (caption) {
      ImDrawList* draw = ImGui::GetWindowDrawList();
      ImVec2 t0(p0.x, p0.y - title);
      draw->AddRectFilled(t0, ImVec2(p0.x + size.x, p0.y), top ? IM_COL32(0, 0, 128, 255) : IM_COL32(128, 128, 128, 255));
      draw->AddText(ImVec2(t0.x + 4 * place.scale, t0.y + (title - ImGui::GetFontSize()) * 0.5f),
                    IM_COL32(255, 255, 255, 255), Label(w->text).c_str());
    }
    // Dialogs under the top one are still drawn, but their controls take no input, which makes the
    // top one modal.
    ImGui::BeginDisabled(!top);
    // Stays null if no control has the default id, and then no button gets the thick border. If
    // several share the id, the last in template order gets it.
    HWND defaultButton = nullptr;
    for (HWND c : d.controls)
      if (Window* cw = FindWindow(c); cw && cw->id == d.defaultId) defaultButton = c;
    for (HWND c : d.controls) DrawControl(c, place, c == defaultButton, d.cellHeight * place.scale);
    ImGui::EndDisabled();
  }
  // ImGui wants End after each Begin, even one that returned false, so it stands outside the if.
  ImGui::End();
  ImGui::PopStyleVar();
}

void Capture(SDL_Renderer* renderer) {
  Gui& g = G();
  // Cleared before anything can fail, so a request is tried once and not again on later frames.
  g.capture = false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  g.pixels.assign(static_cast<std::size_t>(w) * h, 0);
  // The format takes 4 bytes per pixel, which matches the 32-bit elements and the row length of w
  // * 4. On failure captured stays false and ScreenPixels reports it.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, g.pixels.data(), w * 4) != 0) return;
  g.captureW = w;
  g.captureH = h;
  g.captured = true;
}

}  // namespace

bool DialogSdlEvent(const void* sdlEvent) {
  Gui& g = G();
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  bool open;
  {
    // The lock covers just the look at the list and is released before ImGui handles the event.
    auto lock = Lock();
    open = !OpenDialogs().empty();
  }
  // True from this function means the event was used up here; false lets the caller go on with it.
  if (!g.ready || !open) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Enter, Esc and Tab act for the whole dialog: they go on as messages, like every key in headless runs.
      SDL_Scancode sc = e.key.keysym.scancode;
      if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_ESCAPE ||
          sc == SDL_SCANCODE_TAB)
        return false;
      ImGui_ImplSDL2_ProcessEvent(&e);
      // ImGui shows the effect of input when it draws the next frame, so the picture has to be
      // drawn again.
      S().pictureDirty = true;
      return true;
    }
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      ImGui_ImplSDL2_ProcessEvent(&e);
      S().pictureDirty = true;
      return true;
    case SDL_WINDOWEVENT:
      ImGui_ImplSDL2_ProcessEvent(&e);
      S().pictureDirty = true;
      // ImGui needs window events for its focus and mouse state, but they are not used up: the
      // rest of the program gets them as well.
      return false;
    default: return false;
  }
}

// A dialog larger than the SDL window is drawn smaller, centred, so that every control stays in
// reach; the dialogs under it take the same placing.
void FitInWindow(const OpenDialog& top, SDL_Renderer* renderer, Place* place) {
  Window* w = FindWindow(top.hwnd);
  int outW = 0, outH = 0;
  // Each early return leaves the place as it was given, so the dialog is then drawn at the
  // picture's own scale.
  if (!w || SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
  const float width = static_cast<float>(w->rect.right - w->rect.left) * place->scale;
  // The caption's height is estimated from the character cell, because the font is chosen from the
  // scale worked out here. A cell of 13 at scale 1 gives 16.9.
  const float title = w->text.empty() ? 0.0f : static_cast<float>(top.cellHeight) * 1.3f * place->scale;
  const float height = static_cast<float>(w->rect.bottom - w->rect.top) * place->scale + title;
  // The tighter direction decides: a dialog of 1000 by 600, caption included, in a window of 800
  // by 600 gives min(0.8, 1) = 0.8.
  const float fit = std::min(static_cast<float>(outW) / width, static_cast<float>(outH) / height);
  if (!(fit < 1.0f)) return;
  const POINT origin = ClientOrigin(w);
  const float scale = place->scale * fit;
  // Solves Place::At for the dialog's origin, so that it lands on the centred left edge.
  // Vertically the scaled caption is added, because the origin lies below the caption.
  place->x0 = (static_cast<float>(outW) - width * fit) * 0.5f - static_cast<float>(origin.x) * scale;
  place->y0 = (static_cast<float>(outH) - height * fit) * 0.5f + title * fit - static_cast<float>(origin.y) * scale;
  place->scale = scale;
}

void DialogSdlDraw(void* sdlWindow, void* sdlRenderer, int x, int y, int w, int h, const PictureView& view) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer);
  Gui& g = G();
  std::vector<OpenDialog*> open = OpenDialogs();  // the caller holds the lock
  // Text input is stopped with the last dialog, so typing no longer produces text events for
  // ImGui.
  if (open.empty()) {
    if (g.textInput) {
      SDL_StopTextInput();
      g.textInput = false;
    }
  } else if (Init(window, renderer) && view.width > 0 && w > 0) {
    if (!g.textInput) {
      SDL_StartTextInput();
      g.textInput = true;
    }
    Window* main = FindWindow(S().mainWindow);
    POINT mainOrigin = main ? ClientOrigin(main) : POINT{0, 0};
    float scale = static_cast<float>(w) / static_cast<float>(view.width);
    // Chosen so that the picture's top left corner, at the main window's origin plus the view's
    // offset, falls on (x, y). With x = 100, an origin of 10, left = 0 and scale 2, x0 is 80, and
    // At(10) gives 100 again.
    Place place{x - (mainOrigin.x + view.left) * scale, y - (mainOrigin.y + view.top) * scale, scale};
    FitInWindow(*open.back(), renderer, &place);
    // Uses the scale after fitting. A cell of 13 at scale 1 gives 11.05, rounded to 11; 8 pixels
    // is the least, to stay readable. The top dialog sets the size for those under it too.
    SetFont(std::max(8, static_cast<int>(std::lround(open.back()->cellHeight * 0.85f * place.scale))));

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Actions of an earlier frame may still be waiting with their message already posted, so
    // growth is what counts, not a queue that isn't empty.
    std::size_t before = g.actions.size();
    for (std::size_t i = 0; i < open.size(); ++i) DrawDialog(*open[i], place, i + 1 == open.size());
    g.shownFocus = open.back()->focus;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // The dialog's loop waits for a message: this one makes it do what was clicked.
    if (g.actions.size() != before) PostMessageA(open.back()->hwnd, WM_NULL, 0, 0);
    // ImGui settles hover and press states over a frame more.
    if (ImGui::IsAnyItemActive() || ImGui::IsAnyItemHovered()) S().pictureDirty = true;
  }
  // Comes after the dialogs are rendered, so that they are in the captured pixels, and also runs
  // when none is open.
  if (g.capture) Capture(renderer);
}

void DialogSdlShutdown() {
  Gui& g = G();
  if (g.textInput) SDL_StopTextInput();
  g.textInput = false;
  if (g.ready) {
    // The backends go before the context they keep their state in. The renderer must still exist
    // here, as its backend frees the font texture.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  // Also drops waiting actions and the remembered focus, and clears ready, so a later draw sets
  // everything up anew.
  g = Gui{};
}

void RunDialogActions() {
  std::vector<Action> actions;
  // Takes the whole queue first: an action that queues more or leads back into this function then
  // finds a separate queue, and no entry runs twice. What is queued meanwhile waits for the next
  // call.
  actions.swap(G().actions);
  for (const Action& a : actions) {
    switch (a.kind) {
      case Action::Click: UserClick(a.control); break;
      case Action::Text: UserSetText(a.control, a.text); break;
      case Action::Select: UserSelect(a.control, a.value); break;
      case Action::Slide: UserSlide(a.control, a.value, false); break;
      case Action::SlideEnd: UserSlide(a.control, a.value, true); break;
      case Action::Focus: UserFocus(a.control); break;
    }
  }
}

}  // namespace platform::detail

namespace platform {

bool ScreenPixels(int* width, int* height, std::vector<std::uint32_t>* pixels) {
  detail::State& s = detail::S();
  if (s.host->Kind() != Backend::Sdl) return false;
  detail::Gui& g = detail::G();
  g.capture = true;
  // Forgets an earlier success, so that old pixels are not returned if this Present captures
  // nothing.
  g.captured = false;
  s.host->Present();
  // Withdraws the request if Present did not reach the drawing; otherwise some later frame would
  // be read back for nobody.
  g.capture = false;
  if (!g.captured) return false;
  // Each output may be null if the caller does not want it, and none is written on failure.
  if (width) *width = g.captureW;
  if (height) *height = g.captureH;
  if (pixels) *pixels = g.pixels;
  return true;
}

}  // namespace platform
