// The binding: the 201 names in order, pointers bound exactly to what the library exports,
// the library-name mapping, the missing-library path, the volume conversion, floating point.
#include <dlfcn.h>
#include <unistd.h>
#include <fenv.h>
#include <fpu_control.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OMEGA.h"
#include "core/files.h"

namespace fs = std::filesystem;

namespace {

// Reads the reference list of entry names from entry_names.txt in the folder named by OMEGA_DATA,
// one name per line, skipping empty lines and lines starting with '#'. If the file cannot be
// opened, the vector comes back empty, and the size check in the first test fails.
std::vector<std::string> expectedNames() {
  std::ifstream in(std::string(std::getenv("OMEGA_DATA")) + "/entry_names.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

// Each test unloads the library and resets the program folder. Without this, the "before loading"
// check in the next test would see pointers bound by an earlier one.
class BindingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadOMEGA();
    core::setProgramDir({});
  }
};

}  // namespace

// Indices 201 and -1 fall outside 0..200, so OMEGA_EntryName returns null for them.
TEST_F(BindingTest, NamesAreBoundInTheirOrder) {
  auto names = expectedNames();
  ASSERT_EQ(names.size(), 201u);
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryName(i), names[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(OMEGA_EntryName(201), nullptr);
  EXPECT_EQ(OMEGA_EntryName(-1), nullptr);
}

TEST_F(BindingTest, PointersHoldExactlyWhatTheLibraryExports) {
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << "before loading";
  ASSERT_TRUE(LoadOMEGA(OMEGA_LIBRARY));
  // RTLD_NOLOAD only succeeds because LoadOMEGA already holds the library open. The handle it
  // returns is the same library the binding used.
  void* lib = dlopen(OMEGA_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  int bound = 0;
  for (int i = 0; i < 201; ++i) {
    EXPECT_EQ(OMEGA_EntryValue(i), dlsym(lib, OMEGA_EntryName(i))) << OMEGA_EntryName(i);
    bound += OMEGA_EntryValue(i) != nullptr;
  }
  // The extensions this engine adds are bound by name as well.
  EXPECT_EQ((void*)OE_TimerPhase, dlsym(lib, "OE_TimerPhase"));
  EXPECT_NE((void*)OE_TimerPhase, nullptr);
  dlclose(lib);
  // Every entry a game calls is there; entries no game calls may be missing and stay empty.
  for (void* p : {(void*)OE_Init, (void*)Timer_Create, (void*)Cam2D_Create, (void*)Text_Draw,
                  (void*)CSprite_Draw, (void*)Snd_Play, (void*)Media_Play, (void*)M_FindAngle,
                  (void*)Key_EndReadText, (void*)Col_Line, (void*)INI_ReadKeyStr})
    EXPECT_NE(p, nullptr);
  // This engine does not export these entries, so their pointers stay null. That is also why the
  // bound count must lie strictly between 100 and 201.
  EXPECT_EQ((void*)OE_Init2, nullptr);
  EXPECT_EQ((void*)FX_Blur_Calc, nullptr);
  EXPECT_EQ((void*)Console_Draw, nullptr);
  EXPECT_GT(bound, 100);
  EXPECT_LT(bound, 201);
  // Nothing else leaks out of the library (the host's classes stay inside).
  void* again = dlopen(OMEGA_LIBRARY, RTLD_NOW);
  EXPECT_EQ(dlsym(again, "_ZN4core4Host5frameEv"), nullptr);
  dlclose(again);

  UnloadOMEGA();
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << "after unloading";
  EXPECT_EQ((void*)OE_TimerPhase, nullptr);
}

// The library is copied under a per-process folder and set as the program folder. For each
// spelling of ".dll", dladdr on OE_Quit shows the copy there was opened, not the file at
// OMEGA_LIBRARY.
TEST_F(BindingTest, WindowsLibraryNamesMapToTheProgramFolder) {
  fs::path dir = fs::temp_directory_path() / ("omega-binding-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(OMEGA_LIBRARY, dir / "libomega.so", fs::copy_options::overwrite_existing);
  core::setProgramDir(dir);
  for (const char* name : {"omega.dll", "OMEGA.dll", "Omega.DLL"}) {
    EXPECT_TRUE(LoadOMEGA(name)) << name;
    Dl_info info{};
    ASSERT_NE((void*)OE_Quit, nullptr);
    ASSERT_NE(dladdr((void*)OE_Quit, &info), 0);
    EXPECT_EQ(fs::path(info.dli_fname).parent_path(), dir) << name;
    UnloadOMEGA();
  }
  // A name that is not "X.dll" is tried as given.
  EXPECT_TRUE(LoadOMEGA(OMEGA_LIBRARY));
  UnloadOMEGA();
  fs::remove_all(dir);
}

// The temporary folder holds no libno-such-engine.so, so both lookups fail. Exactly one line of
// standard error is expected: the caption and text of the message, joined.
TEST_F(BindingTest, MissingLibraryShowsTheMessageOnceAndBindsNothing) {
  core::setProgramDir(fs::temp_directory_path());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadOMEGA("no-such-engine.dll"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Error: Error while loading OMEGA Engine\n");
  EXPECT_FALSE(OMEGA_Loaded());
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr);
}

// Missing names are joined with ", " in the order of the needed list. OE_Init is present, so
// "OE_Init," must not appear. The check comes before any binding, so every pointer stays null.
TEST_F(BindingTest, ALibraryLackingEntriesTheGamesCallIsRefusedAndNamesThem) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadOMEGA(OMEGA_PARTIAL_LIBRARY));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("lacks OE_RegProcedure, Timer_Create, OE_ShowCursor"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("OE_Init,"), std::string::npos) << err;  // it has that one
  EXPECT_NE(err.find("Error: Error while loading OMEGA Engine\n"), std::string::npos) << err;
  EXPECT_FALSE(OMEGA_Loaded());
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << OMEGA_EntryName(i);
  // The real engine loads after it.
  EXPECT_TRUE(LoadOMEGA(OMEGA_LIBRARY));
}

// The volume is (100 - percent) * -50. For example, 1 gives 99 * -50 = -4950.
TEST(VolumeConversion, PercentToHundredthsOfADecibel) {
  struct Case {
    uint8_t percent;
    int32_t volume;
  } cases[] = {{100, 0}, {90, -500}, {50, -2500}, {1, -4950}, {0, -5000}};
  for (auto c : cases) EXPECT_EQ(OMEGA_Volume(c.percent), c.volume) << int(c.percent);
}

// The mask 0x1F3F keeps the six exception masks plus the precision, rounding and infinity bits,
// and ignores the reserved bits 6 and 7. The control word was set by the static initializer before
// main. 1/0 giving infinity and 0/0 giving NaN both show that no exception traps.
TEST(FloatingPoint, ExceptionsAreMaskedSoDivisionByZeroGivesInfinity) {
  fpu_control_t cw = 0;
  _FPU_GETCW(cw);
  EXPECT_EQ(cw & 0x1F3F, 0x133F);
  EXPECT_EQ(fegetexcept(), 0);
  volatile float zero = 0, one = 1;
  EXPECT_TRUE(std::isinf(one / zero));
  volatile double dz = 0;
  EXPECT_TRUE(std::isnan(dz / dz));
}
