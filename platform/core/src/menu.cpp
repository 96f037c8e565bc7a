// The menu's pages, its input and its layout. Keyboard: arrows choose and change, Enter
// chooses, Escape goes back (closes on the first page), F1 closes. Controller: d-pad, A, B,
// Start or Guide closes. Mouse: pointing chooses, a click chooses or changes, the wheel changes.
#include "core/menu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace core {

namespace {

// Colours are ARGB with alpha in the top byte; drawHint builds its colours the same way.
constexpr uint32_t kShade = 0xA0000000;     // over the paused game
constexpr uint32_t kPanel = 0xFF141C26;  // opaque: a plain fill, however large the window
constexpr uint32_t kChosen = 0xFF2E6AA8;
constexpr uint32_t kText = 0xFFF2F2F2;
constexpr uint32_t kValue = 0xFFFFD27A;
constexpr uint32_t kTitle = 0xFFFFFFFF;
constexpr uint32_t kFaint = 0xFFAAB4C0;

// Any value other than the three named ones reads as Auto.
const char* scalingText(Scaling s) {
  switch (s) {
    case Scaling::Whole: return "Whole multiples";
    case Scaling::Sharp: return "Fit, sharp";
    case Scaling::Smooth: return "Fit, smooth";
    default: return "Auto (smooth when smaller)";
  }
}

// Example: {"A", "Left"} gives "A, Left". An empty list gives "".
std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Controller controls as players read them.
std::string controlText(const std::string& c) {
  static const std::pair<const char*, const char*> names[] = {
      {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"back", "Back"}, {"guide", "Guide"},
      {"start", "Start"}, {"leftstick", "L3"}, {"rightstick", "R3"}, {"leftshoulder", "LB"},
      {"rightshoulder", "RB"}, {"dpup", "D-pad up"}, {"dpdown", "D-pad down"},
      {"dpleft", "D-pad left"}, {"dpright", "D-pad right"}, {"lefttrigger", "LT"},
      {"righttrigger", "RT"}, {"leftx-", "Left stick left"}, {"leftx+", "Left stick right"},
      {"lefty-", "Left stick up"}, {"lefty+", "Left stick down"}, {"rightx-", "Right stick left"},
      {"rightx+", "Right stick right"}, {"righty-", "Right stick up"}, {"righty+", "Right stick down"}};
  // A name not in the table is shown as it is stored.
  for (const auto& [n, t] : names)
    if (c == n) return t;
  return c;
}

}  // namespace

// Must run before the menu is drawn or used, since rows() and the Controls page read gameKeys_,
// keys_ and padDefaults_.
void Menu::setup(KeyTable keys, PadMap padDefaults, Settings settings) {
  keys_ = std::move(keys);
  gameKeys_ = keys_.gameKeys();
  padDefaults_ = std::move(padDefaults);
  settings_ = std::move(settings);
}

// Each opening starts on the first row of Main, with no capture and no pending action. Pending
// changes_ and the scroll position firstRow_ are kept.
void Menu::open() {
  open_ = true;
  page_ = Page::Main;
  selected_ = 0;
  capture_ = kNoCapture;
  action_ = Action::None;
}

// Taking any action also closes the menu, so the caller reads this after feeding input and applies
// Close or Quit once.
Menu::Action Menu::takeAction() {
  Action a = action_;
  action_ = Action::None;
  if (a != Action::None) open_ = false;
  return a;
}

// A bit set of the k flags gathered since the last call. Several edits before a read arrive
// together.
unsigned Menu::takeChanges() {
  unsigned c = changes_;
  changes_ = 0;
  return c;
}

// An explicit binding wins. Otherwise a key listed in another game key's binding loses its own
// default. Example: if Q's binding lists W and W has no binding, W gets {}. Without either, a game
// key is pressed by its own scancode.
std::vector<int> Menu::keysFor(int gameKey) const {
  if (const KeyBinding* b = settings_.keyBinding(gameKey)) return b->keys;
  // As KeyRemap has it: a key bound to another game key presses only that one.
  for (const auto& b : settings_.keys)
    if (std::find(b.keys.begin(), b.keys.end(), gameKey) != b.keys.end()) return {};
  return {gameKey};
}

// With no explicit controller binding, the game key falls back to the controller defaults passed
// to setup().
std::vector<std::string> Menu::controlsFor(int gameKey) const {
  if (const PadKeyBinding* b = settings_.padBinding(gameKey)) return b->controls;
  return padControlsFor(padDefaults_, gameKey);
}

std::string Menu::title() const {
  switch (page_) {
    case Page::Keys: return "Keys";
    case Page::Settings: return "Settings";
    case Page::Controls: return "Controls";
    case Page::Quit: return "Quit the game?";
    default: return keys_.game.empty() ? "Paused" : keys_.game + ": paused";
  }
}

// Rows are rebuilt from settings on every call. Their order is what activate(), adjust() and
// back() mean by a row index: Settings rows 0 to 5 match adjust()'s cases, and Main's five rows
// match activate() and back().
std::vector<Menu::Row> Menu::rows() const {
  std::vector<Row> r;
  // Keyboard names come first, then controller names.
  auto bound = [&](int g) {
    std::vector<std::string> names;
    for (int k : keysFor(g)) names.push_back(keyName(k));
    for (const auto& c : controlsFor(g)) names.push_back(controlText(c));
    return names;
  };
  switch (page_) {
    case Page::Main:
      r = {{"Resume", ""}, {"Keys", ""}, {"Settings", ""}, {"Controls", ""}, {"Quit", ""}};
      break;
    case Page::Keys:
      // One row per description, merging the bindings of all its game keys with duplicate names
      // removed.
      for (const auto& row : keys_.rows) {
        std::vector<std::string> names;
        for (int g : row.keys)
          for (auto& n : bound(g))
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
        r.push_back({row.what, names.empty() ? "(not bound)" : joined(names)});
      }
      r.push_back({"F1", "this menu"});
      r.push_back({"Back", ""});
      break;
    case Page::Settings:
      r.push_back({"Sound volume", std::to_string(settings_.soundVolume), true});
      r.push_back({"Music volume", std::to_string(settings_.musicVolume), true});
      // fullscreen is three-valued: 1 is On, 0 is Off and any other value follows the game.
      r.push_back({"Full screen", settings_.fullscreen == 1 ? "On" : settings_.fullscreen == 0 ? "Off" : "As the game starts", true});
      r.push_back({"Scaling", scalingText(settings_.scaling), true});
      r.push_back({"Frame pacing", settings_.pacing == Pacing::Display ? "Display's refresh" : "Game's own rate", true});
      r.push_back({"Pause when the window loses focus", settings_.pauseOnFocusLoss ? "On" : "Off", true});
      r.push_back({"Back", ""});
      break;
    case Page::Controls:
      // Row i is gameKeys_[i], so on this page selected_ < gameKeys_.size() names a game key. The
      // two rows after them are reset and back.
      for (size_t i = 0; i < gameKeys_.size(); ++i) {
        const int g = gameKeys_[i];
        std::string value = static_cast<int>(i) == capture_ ? (captureAdds_ ? "press a key or button to add" : "press a key or button")
                                                            : joined(bound(g));
        if (value.empty()) value = "(not bound)";
        std::string what;
        // When a game key appears in several description rows, the last one wins.
        for (const auto& row : keys_.rows)
          if (std::find(row.keys.begin(), row.keys.end(), g) != row.keys.end()) what = row.what;
        r.push_back({what.empty() ? keyName(g) : keyName(g) + ": " + what, value});
      }
      r.push_back({"Reset to defaults", ""});
      r.push_back({"Back", ""});
      break;
    case Page::Quit:
      r = {{"Cancel", ""}, {"Quit", ""}};
      break;
  }
  return r;
}

// The general navigation line always comes last, after any page-specific lines.
std::vector<std::string> Menu::footer() const {
  std::vector<std::string> f;
  switch (page_) {
    case Page::Keys:
      f = keys_.notes;
      break;
    case Page::Controls:
      f.push_back(capturing() ? "Escape: leave it as it was" : "Enter: replace   Right: add one   Backspace: none");
      break;
    case Page::Settings:
      f.push_back("Left, Right: change");
      break;
    default:
      break;
  }
  f.push_back("Up, Down: choose   Enter: OK   Escape: back   F1: close");
  return f;
}

// Selection and capture reset with the page; draw() clamps firstRow_ to the new page's length.
void Menu::go(Page p) {
  page_ = p;
  selected_ = 0;
  capture_ = kNoCapture;
}

void Menu::back() {
  if (page_ == Page::Main) {
    action_ = Action::Close;
    return;
  }
  const Page from = page_;
  go(Page::Main);
  // Returning to Main selects the entry that led to the page just left; the Quit page maps to 4.
  selected_ = from == Page::Keys ? 1 : from == Page::Settings ? 2 : from == Page::Controls ? 3 : 4;
}

void Menu::activate() {
  // n is taken before any page change, because rowCount() depends on page_.
  const int n = rowCount();
  switch (page_) {
    case Page::Main:
      switch (selected_) {
        case 0: action_ = Action::Close; break;
        case 1: go(Page::Keys); break;
        case 2: go(Page::Settings); break;
        case 3: go(Page::Controls); break;
        default: go(Page::Quit); break;
      }
      break;
    case Page::Quit:
      // Any row other than Quit, that is Cancel, goes back.
      if (selected_ == 1) action_ = Action::Quit;
      else back();
      break;
    case Page::Settings:
      // Enter on a setting steps it like Right does.
      if (selected_ == n - 1) back();
      else adjust(+1);
      break;
    case Page::Keys:
      if (selected_ == n - 1) back();
      break;
    case Page::Controls:
      if (selected_ == n - 1) back();
      else if (selected_ == n - 2) {
        // Clearing every explicit binding brings back the defaults that keysFor() and
        // controlsFor() fall back to.
        settings_.keys.clear();
        settings_.pad.clear();
        changes_ |= kBindings;
      } else {
        capture_ = selected_;
        captureAdds_ = false;
      }
      break;
  }
}

void Menu::adjust(int dir) {
  // Right on a game-key row starts a capture that adds to the binding. Left on the Controls page
  // does nothing.
  if (page_ == Page::Controls && dir > 0 && selected_ < static_cast<int>(gameKeys_.size())) {
    capture_ = selected_;
    captureAdds_ = true;
    return;
  }
  if (page_ != Page::Settings) return;
  // Wraps both ways. Example: v 0, dir -1, n 4 gives ((-1 % 4) + 4) % 4 = 3.
  auto cycle = [dir](int v, int n) { return ((v + dir) % n + n) % n; };
  switch (selected_) {
    case 0:
    case 1: {
      // Example: 95 stepped up becomes 100 and stays there; 5 stepped down becomes 0.
      int& v = selected_ == 0 ? settings_.soundVolume : settings_.musicVolume;
      // Choosing it (Enter, a click) steps up and wraps round; the arrows stop at the ends.
      v = std::clamp(v + dir * 10, 0, 100);
      changes_ |= kVolume;
      break;
    }
    case 2:
      // The direction is ignored. Any value other than 1, including the follow-the-game value,
      // becomes On.
      settings_.fullscreen = settings_.fullscreen == 1 ? 0 : 1;
      changes_ |= kScreen;
      break;
    case 3:
      // Steps through the four Scaling values in the order of their integer values.
      settings_.scaling = static_cast<Scaling>(cycle(static_cast<int>(settings_.scaling), 4));
      changes_ |= kScaling;
      break;
    case 4:
      settings_.pacing = settings_.pacing == Pacing::Game ? Pacing::Display : Pacing::Game;
      changes_ |= kPacing;
      break;
    case 5:
      settings_.pauseOnFocusLoss = !settings_.pauseOnFocusLoss;
      changes_ |= kFocus;
      break;
    default:
      break;
  }
}

// Any earlier binding for this game key is replaced. An empty list is still stored and means
// unbound; only the one-key default is left out.
void Menu::setBinding(int gameKey, const std::vector<int>& keys) {
  auto& ks = settings_.keys;
  ks.erase(std::remove_if(ks.begin(), ks.end(), [&](const KeyBinding& b) { return b.gameKey == gameKey; }), ks.end());
  // A binding that says what the default says is no binding.
  if (!(keys.size() == 1 && keys[0] == gameKey)) ks.push_back({gameKey, keys});
  changes_ |= kBindings;
}

void Menu::setPadBinding(int gameKey, const std::vector<std::string>& controls) {
  auto& ps = settings_.pad;
  ps.erase(std::remove_if(ps.begin(), ps.end(), [&](const PadKeyBinding& b) { return b.gameKey == gameKey; }), ps.end());
  // Only a list that differs from the defaults is stored, so an empty list is kept whenever the
  // defaults are non-empty.
  if (controls != padControlsFor(padDefaults_, gameKey)) ps.push_back({gameKey, controls});
  changes_ |= kBindings;
}

void Menu::captureKey(int scancode) {
  // settings.ini lists keys by name, comma-separated: a key without a name, or whose name holds
  // a comma, could not be read back. The capture waits for another key.
  const std::string name = keyName(scancode);
  if (name.empty() || name.find(',') != std::string::npos) return;
  // capture_ indexes gameKeys_ and holds a valid index only while capturing.
  const int g = gameKeys_[static_cast<size_t>(capture_)];
  // Adding starts from the effective keys, defaults included, so the default key stays alongside
  // the new one.
  std::vector<int> keys = captureAdds_ ? keysFor(g) : std::vector<int>{};
  // A key already in the list is not added twice, but the binding is still saved and the capture
  // ends.
  if (std::find(keys.begin(), keys.end(), scancode) == keys.end()) keys.push_back(scancode);
  setBinding(g, keys);
  capture_ = kNoCapture;
}

// Guide never reaches here, since padButton() handles it first; every other button, A and B
// included, is bound.
void Menu::capturePad(int button) {
  const int g = gameKeys_[static_cast<size_t>(capture_)];
  std::vector<std::string> controls = captureAdds_ ? controlsFor(g) : std::vector<std::string>{};
  const std::string name = padButtonName(button);
  if (std::find(controls.begin(), controls.end(), name) == controls.end()) controls.push_back(name);
  setPadBinding(g, controls);
  capture_ = kNoCapture;
}

void Menu::key(int scancode, bool repeat) {
  if (!open_) return;
  // A held key repeats moving and changing only: the Escape that opened the menu, held on,
  // must not close it again.
  if (repeat && scancode != SDL_SCANCODE_UP && scancode != SDL_SCANCODE_DOWN && scancode != SDL_SCANCODE_LEFT &&
      scancode != SDL_SCANCODE_RIGHT)
    return;
  // F1 closes even during a capture; the capture index is left as it is, and open() clears it.
  if (scancode == SDL_SCANCODE_F1) {
    action_ = Action::Close;
    return;
  }
  // While capturing, every key other than Escape and F1, arrows and Enter included, becomes the
  // new binding.
  if (capturing()) {
    if (scancode == SDL_SCANCODE_ESCAPE) capture_ = kNoCapture;
    else captureKey(scancode);
    return;
  }
  const int n = rowCount();
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: back(); break;
    // Adding n - 1 keeps the value non-negative. Example: row 0 of 5 goes to row 4.
    case SDL_SCANCODE_UP: selected_ = (selected_ + n - 1) % n; break;
    case SDL_SCANCODE_DOWN: selected_ = (selected_ + 1) % n; break;
    case SDL_SCANCODE_LEFT: adjust(-1); break;
    case SDL_SCANCODE_RIGHT: adjust(+1); break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE: activate(); break;
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE:
      // Clears both the keyboard and controller bindings of the game key. On the reset and back
      // rows nothing happens.
      if (page_ == Page::Controls && selected_ < static_cast<int>(gameKeys_.size())) {
        const int g = gameKeys_[static_cast<size_t>(selected_)];
        setBinding(g, {});
        setPadBinding(g, {});
      }
      break;
    default: break;
  }
}

// Guide either cancels a capture or closes the menu. The d-pad reuses key(), so controller
// movement behaves like the arrow keys.
void Menu::padButton(int button) {
  if (!open_) return;
  if (button == SDL_CONTROLLER_BUTTON_GUIDE) {
    if (capturing()) capture_ = kNoCapture;
    else action_ = Action::Close;
    return;
  }
  if (capturing()) {
    capturePad(button);
    return;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key(SDL_SCANCODE_UP); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(SDL_SCANCODE_DOWN); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(SDL_SCANCODE_LEFT); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(SDL_SCANCODE_RIGHT); break;
    case SDL_CONTROLLER_BUTTON_A: activate(); break;
    case SDL_CONTROLLER_BUTTON_B: back(); break;
    case SDL_CONTROLLER_BUTTON_START: action_ = Action::Close; break;
    default: break;
  }
}

// Hit-tests against the geometry stored by the last draw(). Example: rowTop_ 100, rowH_ 34, y 170
// gives i 2, selecting firstRow_ + 2.
void Menu::pointer(float x, float y) {
  if (!open_ || capturing() || x < rowX_ || x >= rowX_ + rowW_ || y < rowTop_) return;
  const int i = static_cast<int>((y - rowTop_) / rowH_);
  if (i < shownRows_ && firstRow_ + i < rowCount()) selected_ = firstRow_ + i;
}

void Menu::click(float x, float y) {
  if (!open_ || capturing()) return;
  const int before = selected_;
  pointer(x, y);
  // The test is repeated so that a click outside the rows neither moves the selection nor
  // activates anything.
  const int i = static_cast<int>(std::floor((y - rowTop_) / rowH_));
  if (x < rowX_ || x >= rowX_ + rowW_ || y < rowTop_ || i >= shownRows_ || firstRow_ + i >= rowCount()) {
    selected_ = before;
    return;
  }
  activate();
}

// On an adjustable row the wheel steps the value once per event, whatever the notch count.
// Elsewhere it moves the selection by notches, positive upward, stopping at the ends.
void Menu::wheel(int notches) {
  if (!open_ || capturing() || notches == 0) return;
  const auto r = rows();
  if (selected_ < static_cast<int>(r.size()) && r[static_cast<size_t>(selected_)].adjustable)
    adjust(notches > 0 ? +1 : -1);
  else
    selected_ = std::clamp(selected_ - notches, 0, static_cast<int>(r.size()) - 1);
}

// Example: a height of 720 gives 27. The result always lies between 12 and 72.
int Menu::textSize(int canvasHeight) { return std::clamp(canvasHeight / 26, 12, 72); }

void Menu::shade(MenuCanvas& c) { c.fill(0, 0, c.width(), c.height(), kShade); }

// Besides painting, this records rowX_, rowW_, rowTop_, rowH_, shownRows_ and firstRow_, which
// pointer() and click() use until the next draw. Example: a 1920x1080 canvas gives textSize(1080)
// = 41.
void Menu::draw(MenuCanvas& c, bool shaded) {
  const int w = c.width(), h = c.height();
  const int px = textSize(std::min(h, w * 3 / 4));
  if (shaded) shade(c);
  const auto r = rows();
  const auto foot = footer();
  const int pad = px;
  const int pw = std::min(w - 2 * pad, 40 * px);
  const int small = std::max(10, px * 3 / 4);
  const int footH = static_cast<int>(foot.size()) * (small * 3 / 2) + px / 2;
  const int titleH = px * 5 / 2;
  rowH_ = std::max(1, px * 17 / 10);
  // The rows that fit after the title, footer and margins, never fewer than 1; the rest scroll.
  const int maxRows = std::max(1, (h - 2 * pad - titleH - footH - px) / rowH_);
  shownRows_ = std::min(static_cast<int>(r.size()), maxRows);
  const int ph = titleH + shownRows_ * rowH_ + footH + px;
  const int x0 = (w - pw) / 2, y0 = std::max(pad / 2, (h - ph) / 2);
  c.fill(x0, y0, pw, ph, kPanel);
  c.textOn(x0 + px, y0 + px * 2 / 3, title(), px * 5 / 4, kTitle, kPanel);
  // The chosen row stays in view.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, static_cast<int>(r.size()) - shownRows_));
  if (selected_ < firstRow_) firstRow_ = selected_;
  if (selected_ >= firstRow_ + shownRows_) firstRow_ = selected_ - shownRows_ + 1;
  rowX_ = x0 + px / 2;
  rowW_ = pw - px;
  rowTop_ = y0 + titleH;
  for (int i = 0; i < shownRows_; ++i) {
    const Row& row = r[static_cast<size_t>(firstRow_ + i)];
    const int y = rowTop_ + i * rowH_;
    const uint32_t under = firstRow_ + i == selected_ ? kChosen : kPanel;
    if (firstRow_ + i == selected_) c.fill(rowX_, y, rowW_, rowH_, kChosen);
    const int ty = y + (rowH_ - px) / 2;
    c.textOn(rowX_ + px / 2, ty, row.label, px, kText, under);
    if (row.value.empty()) continue;
    // A value too long for what the label leaves is drawn smaller.
    const int room = rowW_ - px - c.textWidth(row.label, px) - px;
    int vpx = px;
    while (vpx > 10 && c.textWidth(row.value, vpx) > room) vpx = vpx * 7 / 8;
    // The arrows are added after the size is chosen, so they can run past room.
    const std::string v = (firstRow_ + i == selected_ && row.adjustable) ? "< " + row.value + " >" : row.value;
    const int vw = c.textWidth(v, vpx);
    c.textOn(rowX_ + rowW_ - px / 2 - vw, y + (rowH_ - vpx) / 2, v, vpx, kValue, under);
  }
  // Faint markers show that rows lie above or below the visible ones.
  if (firstRow_ > 0) c.text(x0 + pw - px, rowTop_ - px, "^", px, kFaint);
  if (firstRow_ + shownRows_ < static_cast<int>(r.size())) c.text(x0 + pw - px, rowTop_ + shownRows_ * rowH_, "v", px, kFaint);
  int fy = rowTop_ + shownRows_ * rowH_ + px / 2;
  for (const auto& line : foot) {
    c.textOn(x0 + px, fy, line, small, kFaint, kPanel);
    fy += small * 3 / 2;
  }
}

// alpha in 0..1 scales both layers. The backing fill gets three quarters of it: alpha 1 gives text
// alpha 255 and fill alpha 191.
void Menu::drawHint(MenuCanvas& c, float alpha) {
  const std::string text = "F1: keys and settings";
  const int px = textSize(std::min(c.height(), c.width() * 3 / 4));
  const int tw = c.textWidth(text, px);
  const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  const int x = (c.width() - tw) / 2, y = px / 2;
  c.fill(x - px / 2, y - px / 4, tw + px, px * 3 / 2, (a * 3 / 4) << 24);
  c.text(x, y, text, px, (a << 24) | 0xFFFFFF);
}

namespace {
// Four rows of ten characters, followed by a fifth row of the four commands.
const char* const kOskRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM.,'"};
const char* const kOskLast[] = {"Space", "Delete", "Enter", "Close"};
constexpr int kOskRowCount = 5;

// Rows 0 to 3 give 10 columns; row 4 gives 4.
int oskColumns(int row) { return row < 4 ? static_cast<int>(std::strlen(kOskRows[row])) : 4; }
}  // namespace

// Each opening starts on the row that begins with Q, at its first column.
void OnScreenKeyboard::open() {
  open_ = true;
  row_ = 1;
  col_ = 0;
}

std::string OnScreenKeyboard::chosen() const {
  if (row_ < 4) return std::string(1, kOskRows[row_][col_]);
  return kOskLast[col_];
}

// The return value tells the caller what to apply. text is written only for Out::Text, and only
// when it is non-null.
OnScreenKeyboard::Out OnScreenKeyboard::padButton(int button, std::string* text) {
  if (!open_) return Out::None;
  // Wraps vertically; entering the four-wide row clamps the column. Example: column 7 on row 3,
  // moving down, lands on column 3, Close.
  auto moveRow = [&](int d) {
    row_ = (row_ + d + kOskRowCount) % kOskRowCount;
    col_ = std::min(col_, oskColumns(row_) - 1);
  };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: moveRow(-1); return Out::None;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: moveRow(+1); return Out::None;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: col_ = (col_ + oskColumns(row_) - 1) % oskColumns(row_); return Out::None;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: col_ = (col_ + 1) % oskColumns(row_); return Out::None;
    // B, X and Start work wherever the cursor is.
    case SDL_CONTROLLER_BUTTON_B: return Out::Backspace;
    case SDL_CONTROLLER_BUTTON_X:
      if (text) *text = " ";
      return Out::Text;
    case SDL_CONTROLLER_BUTTON_START: return Out::Enter;
    case SDL_CONTROLLER_BUTTON_Y:
      open_ = false;
      return Out::Close;
    case SDL_CONTROLLER_BUTTON_A:
      if (row_ < 4) {
        if (text) *text = std::string(1, kOskRows[row_][col_]);
        return Out::Text;
      }
      switch (col_) {
        case 0:
          if (text) *text = " ";
          return Out::Text;
        case 1: return Out::Backspace;
        case 2: return Out::Enter;
        // Choosing Close does what Y does.
        default: open_ = false; return Out::Close;
      }
    default: return Out::None;
  }
}

void OnScreenKeyboard::draw(MenuCanvas& c) const {
  if (!open_) return;
  const int w = c.width(), h = c.height();
  const int px = Menu::textSize(std::min(h, w * 3 / 4));
  // cell is at most w/11, so a ten-key row is never wider than the canvas; command cells are 2.5
  // cells wide.
  const int cell = std::min(px * 2, w / 11);
  const int small = std::max(10, px * 3 / 4);
  const int top = small * 2;
  const int bandH = top + cell * kOskRowCount + px / 2;
  const int y0 = h - bandH;
  c.fill(0, y0, w, bandH, 0xE0101820);
  const std::string help = "A: type   B: delete   X: space   Start: Enter   Y: close";
  c.text((w - c.textWidth(help, small)) / 2, y0 + small / 2, help, small, kFaint);
  for (int r = 0; r < kOskRowCount; ++r) {
    const int n = oskColumns(r);
    const int cw = r < 4 ? cell : cell * 5 / 2;
    const int x0 = (w - n * cw) / 2;
    for (int i = 0; i < n; ++i) {
      const int x = x0 + i * cw, y = y0 + top + r * cell;
      if (r == row_ && i == col_) c.fill(x + 2, y + 2, cw - 4, cell - 4, kChosen);
      const std::string label = r < 4 ? std::string(1, kOskRows[r][i]) : kOskLast[i];
      c.text(x + (cw - c.textWidth(label, px)) / 2, y + (cell - px) / 2, label, px, kText);
    }
  }
}

}  // namespace core
