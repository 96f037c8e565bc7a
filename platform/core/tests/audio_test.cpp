// The audio layer reads a file only as the format its name gives, refuses a header of another
// kind with a message naming the file, and names a missing file; on SDL's dummy device. The
// sample sounds are the sound fuzz target's seeds.
#include "core/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeeds = SOUND_SEEDS;

struct Loaded {
  bool sound = false, music = false;
  std::string said;  // standard error of both loads
  double seconds = 0;
};

Loaded loadBoth(const fs::path& file) {
  Loaded r;
  const auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  core::Sound* s = core::Audio::loadSound(file);
  core::Music* m = core::Audio::loadMusic(file);
  r.said = testing::internal::GetCapturedStderr();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.sound = s != nullptr;
  r.music = m != nullptr;
  core::Audio::freeSound(s);
  core::Audio::freeMusic(m);
  return r;
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class AudioFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(core::Audio::init()) << "the dummy audio device must open";
  }
  static void TearDownTestSuite() { core::Audio::shutdown(); }
  fs::path dir = testfiles::freshDir("audio-test",
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST(SoundFormat, IsTheNamesExtensionInAnyCase) {
  EXPECT_EQ(core::soundFormatOfName("Media/Engine.wav"), core::SoundFormat::Wav);
  EXPECT_EQ(core::soundFormatOfName("Media/CLICK.WAV"), core::SoundFormat::Wav);
  EXPECT_EQ(core::soundFormatOfName("music/game.Mp3"), core::SoundFormat::Mp3);
  EXPECT_EQ(core::soundFormatOfName("a.ogg"), core::SoundFormat::Ogg);
  EXPECT_EQ(core::soundFormatOfName("song.mid"), std::nullopt);
  EXPECT_EQ(core::soundFormatOfName("Media/Music"), std::nullopt);
  EXPECT_EQ(core::soundFormatOfName("mp3"), std::nullopt);
}

// Files whose header is another format than their name's: each is refused at once, silence, and
// the message names the file and what it holds. The MIDI header in a .mp3 file once made the
// mixer start its synthesizer, which never finished.
TEST_F(AudioFiles, AHeaderOfAnotherFormatIsRefusedAndNamed) {
  const std::string wav = testfiles::readText(kSeeds / "click.wav");
  const std::string mp3 = testfiles::readText(kSeeds / "cut.mp3");
  ASSERT_FALSE(wav.empty());
  ASSERT_FALSE(mp3.empty());
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"Music.mp3", testfiles::readText(kSeeds / "midi-header.mp3"),
       "not an MP3 file (it holds a MIDI file)"},
      {"wave.mp3", wav, "not an MP3 file (it holds a WAV file)"},
      {"song.wav", mp3, "not a WAV file (it holds an MP3 file)"},
      {"song.ogg", mp3, "not an Ogg file (it holds an MP3 file)"},
      {"noise.wav", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12),
       "not a WAV file (it begins 01 02 03 04 05 06 07 08)"},
      {"tag-only.mp3", std::string("ID3\x04\0\0\0\0\0\x05", 10) + std::string(5, '\0'),
       "damaged MP3 file (no MPEG audio frame after its ID3 tag)"},
      {"empty.wav", "", "the file is empty"},
      {"song.mid", mp3, "its name gives no sound format"},
  };
  for (const auto& c : cases) {
    write(dir / c.name, c.bytes);
    const Loaded r = loadBoth(dir / c.name);
    EXPECT_FALSE(r.sound) << c.name;
    EXPECT_FALSE(r.music) << c.name;
    EXPECT_NE(r.said.find("audio: cannot read sound " + (dir / c.name).string() + ": " + c.why),
              std::string::npos)
        << c.name << " said:\n"
        << r.said;
    EXPECT_NE(r.said.find("audio: cannot read music " + (dir / c.name).string() + ": " + c.why),
              std::string::npos)
        << c.name << " said:\n"
        << r.said;
    EXPECT_LT(r.seconds, 2.0) << c.name;
  }
}

TEST_F(AudioFiles, AMissingFileIsSilenceAndNamed) {
  const Loaded r = loadBoth(dir / "Engine.wav");
  EXPECT_FALSE(r.sound);
  EXPECT_FALSE(r.music);
  EXPECT_NE(
      r.said.find("cannot read sound " + (dir / "Engine.wav").string() + ": the file is missing"),
      std::string::npos)
      << r.said;
  EXPECT_NE(
      r.said.find("cannot read music " + (dir / "Engine.wav").string() + ": the file is missing"),
      std::string::npos)
      << r.said;
}

// Files of the format their name gives load, whatever the case of the name, with an ID3 tag
// before an MP3 file's first frame too; nothing is said.
TEST_F(AudioFiles, FilesOfTheirNamesFormatLoad) {
  const std::string mp3 = testfiles::readText(kSeeds / "cut.mp3");
  write(dir / "click.WAV", testfiles::readText(kSeeds / "click.wav"));
  write(dir / "tune.mp3", mp3);
  write(dir / "tagged.mp3", std::string("ID3\x03\0\0\0\0\0\x14", 10) + std::string(20, '\0') + mp3);
  for (const char* name : {"click.WAV", "tune.mp3", "tagged.mp3"}) {
    const Loaded r = loadBoth(dir / name);
    EXPECT_TRUE(r.music) << name << ": " << r.said;
    EXPECT_EQ(r.said.find("audio:"), std::string::npos) << name << ": " << r.said;
  }
  EXPECT_TRUE(loadBoth(dir / "click.WAV").sound);
}

}  // namespace
