// The assets: the four shot sounds, the pictures and the font, loaded once in the engine's
// start-up procedure and kept for the run (the engine frees them at exit); and the screen state.
#include "uLoad.h"

#include <core/files.h>

#include "OMEGA.h"

std::string State;
TextureHandles Tex{};
int32_t Font = 0;
int32_t ShotSound[5] = {};

namespace {

constexpr uint32_t kWhiteKey = 0xFFFFFF;  // the pictures' transparent colour
constexpr int32_t kTextureFlags = 266;

int32_t Picture(const std::string& file) { return Tex_LoadFromFile(file.c_str(), kWhiteKey, kTextureFlags); }

}  // namespace

// The file name the game passes for the invulnerability picture: Windows-1251 bytes.
std::string InvulnerabilityPictureName() {
  return core::utf8ToCp1251("pictures\\неуязвимость.bmp");
}

void LoadSounds() {
  Snd_Init();
  ShotSound[1] = Snd_LoadFromFile("sounds\\o1.wav", 10);
  ShotSound[2] = Snd_LoadFromFile("sounds\\o2.wav", 10);
  ShotSound[3] = Snd_LoadFromFile("sounds\\o3.wav", 2);
  ShotSound[4] = Snd_LoadFromFile("sounds\\o4.wav", 10);
}

void LoadPictures() {
  Tex.Cursor = Picture("pictures\\cur.bmp");
  Tex.Soldier1 = Picture("pictures\\soldat1.bmp");
  Tex.Soldier2 = Picture("pictures\\soldat2.bmp");
  Tex.Starship1 = Picture("pictures\\zvezdolet1.bmp");
  Tex.Starship2 = Picture("pictures\\zvezdolet2.bmp");
  Tex.StarshipPickup = Picture("pictures\\zvezdoletb.gif");
  Tex.MenuBackground = Picture("pictures\\fonmenu.jpg");
  Font = Text_LoadFontFromFile("fonts\\Font.gif", "fonts\\Font.gif.ofi", 0, kTextureFlags);
  Tex.Bot11 = Picture("pictures\\bot11.bmp");
  Tex.Bot12 = Picture("pictures\\bot12.bmp");
  Tex.Bot2 = Picture("pictures\\bot2.gif");
  Tex.Arrow = Picture("pictures\\strelka.bmp");
  Tex.Teleport = Picture("pictures\\teleport.bmp");
  Tex.Asteroid = Picture("pictures\\asteroid.jpg");
  Tex.Grass = Picture("pictures\\trava.jpg");
  Tex.Background = Picture("pictures\\fon.jpg");
  Tex.Spikes = Picture("pictures\\kolychka.gif");
  Tex.Gun = Picture("pictures\\gun.bmp");
  Tex_SetFramesSize(Tex.Spikes, 64, 64);
  Tex.HP = Picture("pictures\\HP.bmp");
  Tex.FirstAid = Picture("pictures\\apteca.bmp");
  Tex.Invulnerability = Picture(InvulnerabilityPictureName());
  Tex.BotBomb = Picture("pictures\\bombabybot.bmp");
  Tex.HeroBomb = Picture("pictures\\bombabyhero.bmp");
}
