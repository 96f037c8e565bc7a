// The binding's linked way (the browser build's): the engine is linked into the program and the
// unit takes the 201 entries in order from its table. Checked against the library the loaded way
// binds: the same entries are there and empty, the library names that find the engine on the
// desktop find it here, and the entries work.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "OMEGA.h"
#include "OMEGA_linked.h"

namespace {

class LinkedBindingTest : public ::testing::Test {
 protected:
  void TearDown() override { UnloadOMEGA(); }
};

}  // namespace

TEST_F(LinkedBindingTest, BindsWhatTheLibraryExportsInTheSameOrder) {
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << "before loading";
  ASSERT_TRUE(LoadOMEGA("omega.dll"));
  EXPECT_TRUE(OMEGA_Loaded());
  void* lib = dlopen(OMEGA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  int bound = 0;
  for (int i = 0; i < 201; ++i) {
    const char* name = OMEGA_EntryName(i);
    EXPECT_EQ(OMEGA_EntryValue(i) != nullptr, dlsym(lib, name) != nullptr) << name;
    EXPECT_EQ(OMEGA_EntryValue(i), OMEGA_LinkedEntry(i)) << name;
    bound += OMEGA_EntryValue(i) != nullptr;
  }
  EXPECT_GT(bound, 100);
  EXPECT_LT(bound, 201);
  // Extensions come from the linked table too; outside the loop a timer's phase is 1.
  ASSERT_NE(OE_TimerPhase, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(OE_TimerPhase), OMEGA_LinkedExtension("OE_TimerPhase"));
  EXPECT_EQ(OE_TimerPhase(nullptr), 1.0f);
  EXPECT_EQ(OMEGA_LinkedExtension("OE_NoSuchThing"), nullptr);

  // The linked entries are the engine's code: they answer as the library's do.
  auto libFindAngle = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>(
      dlsym(lib, "M_FindAngle"));
  auto libIntToStr = reinterpret_cast<const char* (*)(int32_t)>(dlsym(lib, "U_IntToStr"));
  ASSERT_NE(libFindAngle, nullptr);
  ASSERT_NE(libIntToStr, nullptr);
  struct Case {
    int32_t x1, y1, x2, y2;
  } cases[] = {{0, 0, 10, 0}, {0, 0, 0, 10}, {5, 5, -3, 2}, {0, 0, 0, 0}};
  for (auto c : cases)
    EXPECT_EQ(M_FindAngle(c.x1, c.y1, c.x2, c.y2), libFindAngle(c.x1, c.y1, c.x2, c.y2));
  EXPECT_EQ(std::string(U_IntToStr(-1234)), libIntToStr(-1234));
  dlclose(lib);

  UnloadOMEGA();
  EXPECT_FALSE(OMEGA_Loaded());
  for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << "after unloading";
}

TEST_F(LinkedBindingTest, LibraryNamesAreCheckedAsOnTheDesktop) {
  for (const char* name : {"omega.dll", "OMEGA.dll", "Omega.DLL", "C:\\Games\\OMEGA.dll"}) {
    EXPECT_TRUE(LoadOMEGA(name)) << name;
    EXPECT_NE((void*)OE_Init, nullptr) << name;
    UnloadOMEGA();
  }
  for (const char* name : {"no-such-engine.dll", "", "omega"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadOMEGA(name)) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Error while loading OMEGA Engine\n");
    EXPECT_FALSE(OMEGA_Loaded());
    for (int i = 0; i < 201; ++i) EXPECT_EQ(OMEGA_EntryValue(i), nullptr) << name;
  }
}

TEST(LinkedTable, IndexesOutsideTheListAreEmpty) {
  EXPECT_EQ(OMEGA_LinkedEntry(-1), nullptr);
  EXPECT_EQ(OMEGA_LinkedEntry(201), nullptr);
  EXPECT_NE(OMEGA_LinkedEngine(), nullptr);
}
