// The map codec, scale text, dates, code page, crash-safe saving, picking and press tracking,
// against the sample maps in fixtures/ (written from the layout by make_fixtures.py).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "AsdFile.h"
#include "Cp1251.h"
#include "Mesh.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  // EXPECT rather than ASSERT: a missing fixture is reported with its name and gives empty bytes,
  // and the test goes on.
  EXPECT_TRUE(ReadWholeFile(std::string(PELLIX_FIXTURES) + "/" + name, bytes).Ok) << name;
  return bytes;
}

// The defaults give an opaque green mesh textured Grass.png, the form most cases need.
std::unique_ptr<TMesh> MakeMesh(std::vector<TVec> pts, TColor4 c = {0, 255, 0, 255},
                                std::string tex = "Grass.png") {
  auto m = std::make_unique<TMesh>();
  m->Points = std::move(pts);
  m->Color = c;
  m->Texture = std::move(tex);
  return m;
}

// The document of fixtures/small.ASD.
void SmallMap(AsdHeader& h, MeshList& meshes) {
  h.Name = "Valley";
  h.Scale = 2.5;
  h.StartPoint = {120, 80};
  h.FinishPoint = {600, 420};
  h.Date = 46000;
  h.Time = 0.5;
  // The sky mesh is built as MakeSkyMesh(800, 600) would make it, so IsSkyMesh holds for it.
  meshes.push_back(MakeMesh({{0, 0}, {0, 599}, {799, 599}, {799, 0}}, {255, 192, 192, 255}, "Sky.jpg"));
  meshes.push_back(MakeMesh({{100, 100}, {200, 100}, {150, 180}}));
  meshes.push_back(MakeMesh({{300, 300}, {400, 300}, {400, 380}, {300, 380}}, {0, 255, 0, 255}, "Rock.png"));
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/pellix-test-XXXXXX";
    // mkdtemp fills in the XXXXXX of tmpl in place; path_ copies the result before tmpl goes out
    // of scope.
    path_ = mkdtemp(tmpl);
  }
  // Removes the folder with everything a test left in it.
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const std::string& s) const { return path_ / s; }
  // Counts direct entries only, which is how the tests see leftover temporary files.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
  }

 private:
  fs::path path_;
};

}  // namespace

TEST(AsdCodec, WritesTheLayoutByteForByte) {
  AsdHeader h;
  MeshList meshes;
  SmallMap(h, meshes);
  // Byte for byte: any change to the encoder's output fails here.
  EXPECT_EQ(EncodeAsd(h, meshes), Fixture("small.ASD"));
}

TEST(AsdCodec, ReadsEveryField) {
  const auto bytes = Fixture("small.ASD");
  const AsdDocument doc = DecodeAsd(bytes);
  ASSERT_EQ(doc.Status, AsdStatus::Ok);
  EXPECT_EQ(doc.Header.Name, "Valley");
  // Exact comparison of doubles holds because 2.5 and 0.5 are exact binary fractions.
  EXPECT_EQ(doc.Header.Scale, 2.5);
  EXPECT_EQ(doc.Header.StartPoint, (TVec{120, 80}));
  EXPECT_EQ(doc.Header.FinishPoint, (TVec{600, 420}));
  EXPECT_EQ(doc.Header.Date, 46000);
  EXPECT_EQ(doc.Header.Time, 0.5);
  AsdHeader h;
  MeshList want;
  SmallMap(h, want);
  ASSERT_EQ(doc.Meshes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(doc.Meshes[i]->Points, want[i]->Points);
    EXPECT_EQ(doc.Meshes[i]->Color, want[i]->Color);
    EXPECT_EQ(doc.Meshes[i]->Texture, want[i]->Texture);
  }
}

TEST(AsdCodec, DamagedAndForeignFiles) {
  struct Case {
    const char* file;
    AsdStatus status;
    bool headerRead;
    size_t meshes;  // read completely
  } cases[] = {
      {"empty.ASD", AsdStatus::Ok, true, 0},
      {"truncated.ASD", AsdStatus::Damaged, true, 2},
      {"short_header.ASD", AsdStatus::Damaged, false, 0},
      {"not_a_map.ASD", AsdStatus::NotIdentified, false, 0},
      {"huge_counts.ASD", AsdStatus::Damaged, true, 0},
      {"long_names.ASD", AsdStatus::Ok, true, 1},
  };
  // A damaged file keeps the meshes read before the damage: truncated.ASD gives 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = Fixture(c.file);
    const AsdDocument doc = DecodeAsd(bytes);
    EXPECT_EQ(doc.Status, c.status);
    EXPECT_EQ(doc.HeaderRead, c.headerRead);
    EXPECT_EQ(doc.Meshes.size(), c.meshes);
  }
  // A zero-byte input is damaged, while empty.ASD reads as Ok, with its header read and no meshes.
  EXPECT_EQ(DecodeAsd({}).Status, AsdStatus::Damaged);
}

TEST(AsdCodec, LengthBytesBeyondTheFieldAreCut) {
  const auto bytes = Fixture("long_names.ASD");
  const AsdDocument doc = DecodeAsd(bytes);
  ASSERT_EQ(doc.Meshes.size(), 1u);
  EXPECT_EQ(doc.Header.Name, std::string(32, 'N'));
  EXPECT_EQ(doc.Meshes[0]->Texture, std::string(32, 'T'));
  EXPECT_EQ(doc.Meshes[0]->Points, (std::vector<TVec>{{1, 1}, {5, 1}, {3, 4}}));
}

TEST(AsdCodec, LongNamesAreCutTo32OnSaving) {
  AsdHeader h;
  h.Name = std::string(40, 'a');
  MeshList meshes;
  meshes.push_back(MakeMesh({{1, 2}}, {1, 2, 3, 4}, std::string(50, 'b')));
  const auto bytes = EncodeAsd(h, meshes);
  // One mesh with one point gives the head, one mesh record and one point, nothing more, so the
  // cut names take no extra bytes.
  ASSERT_EQ(bytes.size(), kAsdHeaderSize + kAsdMeshRecordSize + kAsdPointSize);
  // The bytes at these offsets must hold 32, the cut lengths, not 40 and 50.
  EXPECT_EQ(bytes[24], 32);
  EXPECT_EQ(bytes[kAsdHeaderSize + 8], 32);
  const AsdDocument doc = DecodeAsd(bytes);
  EXPECT_EQ(doc.Header.Name, std::string(32, 'a'));
  EXPECT_EQ(doc.Meshes[0]->Texture, std::string(32, 'b'));
  EXPECT_EQ(doc.Meshes[0]->Color, (TColor4{1, 2, 3, 4}));
}

TEST(AsdCodec, PointsSurviveExactly) {
  AsdHeader h;
  MeshList meshes;
  meshes.push_back(MakeMesh({{-0.0, 1e308}, {0.1, -3.25}, {4e-320, 17}}));
  meshes.push_back(MakeMesh({}));
  const auto bytes = EncodeAsd(h, meshes);
  const AsdDocument doc = DecodeAsd(bytes);
  ASSERT_EQ(doc.Meshes.size(), 2u);
  // memcmp rather than ==, so the sign of -0.0 and the subnormal 4e-320 are checked bit for bit;
  // -0.0 == 0.0 would pass otherwise.
  EXPECT_EQ(std::memcmp(doc.Meshes[0]->Points.data(), meshes[0]->Points.data(), 3 * sizeof(TVec)), 0);
  // A mesh with no points still comes back as a mesh.
  EXPECT_TRUE(doc.Meshes[1]->Points.empty());
}

TEST(ScaleText, ParsesDecimalsWithAPointOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"5", true, 5},      {"2.5", true, 2.5},    {" 2.5 ", true, 2.5}, {"-3", true, -3},
      {"+4", true, 4},     {".5", true, 0.5},     {"5.", true, 5},      {"1e3", true, 1000},
      {"1.5E-2", true, 0.015},
      {"2,5", false, 0},   {"abc", false, 0},     {"", false, 0},       {" ", false, 0},
      {"5x", false, 0},    {"inf", false, 0},     {"nan", false, 0},    {"0x10", false, 0},
      {"1e", false, 0},    {"1e999", false, 0},   {"--1", false, 0},    {".", false, 0},
  };
  // Only a point is a decimal separator. Surrounding spaces, signs and exponents are taken, but a
  // comma, hex, inf, nan, an overflowing 1e999 or a bare point are refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // v starts at -1 and is checked only when parsing succeeds.
    double v = -1;
    EXPECT_EQ(ParseScale(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(ScaleText, FormatsTheShortestForm) {
  EXPECT_EQ(FormatScale(5), "5");
  EXPECT_EQ(FormatScale(2.5), "2.5");
  EXPECT_EQ(FormatScale(7.5), "7.5");
  EXPECT_EQ(FormatScale(0.1), "0.1");
  EXPECT_EQ(FormatScale(-12.25), "-12.25");
  // Values without a short decimal form, such as 0.1 + 0.2, must still parse back to the same
  // double.
  for (double v : {0.1 + 0.2, 1e20, 123456.789}) {
    double back = 0;
    ASSERT_TRUE(ParseScale(FormatScale(v), back)) << FormatScale(v);
    EXPECT_EQ(back, v);
  }
}

TEST(DateTime, DaysSince30December1899) {
  EXPECT_EQ(DelphiDate(1899, 12, 30), 0);
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
  EXPECT_EQ(DelphiDate(1900, 1, 1), 2);
  EXPECT_EQ(DelphiDate(2000, 1, 1), 36526);
  double date = 0, time = -1;
  DelphiNow(date, time);
  EXPECT_GT(date, 45000);  // after 2023
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 1);
  // The date is a whole day count; the time of day is the fraction, kept apart.
  EXPECT_EQ(date, std::floor(date));
}

TEST(Cp1251, RoundTripsCyrillicAndReplacesTheRest) {
  const std::string utf8 = "Карта №1 «ёЁ»";
  const std::string bytes = Utf8ToCp1251(utf8);
  EXPECT_EQ(bytes, "\xCA\xE0\xF0\xF2\xE0 \xB9\x31 \xAB\xB8\xA8\xBB");
  EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
  // A character outside the code page becomes one question mark.
  EXPECT_EQ(Utf8ToCp1251("a日b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("a\xFF\xC3"), "a??");  // stray and cut-off bytes
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Every byte value must survive decoding to UTF-8 and encoding back.
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(SafeSave, ReplacesTheOldFile) {
  TempDir dir;
  const std::string path = dir / "map.ASD";
  // The distinct fill bytes, 1 and 2, tell old content from new.
  const std::vector<uint8_t> oldBytes(100, 1), newBytes(300, 2);
  ASSERT_TRUE(WriteFileAtomic(path, oldBytes).Ok);
  ASSERT_TRUE(WriteFileAtomic(path, newBytes).Ok);
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(path, back).Ok);
  EXPECT_EQ(back, newBytes);
  EXPECT_EQ(dir.Entries(), 1u);  // no temporary file left
}

TEST(SafeSave, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "map.ASD";
  const std::vector<uint8_t> oldBytes(1000, 7);
  ASSERT_TRUE(WriteFileAtomic(path, oldBytes).Ok);
  // A file size limit makes the write stop half way, as a full disk would (even for root).
  struct rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ would otherwise end the test process when the limit is hit; while it is ignored, the
  // write just fails.
  auto* prev = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  // 4096 bytes is far below the 100000 to be written.
  lim.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const FileResult res = WriteFileAtomic(path, std::vector<uint8_t>(100000, 9));
  // The limit and the signal are put back before any check, so later tests run without them.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prev);
  EXPECT_FALSE(res.Ok);
  // Created must be true: the temporary file was made before the write failed. The old map must
  // stay whole and the temporary must be gone.
  EXPECT_TRUE(res.Created);
  EXPECT_FALSE(res.Error.empty());
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(path, back).Ok);
  EXPECT_EQ(back, oldBytes);
  EXPECT_EQ(dir.Entries(), 1u);
}

// A save names its temporary file after its process, and first removes the folder's leftovers
// of saves whose process is gone; those of running saves, and other files, stay.
TEST(SafeSave, RemovesTheTemporaryFilesOfSavesThatCannotFinish) {
  TempDir dir;
  const pid_t gone = fork();  // a process that has ended: its number names no writer now
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Reaping the child with waitpid frees its process number, so no running process answers to it.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const struct {
    std::string name;
    bool aged;    // last written two hours ago
    bool stays;
  } cases[] = {
      {TempFileName("a.ASD", gone), false, false},
      {TempFileName("b.asd", gone), false, false},        // any case of the extension
      {TempFileName("map.txt", gone), false, false},      // the file being saved, whatever its name
      {TempFileName("notes.txt", gone), false, true},     // not a map's: someone else's
      {TempFileName("c.ASD", ::getppid()), false, true},  // a save going on
      {TempFileName("c2.ASD", ::getppid()), true, false},  // one written an hour ago is over
      {".d.ASD.tmp-Ab12Cd", false, true},                 // an earlier version's random name
      {".d.ASD.tmp-Xy34Zw", true, false},
      {".e.ASD.tmp-", false, true},
      {"f.ASD", true, true},
  };
  for (const auto& c : cases) {
    // Each file holds one byte; aged files get an old write time after being written.
    std::ofstream(dir / c.name) << "x";
    if (c.aged) fs::last_write_time(dir / c.name, old);
  }
  // A link with a gone writer's name is not followed or removed.
  fs::create_symlink(dir / "f.ASD", dir / TempFileName("g.ASD", gone));

  // A real save does the sweep first.
  ASSERT_TRUE(WriteFileAtomic(dir / "map.txt", std::vector<uint8_t>(10, 1)).Ok);
  // Expected: the file just saved, the link, and every case marked to stay.
  std::set<std::string> left, want{"map.txt", TempFileName("g.ASD", gone)};
  // dir / "" is the folder itself with a trailing separator.
  for (const auto& e : fs::directory_iterator(dir / "")) left.insert(e.path().filename().string());
  for (const auto& c : cases)
    if (c.stays) want.insert(c.name);
  EXPECT_EQ(left, want);
  // The name form: a dot, the file name, .tmp- and the process number.
  EXPECT_EQ(TempFileName("m.ASD", 4321), ".m.ASD.tmp-4321");
}

TEST(SafeSave, MissingFolderIsNotCreated) {
  TempDir dir;
  // The missing folders no/such are not made, and Created false says nothing was written.
  const FileResult res = WriteFileAtomic(dir / "no/such/map.ASD", std::vector<uint8_t>(4, 0));
  EXPECT_FALSE(res.Ok);
  EXPECT_FALSE(res.Created);
  // A folder in the way is not replaced.
  fs::create_directory(dir / "folder.ASD");
  EXPECT_FALSE(WriteFileAtomic(dir / "folder.ASD", std::vector<uint8_t>(4, 0)).Created);
  EXPECT_TRUE(fs::is_directory(dir / "folder.ASD"));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadWholeFile(dir / "missing.ASD", bytes).Ok);
  EXPECT_FALSE(ReadWholeFile(dir / "", bytes).Ok);  // a folder is not a map
  // Nor is a pipe, which is not waited on.
  ASSERT_EQ(mkfifo((dir / "pipe.ASD").c_str(), 0644), 0);
  const FileResult pipe = ReadWholeFile(dir / "pipe.ASD", bytes);
  EXPECT_FALSE(pipe.Ok);
  // The failure texts start with a space.
  EXPECT_EQ(ReadFailure(pipe), " cannot be read: not a regular file");
  EXPECT_EQ(ReadFailure(ReadWholeFile(dir / "missing.ASD", bytes)), " not found");
}

TEST(Picking, EdgesWithinFivePixels) {
  MeshList meshes;
  meshes.push_back(MakeMesh({}));                                  // no edges at all
  meshes.push_back(MakeMesh({{150, 150}}));                         // one point: an edge of length 0
  meshes.push_back(MakeMesh({{10, 10}, {110, 10}, {110, 10}, {60, 60}}));  // a doubled point
  meshes.push_back(MakeMesh({{0, 0}, {0, 200}, {200, 200}, {200, 0}}));
  struct Case {
    TVec p;
    int mesh;  // index in meshes, -1 for none
  } cases[] = {
      {{60, 10}, 2},  {{60, 15}, 2},  {{60, 5}, 2},     {{60, 16}, -1}, {{110, 10}, 2},
      {{115, 10}, -1}, {{150, 150}, -1}, {{85, 35}, 2},  {{3, 100}, 3},  {{-5, 100}, 3},
      {{-6, 100}, -1}, {{100, 197}, 3}, {{100, 100}, -1}, {{0, 210}, -1},
  };
  // Traced: (60, 15) is exactly 5 from edge (10,10)-(110,10) and hits, while (60, 16) misses. (85,
  // 35) lies on edge (110,10)-(60,60). (-5, 100) is 5 from the side x = 0 and hits, while (-6,
  // 100) misses. (0, 210) has Along 210 on a 200-long side and is 10 from the bottom edge, so it
  // misses.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    TMesh* got = PickMesh(meshes, c.p);
    EXPECT_EQ(got, c.mesh < 0 ? nullptr : meshes[static_cast<size_t>(c.mesh)].get());
  }
}

TEST(Picking, InversionKeepsPointZero) {
  struct Case {
    std::vector<TVec> in, out;
  } cases[] = {
      {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}, {2, 2}, {1, 1}}},
      {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}, {1, 1}}},
      {{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    TMesh m;
    m.Points = c.in;
    // Two points and no points are both left as they are.
    InvertNormals(m);
    EXPECT_EQ(m.Points, c.out);
  }
}

TEST(Click, TracksTheLeftButtonOnly) {
  // Default construction tracks the left button.
  TClick click;
  click.Press(TMouseButton::mbRight, 1, 1);
  EXPECT_FALSE(click.Pressed);
  click.Press(TMouseButton::mbLeft, 2, 3);
  click.Press(TMouseButton::mbLeft, 9, 9);  // already pressed: ignored
  EXPECT_TRUE(click.Pressed);
  EXPECT_EQ(click.X, 2);
  EXPECT_EQ(click.Y, 3);
  // A release of another button leaves the press in place.
  click.Release(TMouseButton::mbRight, 5, 5);
  EXPECT_TRUE(click.Pressed);
  click.Release(TMouseButton::mbLeft, 4, 5);
  EXPECT_FALSE(click.Pressed);
  EXPECT_EQ(click.X, 4);
}
