// ResourceManager against a recording engine: lazy shared objects, undeclared textures,
// purge order, log lines; BitmapFont files through the manager.
#include "ui/ResourceManager.h"

#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "UiFixtures.h"
#include "hge/testing.h"
#include "hge/wide.h"

using namespace rozidiz;

namespace {

// Each test gets a fresh recording engine, and load() builds a manager on it from an inline
// script.
struct ManagerFixture : ::testing::Test {
  // The kit's sprites hold the real engine; keep one reference for the whole test.
  HGE* real = hgeCreate(HGE_VERSION);
  uitest::FakeEngine engine;
  ~ManagerFixture() override { real->Release(); }

  std::unique_ptr<ResourceManager> load(std::wstring_view script) {
    // The script is stored as a UTF-16 file under the same name ChangeScript is given next.
    engine.files[L"data/resource.res"] = uitest::utf16File(script);
    auto m = std::make_unique<ResourceManager>(nullptr, &engine);
    m->ChangeScript(L"data/resource.res", true);
    return m;
  }
  static std::wstring fontPath(const char* name) {
    // Paths of font fixture files, made wide so they match the names the engine records.
    return hge::fromUtf8(uitest::fixture(std::string("fonts/") + name).string());
  }
};

}  // namespace

TEST_F(ManagerFixture, SpritesAndTexturesAreCreatedOnceAndShared) {
  engine.pictures = {L"tex1.png"};
  auto m = load(
      L"Texture tex1 { filename = \"tex1.png\" }\n"
      L"Sprite cursor { texture = tex1 rect = 1, 2, 30, 31 hotspot = 3, 4 color = 80FF00FF\n"
      L"  blendmode = COLORADD, ZWRITE zorder = 0.25 flip = true, false }\n");
  EXPECT_EQ(engine.loadsOf(L"tex1.png"), 0);  // nothing is created before it is asked for
  hgeSprite* s = m->GetSprite(L"cursor");
  ASSERT_TRUE(s);
  // Asking twice returns the same sprite. Asking for the texture by name afterwards reuses the one
  // loaded for the sprite, so there is one load in all.
  EXPECT_EQ(m->GetSprite(L"cursor"), s);
  EXPECT_EQ(engine.loadsOf(L"tex1.png"), 1);
  EXPECT_EQ(s->GetTexture(), m->GetTexture(L"tex1"));
  EXPECT_EQ(engine.loadsOf(L"tex1.png"), 1);
  float x, y, w, h;
  s->GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(1.f, 2.f, 30.f, 31.f));
  s->GetHotSpot(&x, &y);
  EXPECT_EQ(std::tie(x, y), std::make_tuple(3.f, 4.f));
  for (int corner = 0; corner < 4; ++corner) {
    // The hex color 80FF00FF and z value 0.25 reach each of the four corners.
    EXPECT_EQ(s->GetColor(corner), 0x80FF00FFu);
    EXPECT_FLOAT_EQ(s->GetZ(corner), 0.25f);
  }
  EXPECT_EQ(s->GetBlendMode(), 7);
  bool fx, fy;
  s->GetFlip(&fx, &fy);
  EXPECT_TRUE(fx);
  EXPECT_FALSE(fy);
  EXPECT_TRUE(engine.lines.empty());
}

TEST_F(ManagerFixture, UndeclaredTexturesAreLoadedByFileNameAndRegistered) {
  engine.pictures = {L"direct.png"};
  auto m = load(
      L"Sprite a { texture = direct.png rect = 0, 0, 8, 8 }\n"
      L"Sprite b { texture = \"missing.png\" }\n");
  hgeSprite* a = m->GetSprite(L"a");
  ASSERT_TRUE(a);
  // A texture given by file name in a sprite gets its own record under that name, with the file as
  // its source. Later lookups by that name reuse it.
  const ResourceRecord* r = m->FindRecord(ResourceKind::Texture, L"direct.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->source, L"direct.png");
  EXPECT_EQ(m->GetTexture(L"direct.png"), a->GetTexture());
  EXPECT_EQ(engine.loadsOf(L"direct.png"), 1);
  EXPECT_TRUE(engine.lines.empty());

  hgeSprite* b = m->GetSprite(L"b");  // made even without its texture
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetTexture(), 0u);
  EXPECT_EQ(m->GetSprite(L"nothing"), nullptr);
  EXPECT_EQ(m->GetFont(L"nothing"), nullptr);
  // Logged in order: sprite b's missing file, then the sprite and the font named "nothing". The
  // failed texture is not registered, so only direct.png is counted.
  EXPECT_EQ(engine.lines, (std::vector<std::wstring>{L"Can't find resource: missing.png",
                                                     L"Can't find resource: nothing",
                                                     L"Can't find resource: nothing"}));
  EXPECT_EQ(m->RecordCount(ResourceKind::Texture), 1u);

  // a file name longer than a record's name field is registered under the cut name, and
  // asking again finds that record instead of loading the file again
  const std::wstring longName = L"pictures/" + std::wstring(200, L'x') + L".png";
  engine.pictures.insert(longName);
  // Registered under the first kMaxNameUnits units of the name, while source keeps the whole name.
  // The second request finds that record, so the file loads only once.
  const HTEXTURE t = m->GetTexture(longName.c_str());
  EXPECT_NE(t, 0u);
  EXPECT_EQ(m->GetTexture(longName.c_str()), t);
  EXPECT_EQ(engine.loadsOf(longName), 1);
  EXPECT_EQ(m->FindRecord(ResourceKind::Texture, longName.substr(0, kMaxNameUnits))->source,
            longName);
}

TEST_F(ManagerFixture, FailedLoadsTryAgainAndPurgeFreesInKindOrderNewestFirst) {
  engine.pictures = {L"t1.png", L"t2.png", L"m.ogg", L"s.wav"};
  auto m = load(
      L"Music mus { filename = \"m.ogg\" amplify = 70 }\n"
      L"Music gone { filename = \"none.ogg\" }\n"
      L"Texture t1 { filename = \"t1.png\" }\n"
      L"Texture t2 { filename = \"t2.png\" }\n"
      L"Sound snd { filename = \"s.wav\" }\n"
      L"Target tgt { size = 64, 32 zbuffer = true }\n");
  const HMUSIC mus = m->GetMusic(L"mus");
  // The record's amplify value is applied right after the music loads.
  EXPECT_EQ(engine.calls.back(), L"amplify " + std::to_wstring(mus) + L" 70");
  EXPECT_EQ(m->GetMusic(L"gone"), 0u);
  EXPECT_EQ(m->GetMusic(L"gone"), 0u);
  // A failed load is not remembered, so each request tries the file again.
  EXPECT_EQ(engine.loadsOf(L"none.ogg"), 2);
  const HTEXTURE t1 = m->GetTexture(L"t1"), t2 = m->GetTexture(L"t2");
  const HEFFECT snd = m->GetEffect(L"snd");
  const HTARGET tgt = m->GetTarget(L"tgt");
  EXPECT_EQ(engine.calls.back(), L"target 64x32 z");
  engine.calls.clear();
  m->Purge();
  // Purge frees by kind (textures, then effects, music and targets) and newest first within a
  // kind. "gone" never loaded, so nothing is freed for it.
  EXPECT_EQ(engine.calls,
            (std::vector<std::wstring>{
                L"free texture " + std::to_wstring(t2), L"free texture " + std::to_wstring(t1),
                L"free effect " + std::to_wstring(snd), L"free music " + std::to_wstring(mus),
                L"free target " + std::to_wstring(tgt)}));
  EXPECT_EQ(m->GetTexture(L"t1"), 0u);  // forgotten: now looked for as a file, which fails
  // Purge drops the records as well as the objects.
  EXPECT_EQ(m->RecordCount(ResourceKind::Music), 0u);
}

TEST_F(ManagerFixture, MissingFilesOfDeclaredTexturesAndTablesAreLoggedOnce) {
  auto m = load(
      L"Texture gone { filename = \"data/gone.png\" }\n"
      L"StringTable strs { filename = \"data/none.res\" }\n");
  EXPECT_EQ(m->GetTexture(L"gone"), 0u);
  EXPECT_EQ(m->GetTexture(L"gone"), 0u);
  EXPECT_EQ(engine.loadsOf(L"data/gone.png"), 2);  // tried again, said once
  StringTable* strs = m->GetStringTable(L"strs");
  // The table object exists even though its file is missing, and lookups in it return null.
  ASSERT_TRUE(strs);
  EXPECT_EQ(strs->GetString(L"New"), nullptr);
  EXPECT_EQ(engine.lines, (std::vector<std::wstring>{L"Can't find resource: data/gone.png",
                                                     L"String table data/none.res not found."}));
}

TEST_F(ManagerFixture, AnimationsAndMeshesTakeTheirRecordsSettings) {
  engine.pictures = {L"t.png"};
  auto m = load(
      L"Texture t { filename = \"t.png\" }\n"
      L"Animation anim { texture = t rect = 0, 0, 16, 16 frames = 6 fps = 10 mode = PINGPONG }\n"
      L"Distortion wave { texture = t rect = 0, 0, 64, 64 mesh = 5, 3 color = 80FFFFFF }\n"
      L"Distortion huge { texture = t mesh = 100000, -4 }\n");
  hgeAnimation* a = m->GetAnimation(L"anim");
  ASSERT_TRUE(a);
  EXPECT_EQ(m->GetAnimation(L"anim"), a);
  EXPECT_EQ(a->GetFrames(), 6);
  EXPECT_FLOAT_EQ(a->GetSpeed(), 10);
  EXPECT_EQ(a->GetMode(), 6);  // loop kept from the default, ping-pong added
  hgeDistortionMesh* d = m->GetDistortionMesh(L"wave");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetCols(), 5);
  EXPECT_EQ(d->GetRows(), 3);
  EXPECT_EQ(d->GetColor(2, 1), 0x80FFFFFFu);
  EXPECT_TRUE(engine.lines.empty());
  // a damaged size is kept within bounds and said
  hgeDistortionMesh* h = m->GetDistortionMesh(L"huge");
  ASSERT_TRUE(h);
  // 100000 columns are held at 256 and -4 rows are raised to 2, with one log line about it.
  EXPECT_EQ(h->GetCols(), 256);
  EXPECT_EQ(h->GetRows(), 2);
  ASSERT_EQ(engine.lines.size(), 1u);
  // All three records share the texture, so it loads once.
  EXPECT_EQ(engine.loadsOf(L"t.png"), 1);
}

TEST_F(ManagerFixture, MissingTopLevelScriptLeavesAnEmptyUsableManager) {
  ResourceManager m(nullptr, &engine);
  m.ChangeScript(L"data/none.res", true);
  EXPECT_EQ(engine.lines, std::vector<std::wstring>{L"Script 'data/none.res' not found."});
  // The manager stays usable with no records, and lookups simply return null.
  EXPECT_EQ(m.GetSprite(L"cursor"), nullptr);
}

TEST_F(ManagerFixture, FontsComeFromTheirFileWithTheRecordsSettings) {
  const std::wstring file = fontPath("small.fnt");
  const std::wstring page = fontPath("small_0.png");
  engine.pictures = {page};
  // Settings on the record are applied to the font loaded from its file.
  auto m = load(L"Font fnt { filename = \"" + file +
                L"\" scale = 2 tracking = 1 spacing = 1.5 proportion = 0.5 color = FF102030 }\n"
                L"Font nofile { filename = \"nofont.fnt\" }\n");
  BitmapFont* f = m->GetFont(L"fnt");
  ASSERT_TRUE(f);
  EXPECT_EQ(m->GetFont(L"fnt"), f);
  EXPECT_TRUE(engine.lines.empty());
  EXPECT_EQ(engine.loadsOf(page), 1);
  EXPECT_FLOAT_EQ(f->GetHeight(), 20);
  EXPECT_FLOAT_EQ(f->scale, 2);
  EXPECT_EQ(f->GetColor(), 0xFF102030u);
  // The record's color reaches the glyph sprites as well as the font.
  EXPECT_EQ(f->GetSprite(L'a')->GetColor(2), 0xFF102030u);
  // Each advance plus tracking 1, times proportion 0.5 and scale 2: 11 + 13 = 24.
  EXPECT_FLOAT_EQ(f->GetStringWidth(L"ab"), (10 + 1 + 12 + 1) * 0.5f * 2);
  ASSERT_TRUE(f->GetSprite(L'\x0416'));
  EXPECT_NE(f->GetSprite(L'\x0416'), f->GetSprite(L'?'));
  EXPECT_EQ(f->GetSprite(L'?'), f->GetSprite(L'\0'));  // unknown characters: glyph 0

  BitmapFont* none = m->GetFont(L"nofile");
  // A font whose file is missing is still created, with no glyphs: its width is 0, Print draws
  // nothing and glyph lookups return null.
  ASSERT_TRUE(none);  // exists, draws nothing
  EXPECT_EQ(engine.lines, std::vector<std::wstring>{L"Font 'nofont.fnt' not found."});
  EXPECT_EQ(none->GetStringWidth(L"abc"), 0);
  none->Print(0, 0, TEXT_LEFT, L"%d", 5);
  EXPECT_EQ(none->GetSprite(L'a'), nullptr);
}

TEST_F(ManagerFixture, DamagedFontFilesKeepWhatWasReadAndSayOnce) {
  engine.pictures = {fontPath("small_0.png")};
  struct Case {
    const char* file;
    size_t glyphs;
    const wchar_t* line;  // the one log line after "Font '<file>", or nullptr
  };
  // Each case gives a fixture file, the glyph count it should yield, and the end of the single
  // expected log line, or nullptr when none is expected.
  const Case cases[] = {
      {"header.fnt", 6, nullptr},
      {"truncated.fnt", 5, L"' is damaged: 5 of 6 glyphs read, 0 on a missing page."},
      {"badpage.fnt", 6, L"' is damaged: 6 of 6 glyphs read, 1 on a missing page."},
  };
  for (const Case& c : cases) {
    engine.lines.clear();
    const std::wstring file = fontPath(c.file);
    BitmapFont f(file.c_str(), false, &engine);
    EXPECT_EQ(f.glyphs.size(), c.glyphs) << c.file;
    if (!c.line) {
      EXPECT_TRUE(engine.lines.empty()) << c.file;
      continue;
    }
    ASSERT_EQ(engine.lines.size(), 1u) << c.file;
    EXPECT_EQ(engine.lines[0], L"Font '" + file + c.line);
  }
  const std::wstring bad = fontPath("badpage.fnt");
  BitmapFont f(bad.c_str(), false, &engine);
  EXPECT_EQ(f.GetSprite(L'b')->GetTexture(), 0u);  // its page does not exist
  EXPECT_NE(f.GetSprite(L'a')->GetTexture(), 0u);
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"b"), 12);  // still measured and drawn, without picture
}

TEST_F(ManagerFixture, PrintFormatsWideArgumentsAndCutsLongTexts) {
  engine.pictures = {fontPath("small_0.png")};
  const std::wstring file = fontPath("small.fnt");
  BitmapFont f(file.c_str(), false, &engine);
  std::vector<hgeQuad> quads;
  // Captures every quad rendered until recording is switched off with nullptr.
  hge::testing::recordQuads(&quads);
  f.Print(100, 0, TEXT_CENTER, L"%s%d", L"ab", 7);  // '7' is not in the font: glyph 0
  f.Print(0, 0, TEXT_LEFT, L"%s", std::wstring(3000, L'a').c_str());
  hge::testing::recordQuads(nullptr);
  // Three quads for "ab7", then one per 'a' for the 3000-unit text cut to kFormatUnits.
  ASSERT_EQ(quads.size(), 3u + BitmapFont::kFormatUnits);
  EXPECT_FLOAT_EQ(quads[0].v[0].x, 100 - 15);  // width 10 + 12 + 8 = 30, centred
  EXPECT_FLOAT_EQ(quads[0].v[0].y, 2);         // 'a' sits 2 pixels down
}
