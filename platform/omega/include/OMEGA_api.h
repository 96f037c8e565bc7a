// The OMEGA engine's C interface: value types, the records the games read and write in place,
// constants, and the 201 entry points with their C signatures, in binding order.
// Shared by the binding unit (OMEGA.h, which declares one pointer per entry) and the engine
// library libomega.so (which exports, as plain C functions, the entries it implements).
//
// Conventions of every entry:
//  - integers are 32-bit signed; coordinates, sizes, radii, scales, angles and distances are
//    32-bit floats; results "true/false" are 8-bit bools;
//  - strings are zero-terminated Windows-1251 bytes; file names are Windows-style (backslashes,
//    relative to the program's folder);
//  - colours are 0xRRGGBB; alpha is 0 (transparent) .. 255 (opaque), values outside are clamped;
//  - handles (texture, font, sound) are positive integers made by the engine, 0 means none;
//  - strings returned by the engine stay valid for at least 16 further string-returning calls;
//  - the last argument of primitives and sprites is an effect flag set (OMEGA_FX_*).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Records passed by address ----------------------------------------------------------------

// A segment: X1, Y1, X2, Y2.
struct OE_Line {
  float X1, Y1, X2, Y2;
};

// A rectangle: X, Y of the top left corner, Width, Height.
struct OE_Rect {
  float X, Y, Width, Height;
};

struct OE_Point {
  float X, Y;
};

struct OE_Circle {
  float X, Y, Radius;
};

// A closed polyline (polygon): Count points at Points.
struct OE_PolyLine {
  int32_t Count;
  OE_Point* Points;
};

// Timer record returned by Timer_Create. The game may write both fields at any time:
// Active (byte 0): 1 running, 0 stopped; Interval (byte 4): milliseconds, re-read before every
// firing. A stopped timer that is started again fires one full interval after the engine sees it
// running again.
struct OE_Timer {
  uint8_t Active;
  uint8_t Reserved[3];
  int32_t Interval;
};
static_assert(sizeof(OE_Timer) == 8 && offsetof(OE_Timer, Interval) == 4, "timer record layout");

// Camera record returned by Cam2D_Create. X, Y (bytes 0 and 4): the world position shown at the
// screen's top left corner; On (byte 8): while 1, everything drawn (primitives, sprites, text) is
// moved by (-X, -Y); while 0, drawing is not moved. Created with X = Y = 0 and On = 1.
struct OE_Camera2D {
  float X, Y;
  uint8_t On;
  uint8_t Reserved[3];
};
static_assert(sizeof(OE_Camera2D) == 12 && offsetof(OE_Camera2D, Y) == 4 &&
                  offsetof(OE_Camera2D, On) == 8,
              "camera record layout");

// A procedure the engine calls back (registered procedures, timers, console commands).
typedef void (*OE_Procedure)();

// ---- Constants ------------------------------------------------------------------------------

// OE_RegProcedure kinds.
enum : int32_t {
  OMEGA_PROC_DRAW = 0,   // once per frame, to draw it (the canvas is cleared to black first)
  OMEGA_PROC_START = 1,  // once, when the window is open, before the first frame
  OMEGA_PROC_END = 2,    // once, when the engine is about to end (window closed or OE_Quit)
};

// Effect flags of primitives and sprites (last argument).
enum : int32_t {
  OMEGA_FX_FILL = 1,    // primitives: filled shape (else outline); sprites: ignored
  OMEGA_FX_SMOOTH = 2,  // primitives: anti-aliased edges; sprites: ignored
};

// Tex_LoadFromFile / Text_LoadFontFromFile flags bit: scale the picture with linear filtering
// (else nearest pixel). The games pass 266, which has it set.
enum : int32_t { OMEGA_TEX_SMOOTH = 2 };

// A Tex_LoadFromFile colour argument above this means "no colour key".
enum : uint32_t { OMEGA_MAX_COLORKEY = 0xFFFFFF };

// Mouse buttons.
enum : int32_t { OMEGA_MOUSE_LEFT = 1, OMEGA_MOUSE_RIGHT = 2, OMEGA_MOUSE_MIDDLE = 3 };

// ---- Entry points -----------------------------------------------------------------------------
// OMEGA_ENTRY_POINTS(X) calls X(result type, name, (parameters)) once per entry, in binding order.
// Entries marked [engine] in a comment are implemented by libomega.so; the others are not
// exported, so their binding pointers stay empty.

#define OMEGA_ENTRY_POINTS(X)                                                                   \
  /* Engine, window and timers (22) */                                                          \
  X(void, OE_Init, (int32_t flags, int32_t parentWindow))                     /* [engine] */    \
  X(void, OE_Init2, (int32_t flags, int32_t parentWindow, int32_t reserved))                    \
  X(void, OE_Quit, ())                                                        /* [engine] */    \
  X(void, OE_RegProcedure, (int32_t kind, OE_Procedure procedure))            /* [engine] */    \
  X(void, OE_UnRegProcedure, (int32_t kind))                                  /* [engine] */    \
  X(OE_Timer*, Timer_Create, (OE_Procedure procedure, int32_t interval, int32_t active)) /* [engine] */ \
  X(void, Timer_Free, (OE_Timer * timer))                                     /* [engine] */    \
  X(void, Timer_FreeAll, ())                                                  /* [engine] */    \
  X(void, OE_Enable, (int32_t option))                                                          \
  X(void, OE_Disable, (int32_t option))                                                         \
  X(void, OE_SetWndOnTop, (bool onTop))                                                         \
  X(void, OE_SetWndPosition, (int32_t x, int32_t y))                                            \
  X(void, OE_SetWndName, (const char* caption))                               /* [engine] */    \
  X(void, OE_ResizeWindow, (int32_t width, int32_t height))                                     \
  X(void, OE_ShowCursor, (bool show))                                         /* [engine] */    \
  X(void, OE_SetScreenOptions, (int32_t width, int32_t height, int32_t bitsPerPixel,            \
                                int32_t refreshRate, bool fullScreen, int32_t vsync)) /* [engine] */ \
  X(bool, OE_ChangeScreenOptions, (int32_t width, int32_t height, int32_t bitsPerPixel,         \
                                   int32_t refreshRate, bool fullScreen, int32_t vsync))        \
  X(void, OE_SetResolutionDependence, (bool on))                                                \
  X(void, OE_SetVSync, (bool on))                                                               \
  X(int32_t, OE_GetOptions, (int32_t option))                                                   \
  X(void, OE_SetAdvancedOptions, (int32_t option1, int32_t option2, int32_t option3)) /* [engine] */ \
  X(int32_t, OE_GetFPS, ())                                                   /* [engine] */    \
  /* INI (8): one current file, set by INI_LoadFromFile */                                      \
  X(bool, INI_LoadFromFile, (const char* fileName))                           /* [engine] */    \
  X(bool, INI_LoadFromMemory, (const char* text))                             /* [engine] */    \
  X(bool, INI_SaveToFile, (const char* fileName))                                               \
  X(void, INI_Add, (const char* section, const char* key))                                      \
  X(const char*, INI_ReadKeyStr, (const char* section, const char* key))      /* [engine] */    \
  X(int32_t, INI_ReadKeyInt, (const char* section, const char* key))          /* [engine] */    \
  X(void, INI_WriteKeyStr, (const char* section, const char* key, const char* value))           \
  X(void, INI_WriteKeyInt, (const char* section, const char* key, int32_t value))               \
  /* LOG (4) */                                                                                 \
  X(void, LOG_SetOptions, (int32_t options))                                                    \
  X(void, LOG_Init, (const char* fileName))                                                     \
  X(void, LOG_AddMessage, (const char* text))                                                   \
  X(void, LOG_AddLine, ())                                                                      \
  /* Keyboard (9): Windows virtual-key codes */                                                 \
  X(bool, Key_LoadLayout, (const char* fileName))                                               \
  X(bool, KeyEx_Down, (int32_t scanCode))                                                       \
  X(bool, Key_Down, (int32_t key))                                            /* [engine] */    \
  X(bool, Key_Press, (int32_t key))                                           /* [engine] */    \
  X(int32_t, Key_LastDown, ())                                                /* [engine] */    \
  X(int32_t, Key_LastPress, ())                                               /* [engine] */    \
  X(void, Key_BeginReadText, (const char* initialText))                       /* [engine] */    \
  X(const char*, Key_EndReadText, ())                                         /* [engine] */    \
  X(void, Key_MaxReadText, (int32_t maxChars))                                /* [engine] */    \
  /* Mouse (15): positions in game pixels; buttons OMEGA_MOUSE_* */                             \
  X(int32_t, MouseEx_X, ())                                                                     \
  X(int32_t, MouseEx_Y, ())                                                                     \
  X(bool, MouseEx_Down, (int32_t button))                                                       \
  X(int32_t, Mouse_X, ())                                                     /* [engine] */    \
  X(int32_t, Mouse_Y, ())                                                     /* [engine] */    \
  X(void, Mouse_Move, (int32_t x, int32_t y))                                                   \
  X(void, Mouse_Lock, ())                                                     /* [engine] */    \
  X(int32_t, Mouse_DeltaX, ())                                                                  \
  X(int32_t, Mouse_DeltaY, ())                                                                  \
  X(bool, Mouse_Down, (int32_t button))                                       /* [engine] */    \
  X(bool, Mouse_Press, (int32_t button))                                      /* [engine] */    \
  X(bool, Mouse_Click, (int32_t button))                                      /* [engine] */    \
  X(bool, Mouse_DblClick, (int32_t button))                                                     \
  X(bool, Mouse_WheelUp, ())                                                  /* [engine] */    \
  X(bool, Mouse_WheelDown, ())                                                /* [engine] */    \
  /* Joystick (3) */                                                                            \
  X(bool, Joy_Down, (int32_t joystick, int32_t button))                                         \
  X(bool, Joy_Press, (int32_t joystick, int32_t button))                                        \
  X(int32_t, Joy_AxePos, (int32_t joystick, int32_t axis))                                      \
  /* Textures (13) */                                                                           \
  X(void, Tex_Filter, (int32_t filter))                                                         \
  X(void, Tex_SetAnisotropyLevel, (int32_t level))                                              \
  X(int32_t, Tex_CreateZero, (int32_t width, int32_t height, uint32_t color, int32_t flags))    \
  X(int32_t, Tex_LoadFromFile, (const char* fileName, uint32_t colorKey, int32_t flags)) /* [engine] */ \
  X(int32_t, Tex_LoadFromMemory, (const void* data, int32_t size, uint32_t colorKey,            \
                                  int32_t flags))                             /* [engine] */    \
  X(void, Tex_Free, (int32_t * texture))                                      /* [engine] */    \
  X(void, Tex_FreeAll, ())                                                    /* [engine] */    \
  X(int32_t, Tex_LoadMaskFromFile, (const char* fileName))                                      \
  X(int32_t, Tex_LoadMaskFromMemory, (const void* data, int32_t size))                          \
  X(void, Tex_FreeMask, (int32_t * mask))                                                       \
  X(void, Tex_SetFramesSize, (int32_t texture, int32_t frameWidth, int32_t frameHeight)) /* [engine] */ \
  X(void, Tex_BeginRenderIn, (int32_t texture))                                                 \
  X(void, Tex_EndRenderIn, ())                                                                  \
  /* Camera (4) */                                                                              \
  X(OE_Camera2D*, Cam2D_Create, ())                                           /* [engine] */    \
  X(void, Cam2D_Free, (OE_Camera2D * camera))                                 /* [engine] */    \
  X(void, Cam2D_FreeAll, ())                                                  /* [engine] */    \
  X(void, Cam2D_Set, (OE_Camera2D * camera))                                  /* [engine] */    \
  /* Effects (13) */                                                                            \
  X(void, FX_SetColorMix, (uint32_t color, int32_t alpha))                                      \
  X(void, FX_SetBlendMode, (int32_t mode))                                                      \
  X(void, FX_SetScale, (float scaleX, float scaleY))                                            \
  X(void, FX_SetVertexes, (float x1, float y1, float x2, float y2, float x3, float y3,          \
                           float x4, float y4))                                                 \
  X(void, FX_SetVCA, (uint32_t color1, uint32_t color2, uint32_t color3, uint32_t color4,       \
                      int32_t alpha1, int32_t alpha2, int32_t alpha3, int32_t alpha4))          \
  X(void, FX_Blur_SetTex, (int32_t texture))                                                    \
  X(void, FX_Blur_SetParams, (int32_t radius, int32_t passes))                                  \
  X(void, FX_Blur_Calc, ())                                                                     \
  X(void, FX_Blur_Draw, (float x, float y, int32_t alpha, int32_t flags))                       \
  X(void, FX_RadBlur_SetTex, (int32_t texture))                                                 \
  X(void, FX_RadBlur_SetParams, (float centerX, float centerY, float strength, int32_t passes)) \
  X(void, FX_RadBlur_Calc, ())                                                                  \
  X(void, FX_RadBlur_Draw, (float x, float y, int32_t alpha, int32_t flags))                    \
  /* Text (6): a font is a picture plus a glyph layout file (platform/omega/.../font.h) */   \
  X(int32_t, Text_LoadFontFromFile, (const char* pictureFile, const char* layoutFile,           \
                                     uint32_t reserved, int32_t flags))       /* [engine] */    \
  X(int32_t, Text_LoadFontFromMemory, (const void* pictureData, int32_t pictureSize,            \
                                       const void* layoutData, int32_t layoutSize,              \
                                       uint32_t reserved, int32_t flags))     /* [engine] */    \
  X(void, Text_FreeFont, (int32_t * font))                                    /* [engine] */    \
  X(void, Text_FreeFontAll, ())                                               /* [engine] */    \
  /* step: extra pixels (before scaling) between characters; the games pass 0 */               \
  X(void, Text_Draw, (int32_t font, float x, float y, const char* text, float scale,            \
                      float step, int32_t alpha, uint32_t color))             /* [engine] */    \
  X(float, Text_GetWidth, (int32_t font, const char* text, float scale, float step)) /* [engine] */ \
  /* Console (8) */                                                                             \
  X(bool, Console_Active, ())                                                                   \
  X(void, Console_SetOptions, (int32_t font, uint32_t color, int32_t alpha, int32_t lines))     \
  X(void, Console_ToLog, (bool on))                                                             \
  X(void, Console_Draw, ())                                                                     \
  X(void, Console_RegCommand, (const char* name, OE_Procedure procedure))                       \
  X(void, Console_RegVariable, (const char* name, void* variable, int32_t type))                \
  X(void, Console_RegProcedure, (const char* name, OE_Procedure procedure))                     \
  X(void, Console_AddString, (const char* text))                                                \
  /* Primitives (14): colour, alpha, then flags OMEGA_FX_FILL | OMEGA_FX_SMOOTH */             \
  X(void, Pr2D_PixelSize, (float size))                                       /* [engine] */    \
  X(void, Pr2D_LineWidth, (float width))                                      /* [engine] */    \
  X(void, Pr2D_Pixel, (float x, float y, uint32_t color, int32_t alpha, int32_t flags)) /* [engine] */ \
  X(void, Pr2D_Line, (float x1, float y1, float x2, float y2, uint32_t color, int32_t alpha,    \
                      int32_t flags))                                         /* [engine] */    \
  X(void, Pr2D_TLine, (const OE_Line* line, uint32_t color, int32_t alpha, int32_t flags)) /* [engine] */ \
  X(void, Pr2D_Rect, (float x, float y, float width, float height, uint32_t color,              \
                      int32_t alpha, int32_t flags))                          /* [engine] */    \
  X(void, Pr2D_TRect, (const OE_Rect* rect, uint32_t color, int32_t alpha, int32_t flags)) /* [engine] */ \
  X(void, Pr2D_Triangle, (float x1, float y1, float x2, float y2, float x3, float y3,           \
                          uint32_t color, int32_t alpha, int32_t flags))      /* [engine] */    \
  X(void, Pr2D_TTriangle, (const OE_Point* points3, uint32_t color, int32_t alpha,              \
                           int32_t flags))                                    /* [engine] */    \
  X(void, Pr2D_Circle, (float x, float y, float radius, uint32_t color, int32_t alpha,          \
                        int32_t segments, int32_t flags))                     /* [engine] */    \
  X(void, Pr2D_TCircle, (const OE_Circle* circle, uint32_t color, int32_t alpha,                \
                         int32_t segments, int32_t flags))                    /* [engine] */    \
  X(void, Pr2D_Ellipse, (float x, float y, float radiusX, float radiusY, uint32_t color,        \
                         int32_t alpha, int32_t segments, int32_t flags))     /* [engine] */    \
  X(void, Pr2D_Polygon, (const OE_PolyLine* polygon, uint32_t color, int32_t alpha,             \
                         int32_t flags))                                      /* [engine] */    \
  X(void, Pr2D_PolygonCA, (const OE_PolyLine* polygon, const uint32_t* colors,                  \
                           const int32_t* alphas, int32_t flags))             /* [engine] */    \
  /* Sprites and tiles (5): angle in degrees, clockwise on screen, about the sprite's centre */ \
  X(void, SSprite_Draw, (int32_t texture, float x, float y, float width, float height,          \
                         int32_t alpha, float angle, int32_t flags))          /* [engine] */    \
  /* frame: 1 is the top left frame, counted left to right, then top to bottom */              \
  X(void, ASprite_Draw, (int32_t texture, float x, float y, float width, float height,          \
                         int32_t frame, int32_t alpha, float angle, int32_t flags)) /* [engine] */ \
  /* cut: the part of the texture to draw, in texture pixels */                                 \
  X(void, CSprite_Draw, (int32_t texture, float x, float y, float width, float height,          \
                         const OE_Rect* cut, int32_t alpha, float angle, int32_t flags)) /* [engine] */ \
  X(void, STile_Draw, (int32_t texture, float x, float y, float width, float height,            \
                       int32_t tilesX, int32_t tilesY, int32_t alpha, int32_t flags))           \
  X(void, ATile_Draw, (int32_t texture, float x, float y, float width, float height,            \
                       int32_t tilesX, int32_t tilesY, int32_t frame, int32_t alpha,            \
                       int32_t flags))                                                          \
  /* Clipping (2) */                                                                            \
  X(void, Scissor_Begin, (int32_t x, int32_t y, int32_t width, int32_t height)) /* [engine] */  \
  X(void, Scissor_End, ())                                                    /* [engine] */    \
  /* Sound (13): volume in hundredths of a decibel, 0 loudest, -10000 silent; pan -10000 (left) \
     .. 10000 (right); frequency in Hz, 0 the sound's own */                                    \
  X(bool, Snd_Init, ())                                                       /* [engine] */    \
  X(bool, Snd_Active, ())                                                     /* [engine] */    \
  /* buffers: how many copies of the sound may sound at once (at least 1) */                  \
  X(int32_t, Snd_LoadFromFile, (const char* fileName, int32_t buffers))       /* [engine] */    \
  X(int32_t, Snd_LoadFromMemory, (const void* data, int32_t size, int32_t buffers))             \
  X(void, Snd_Free, (int32_t * sound))                                        /* [engine] */    \
  X(void, Snd_FreeAll, ())                                                    /* [engine] */    \
  X(void, Snd_SetBuffersCount, (int32_t sound, int32_t buffers))              /* [engine] */    \
  X(void, Snd_Play, (int32_t sound, bool loop, int32_t volume, int32_t pan, int32_t frequency)) /* [engine] */ \
  /* as Snd_Play; returns an id for Snd_StopID and Snd_ChangeParam (0 when nothing plays) */   \
  X(int32_t, Snd_PlayID, (int32_t sound, bool loop, int32_t volume, int32_t pan,                \
                          int32_t frequency))                                 /* [engine] */    \
  X(void, Snd_Stop, (int32_t sound))                                          /* [engine] */    \
  X(void, Snd_StopID, (int32_t id))                                           /* [engine] */    \
  X(void, Snd_StopAll, ())                                                    /* [engine] */    \
  X(void, Snd_ChangeParam, (int32_t id, int32_t volume, int32_t pan, int32_t frequency)) /* [engine] */ \
  /* Music (10): one track at a time; volume as for sounds */                                  \
  X(void, Media_Play, (const char* fileName, bool repeat))                    /* [engine] */    \
  X(void, Media_Replay, ())                                                   /* [engine] */    \
  X(void, Media_Pause, ())                                                                  \
  X(void, Media_Resume, ())                                                                 \
  X(void, Media_Stop, ())                                                     /* [engine] */    \
  X(void, Media_SetVolume, (int32_t volume))                                  /* [engine] */    \
  X(int32_t, Media_GetLength, ())                                                               \
  X(void, Media_SetPosition, (int32_t milliseconds))                                            \
  X(int32_t, Media_GetPosition, ())                                                             \
  X(void, Media_SetWindowRect, (int32_t x, int32_t y, int32_t width, int32_t height))           \
  /* Collision (19): touching counts as a hit */                                                \
  X(bool, Col_PointInAABB, (float x, float y, const OE_Rect* rect))           /* [engine] */    \
  X(bool, Col_PointInCircle, (float x, float y, const OE_Circle* circle))     /* [engine] */    \
  X(bool, Col_PointInPolyLine, (float x, float y, const OE_PolyLine* polygon)) /* [engine] */   \
  X(bool, Col_Line, (const OE_Line* a, const OE_Line* b))                     /* [engine] */    \
  X(bool, Col_LineVsAABB, (const OE_Line* line, const OE_Rect* rect))         /* [engine] */    \
  X(bool, Col_LineVsCircle, (const OE_Line* line, const OE_Circle* circle))   /* [engine] */    \
  X(bool, Col_LineVsCircleXY, (const OE_Line* line, const OE_Circle* circle, int32_t precision)) \
  X(bool, Col_LineVsPolyLine, (const OE_Line* line, const OE_PolyLine* polygon))                \
  X(bool, Col_PolyLine, (const OE_PolyLine* a, const OE_PolyLine* b))                           \
  X(bool, Col_PolyLineVsAABB, (const OE_PolyLine* polygon, const OE_Rect* rect))                \
  X(bool, Col_PolyLineVsCircle, (const OE_PolyLine* polygon, const OE_Circle* circle))          \
  X(bool, Col_PolyLineVsCircleXY, (const OE_PolyLine* polygon, const OE_Circle* circle,         \
                                   int32_t precision))                                          \
  X(bool, Col_AABB, (const OE_Rect* a, const OE_Rect* b))                     /* [engine] */    \
  X(bool, Col_AABBInAABB, (const OE_Rect* inner, const OE_Rect* outer))       /* [engine] */    \
  X(bool, Col_AABBInCircle, (const OE_Rect* rect, const OE_Circle* circle))   /* [engine] */    \
  X(bool, Col_AABBVsCircle, (const OE_Rect* rect, const OE_Circle* circle))   /* [engine] */    \
  X(bool, Col_Circle, (const OE_Circle* a, const OE_Circle* b))               /* [engine] */    \
  X(bool, Col_CircleInCircle, (const OE_Circle* inner, const OE_Circle* outer)) /* [engine] */  \
  X(bool, Col_CircleInAABB, (const OE_Circle* circle, const OE_Rect* rect))   /* [engine] */    \
  /* Collision extras (10) */                                                                   \
  X(float, ColEx_LastX, ())                                                                     \
  X(float, ColEx_LastY, ())                                                                     \
  X(int32_t, ColEx_LastLineA, ())                                                               \
  X(int32_t, ColEx_LastLineB, ())                                                               \
  X(void, ColEx_PolyRotate, (OE_PolyLine * result, const OE_PolyLine* source, float angle))     \
  X(void, ColEx_PolyScale, (OE_PolyLine * polygon, float scaleX, float scaleY))                 \
  X(void, ColEx_PolyMove, (OE_PolyLine * polygon, float dx, float dy))                          \
  X(void, ColEx_PolyCenter, (const OE_PolyLine* polygon, OE_Point* center))                     \
  X(void, ColEx_PolyRect, (const OE_PolyLine* polygon, OE_Rect* rect))                          \
  X(void, ColEx_CalcLineCross, (bool on))                                                       \
  /* Maths (8): M_Cos/M_Sin take integer degrees, M_CosF/M_SinF float degrees */               \
  X(float, M_Cos, (int32_t angle))                                            /* [engine] */    \
  X(float, M_Sin, (int32_t angle))                                            /* [engine] */    \
  X(float, M_CosF, (float angle))                                             /* [engine] */    \
  X(float, M_SinF, (float angle))                                             /* [engine] */    \
  X(int32_t, M_Round, (float value))                                          /* [engine] */    \
  X(int32_t, M_Trunc, (float value))                                          /* [engine] */    \
  X(float, M_Distance, (float x1, float y1, float x2, float y2))              /* [engine] */    \
  /* Degrees 0..359 of the direction from point 1 to point 2: 0 towards -x, 90 towards -y,      \
     180 towards +x, 270 towards +y (clockwise on screen, like sprite angles); 0 when equal */ \
  X(int32_t, M_FindAngle, (int32_t x1, int32_t y1, int32_t x2, int32_t y2))   /* [engine] */    \
  /* Memory (3) */                                                                              \
  X(void*, Mem_Get, (int32_t size))                                                             \
  X(void*, Mem_Realloc, (void* block, int32_t size))                                            \
  X(void, Mem_Free, (void* block))                                                              \
  /* Utilities (10) */                                                                          \
  X(const char*, U_GetCPUName, ())                                                              \
  X(int32_t, U_GetTotalRAM, ())                                                                 \
  X(bool, U_Is3DAccelerator, ())                                                                \
  X(int32_t, U_GetMaxTexSize, ())                                                               \
  X(int32_t, U_GetMaxAnisotropy, ())                                                            \
  X(void, U_SnapShot, (const char* fileName))                                 /* [engine] */    \
  X(const char*, U_IntToStr, (int32_t value))                                 /* [engine] */    \
  /* the whole text (blanks around allowed) as a decimal int32; 0 when it is not one */         \
  X(int32_t, U_StrToInt, (const char* text))                                  /* [engine] */    \
  X(const char*, U_FloatToStr, (float value))                                 /* [engine] */    \
  X(uint32_t, U_GetTime, ())                                                  /* [engine] */    \
  /* Last (2) */                                                                                \
  X(void, P_GetParams, (int32_t * width, int32_t * height))                                     \
  X(void, Tex_PostProcess, (int32_t texture, int32_t effect))

// Number of entries; checked against the list above where the binding is defined.
enum : int32_t { OMEGA_ENTRY_COUNT = 201 };

// ---- Extensions -----------------------------------------------------------------------------
// OMEGA_EXTENSIONS(X): what this engine offers beyond the 201 entries, in the same form. The
// binding looks each one up by name and leaves its pointer empty when the library lacks it; a
// game asks `if (OE_Xxx)` and does without.

#define OMEGA_EXTENSIONS(X)                                                                     \
  /* The share of timer's interval (0 up to 1) that has passed since its last firing, at the    \
     engine time of the frame being drawn: a draw procedure places moving things that far       \
     between where the timer's last two firings left them. Exactly 1 for a timer that is not    \
     running, for a timer not made by Timer_Create, and outside the engine loop. */             \
  X(float, OE_TimerPhase, (const OE_Timer* timer))
