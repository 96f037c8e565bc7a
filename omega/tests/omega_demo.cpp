// omega-demo: a small program on the OMEGA binding (not shipped) that exercises the engine the
// way the games do, for the end-to-end tests and for looking at the engine's drawing:
//   omega-demo scene    primitives with every effect flag, sprites, frames, cut-outs, text,
//                       the camera on and off, the cursor ring
//   omega-demo timers   three timers; one stops itself, one changes its interval, one is
//                       started by another; prints the counts every frame
//   omega-demo keys     prints presses, holds, clicks and the text typed
//   omega-demo broken   loads missing and damaged files and draws with what it got
// It prints "window opened" when the engine is ready. Run it headless with a script
// (PLATFORM_SCRIPT) to get deterministic output and screenshots.
#include <cstdio>
#include <cstring>
#include <string>

#include "OMEGA.h"

namespace {

std::string mode = "scene";
int32_t font = 0, arrow = 0, frames = 0, unkeyed = 0, gif = 0, beep = 0;
OE_Camera2D* camera = nullptr;
OE_Timer *timerA = nullptr, *timerB = nullptr, *timerC = nullptr;
int a = 0, b = 0, c = 0;
bool aHeld = false;

double now() { return static_cast<double>(U_GetTime()); }

void startUp() {
  std::printf("window opened\n");
  if (mode == "scene") {
    font = Text_LoadFontFromFile("font.bmp", "font.ofi", 0, 266);
    arrow = Tex_LoadFromFile("data\\arrow.bmp", 0xFFFFFF, 266);
    frames = Tex_LoadFromFile("data\\arrow.bmp", 0xFFFFFF, 0);
    Tex_SetFramesSize(frames, 16, 16);
    unkeyed = Tex_LoadFromFile("data\\arrow.bmp", 0x4829312, 266);
    // A Windows-1251 name ("Стрелка.gif"): a GIF with a transparent colour, white keyed too.
    gif = Tex_LoadFromFile("data\\\xD1\xF2\xF0\xE5\xEB\xEA\xE0.gif", 0xFFFFFF, 0);
    Snd_Init();
    beep = Snd_LoadFromFile("data\\beep.wav", 2);
    Media_Play("data\\no-such-music.mp3", true);
    camera = Cam2D_Create();
    camera->X = 100;
    camera->Y = 50;
    Cam2D_Set(camera);
  }
  if (mode == "keys") Key_BeginReadText(nullptr);
  if (mode == "broken") {
    // Each load fails with a message on standard error and gives 0; drawing with 0 draws nothing.
    font = Text_LoadFontFromFile("font.bmp", "data\\broken.ofi", 0, 266);
    std::printf("damaged layout: %d\n", font);
    std::printf("glyph outside the picture: %d\n",
                Text_LoadFontFromFile("data\\arrow.bmp", "data\\toowide.ofi", 0, 266));
    std::printf("missing layout: %d\n", Text_LoadFontFromFile("font.bmp", "data\\none.ofi", 0, 266));
    std::printf("missing picture: %d\n", Text_LoadFontFromFile("none.bmp", "font.ofi", 0, 266));
    arrow = Tex_LoadFromFile("data\\none.bmp", 0xFFFFFF, 266);
    std::printf("missing texture: %d\n", arrow);
    std::printf("not a picture: %d\n", Tex_LoadFromFile("font.ofi", 0xFFFFFF, 266));
    Snd_Init();
    beep = Snd_LoadFromFile("data\\none.wav", 1);
    Media_Play("data\\none.mp3", false);
    INI_LoadFromFile("data\\none.ini");
    std::printf("missing ini: [%s] %d\n", INI_ReadKeyStr("data", "NLands"), INI_ReadKeyInt("data", "NLands"));
  }
  std::fflush(stdout);
}

void drawScene() {
  camera->On = 0;
  Pr2D_Rect(0, 0, 640, 480, 0x202040, 255, 1);
  // Primitives: plain fill, smooth fill + outline, lines, outlines, alpha.
  Pr2D_Rect(20, 20, 40, 30, 0xFF0000, 255, 1);
  Pr2D_Circle(100, 35, 15, 0x00FF00, 255, 32, 3);
  Pr2D_Circle(100, 35, 15, 0x00FF00, 255, 32, 2);
  Pr2D_Triangle(140, 50, 170, 20, 200, 50, 0x4080FF, 255, 3);
  Pr2D_Triangle(140, 50, 170, 20, 200, 50, 0x4080FF, 255, 2);
  Pr2D_Line(220, 20, 280, 50, 0xFFFFFF, 255, 2);
  Pr2D_Line(220, 50, 280, 20, 0x808080, 255, 0);
  Pr2D_Circle(320, 35, 15, 0xFFFF00, 255, 32, 2);
  Pr2D_Circle(360, 35, 15, 0xFFFF00, 255, 32, 0);
  Pr2D_Rect(400, 20, 40, 30, 0x00FFFF, 255, 0);
  Pr2D_Rect(460, 20, 40, 30, 0x00FFFF, 255, 2);
  Pr2D_Rect(520, 20, 40, 30, 0xFF0000, 128, 1);
  Pr2D_Circle(600, 35, 15, 0xFFFFFF, 255, 6, 1);
  // Sprites: whole, turned, frames 1 and 2, a cut-out, half transparent.
  SSprite_Draw(arrow, 20, 100, 64, 32, 255, 0, 1);
  SSprite_Draw(arrow, 110, 84, 64, 32, 255, 90, 1);
  ASprite_Draw(frames, 200, 100, 32, 32, 1, 255, 0, 1);
  ASprite_Draw(frames, 240, 100, 32, 32, 2, 255, 0, 1);
  OE_Rect cut{0, 0, 8, 16};
  CSprite_Draw(arrow, 290, 100, 16, 32, &cut, 255, 0, 1);
  SSprite_Draw(arrow, 320, 100, 64, 32, 128, 0, 1);
  SSprite_Draw(arrow, 400, 100, 64, 32, 255, 180, 1);
  SSprite_Draw(unkeyed, 480, 100, 64, 32, 255, 0, 1);
  SSprite_Draw(gif, 560, 100, 32, 32, 255, 0, 1);
  // Text at scale, alpha and colour, with its measured width underlined.
  const char* hello = "Hello, OMEGA! \xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0";  // Привет, мир
  Text_Draw(font, 20, 160, hello, 1, 0, 255, 0xFFFFFF);
  float w = Text_GetWidth(font, hello, 1, 0);
  Pr2D_Line(20, 180, 20 + w, 180, 0xFF8000, 255, 0);
  Text_Draw(font, 20, 190, "Scale 2, yellow", 2, 0, 255, 0xFFFF00);
  Text_Draw(font, 20, 230, "Alpha 100", 1, 0, 100, 0xFFFFFF);
  Text_Draw(font, 20, 250, U_IntToStr(OE_GetFPS()), 1, 0, 255, 0x80FF80);
  // The camera: the magenta square lies at world (300, 350), so it shows at (200, 300), the
  // text and the sprite likewise 100 left and 50 up; the green square is drawn with the camera
  // off and stays at (300, 350).
  camera->On = 1;
  Pr2D_Rect(300, 350, 40, 40, 0xFF00FF, 255, 1);
  Text_Draw(font, 300, 400, "camera", 1, 0, 255, 0xFFFFFF);
  SSprite_Draw(arrow, 500, 420, 32, 16, 255, 0, 1);
  camera->On = 0;
  Pr2D_Rect(300, 350, 20, 20, 0x00FF00, 255, 1);
  Pr2D_Circle(static_cast<float>(Mouse_X()), static_cast<float>(Mouse_Y()), 1, 0xFFFFFF, 255,
              32, 2);
}

void drawTimers() {
  std::printf("frame %.3f a=%d b=%d c=%d phase a=%.4f b=%.4f\n", now(), a, b, c,
              OE_TimerPhase(timerA), OE_TimerPhase(timerB));
}

void drawBroken() {
  Text_Draw(font, 10, 10, "nothing", 1, 0, 255, 0xFFFFFF);
  SSprite_Draw(arrow, 10, 10, 64, 64, 255, 0, 1);
  ASprite_Draw(arrow, 10, 10, 64, 64, 3, 255, 0, 1);
  Snd_Play(beep, false, 0, 0, 0);
  std::printf("width %.1f\n", Text_GetWidth(font, "nothing", 1, 0));
}

void draw() {
  if (Key_Down(27)) OE_Quit();
  if (mode == "scene") {
    drawScene();
    if (U_GetTime() % 100 < 17) Snd_Play(beep, false, -500, 0, 0);
  }
  if (mode == "timers") drawTimers();
  if (mode == "broken") drawBroken();
}

void tickA() {
  ++a;
  if (a == 50) {
    timerA->Active = 0;
    timerC->Active = 1;
  }
}
void tickB() {
  if (++b == 20) timerB->Interval = 100;
}
void tickC() { ++c; }

void keysTick() {
  if (Key_Press(32)) std::printf("press space %.0f\n", now());
  if (Key_Press(32)) std::printf("press space again %.0f\n", now());
  if (Key_Press(65)) std::printf("press A %.0f\n", now());
  if (Key_Down(65) != aHeld) {
    aHeld = !aHeld;
    std::printf("%s A %.0f\n", aHeld ? "down" : "up", now());
  }
  if (Mouse_Click(1)) std::printf("click %d %d %.0f\n", Mouse_X(), Mouse_Y(), now());
}

void slowTick() {
  if (Key_Press(69)) std::printf("slow press E %.0f\n", now());
}

void shutDown() {
  if (mode == "keys") {
    const char* t = Key_EndReadText();
    std::printf("text");
    for (const char* p = t; *p; ++p) std::printf(" %02X", static_cast<unsigned char>(*p));
    std::printf("\n");
  }
  std::printf("shut down\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) mode = argv[1];
  if (!LoadOMEGA("omega.dll")) return 1;
  if (mode == "timers") {
    timerA = Timer_Create(tickA, 10, 1);
    timerB = Timer_Create(tickB, 25, 1);
    timerC = Timer_Create(tickC, 100, 1);
    timerC->Active = 0;
  }
  if (mode == "keys") {
    Timer_Create(keysTick, 10, 1);
    Timer_Create(slowTick, 1000, 1);
  }
  OE_RegProcedure(OMEGA_PROC_START, startUp);
  OE_RegProcedure(OMEGA_PROC_DRAW, draw);
  OE_RegProcedure(OMEGA_PROC_END, shutDown);
  OE_SetScreenOptions(640, 480, 32, 0, false, 1);
  OE_SetWndName("OMEGA demo");
  OE_Init(16, 0);
  return 0;
}
