// The real pellix program killed while it saves, over and over (200 kills, most of them while
// the temporary file is being written): the map is always the old file or the new one, never
// damaged, and no temporary file outlives the next save. Also the command line that saves
// without a window (which these runs use), as a user meets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "AsdFile.h"
#include "test_files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::vector<uint8_t> b;
  ReadWholeFile(p, b);
  return b;
}

pid_t Start(const std::vector<std::string>& args, const std::string& outFile = "/dev/null",
            const std::string& errFile = "/dev/null") {
  std::vector<char*> argv{const_cast<char*>(PELLIX_EXE)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, PELLIX_EXE, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return err == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The temporary files beside the map: hidden names that start ".kill.ASD.tmp-".
std::set<std::string> Temporaries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(".kill.ASD.tmp-", 0) == 0) names.insert(n);
  }
  return names;
}

}  // namespace

TEST(SaveKilled, TheMapIsAlwaysTheOldOrTheNewFile) {
  // On disk, where each save also waits for its data to be written through.
  const fs::path dir = testfiles::freshDir("pellix-save", "kill");
  const fs::path map = dir / "kill.ASD";
  // A map of 256 KB, which takes a moment to write.
  AsdHeader h;
  h.Name = "start";
  MeshList meshes;
  for (int m = 0; m < 4; ++m) {
    auto mesh = std::make_unique<TMesh>();
    mesh->Texture = "Rock.png";
    for (int i = 0; i < 4000; ++i) mesh->Add({double(m * 10 + i % 97), double(i)});
    meshes.push_back(std::move(mesh));
  }
  ASSERT_TRUE(WriteFileAtomic(map, EncodeAsd(h, meshes)).Ok);
  // What a run named `name` writes: date and time aside (bytes 8 to 23), exactly this.
  const auto expected = [&](const std::string& name) {
    AsdHeader n = h;
    n.Name = name;
    return EncodeAsd(n, meshes);
  };
  const auto sameMap = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && a.size() >= kAsdHeaderSize && std::memcmp(a.data(), b.data(), 8) == 0 &&
           std::memcmp(a.data() + 24, b.data() + 24, a.size() - 24) == 0;
  };

  // How long one whole run takes (the quickest of a few), to spread the kills over it.
  auto whole = std::chrono::microseconds::max();
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = Start({"--resave", map.string(), "--name", "first"});
    ASSERT_GT(pid, 0);
    const int st = Wait(pid);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    whole = std::min(whole, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0));
  }
  ASSERT_TRUE(sameMap(Bytes(map), expected("first")));

  // Every other run is killed once its temporary file appears (the folder is watched), a
  // little later, so that it dies while it writes; the others at a time of their own, about
  // where the save is (later after a kill that came before the save began, sooner after one
  // that came when it was done), which also kills runs before and after their save.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
  const auto appeared = [&](const std::string& file, std::chrono::microseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    alignas(inotify_event) char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, 1) <= 0) continue;
      for (ssize_t n = read(watch, buf, sizeof buf), at = 0; n > 0 && at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len && file == e->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return false;
  };
  const auto drain = [&] {
    char buf[4096];
    while (read(watch, buf, sizeof buf) > 0) {
    }
  };
  std::mt19937 random(20261217);
  const long span = whole.count();
  std::uniform_int_distribution<long> jitter(-span / 8, span / 8), writing(0, 1000);
  long aim = span * 3 / 4;
  int kills = 0, midSave = 0, becameNew = 0, keptOld = 0, runs = 0;
  while (kills < 200 && runs < 1000) {
    ++runs;
    const std::string name = "run " + std::to_string(runs);
    const std::vector<uint8_t> before = Bytes(map);
    const std::set<std::string> leftBefore = Temporaries(dir);
    drain();
    const pid_t pid = Start({"--resave", map.string(), "--name", name});
    ASSERT_GT(pid, 0);
    if (runs % 2 == 0) {
      appeared(TempFileName("kill.ASD", pid), whole * 4);
      std::this_thread::sleep_for(std::chrono::microseconds(writing(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(std::max(0L, aim + jitter(random))));
    }
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    if (WIFSIGNALED(status)) {
      ++kills;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }

    const std::vector<uint8_t> now = Bytes(map);
    const bool isNew = sameMap(now, expected(name));
    ASSERT_TRUE(now == before || isNew) << name << ": the map is neither the old nor the new file ("
                                        << now.size() << " bytes)";
    (isNew ? becameNew : keptOld) += 1;
    const std::set<std::string> left = Temporaries(dir);
    const std::string own = TempFileName("kill.ASD", pid);
    if (left.count(own))
      ++midSave;
    else if (runs % 2)
      aim += (isNew ? -span : span) / 40;
    // This run got as far as its save: what earlier runs left went first.
    if (isNew || left.count(own)) {
      for (const auto& other : left) ASSERT_EQ(other, own) << name << ": " << other << " outlived a save";
    }
    // A run ended by a kill leaves at most its own.
    for (const auto& other : left) {
      ASSERT_TRUE(other == own || leftBefore.count(other)) << name << ": " << other;
    }
  }
  std::printf("%d runs, %d killed: %d in the middle of writing, map new after %d, old after %d; a whole run %.1f ms\n",
              runs, kills, midSave, becameNew, keptOld, whole.count() / 1000.0);
  EXPECT_GE(kills, 200);
  EXPECT_GE(midSave, 50) << "too few kills landed while the file was being written";
  close(watch);
  EXPECT_GE(keptOld, 20);

  // One save that is let finish leaves the map and nothing else.
  const pid_t last = Start({"--resave", map.string(), "--name", "last"});
  ASSERT_TRUE(WIFEXITED(Wait(last)));
  EXPECT_TRUE(sameMap(Bytes(map), expected("last")));
  EXPECT_TRUE(Temporaries(dir).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir.parent_path());
}

// pellix --resave as a script uses it: the map saved with what was asked, or left as it is with
// the reason on standard error and a status that tells which.
TEST(CommandLine, ResavesAMapOrSaysWhyNot) {
  const fs::path dir = testfiles::freshDir("pellix-save", "cli");
  const std::string fixtures = PELLIX_FIXTURES;
  fs::copy_file(fixtures + "/small.ASD", dir / "a.ASD");
  fs::copy_file(fixtures + "/truncated.ASD", dir / "t.ASD");
  const std::vector<uint8_t> a = Bytes(dir / "a.ASD"), t = Bytes(dir / "t.ASD");
  const std::string out = dir / "out.txt", err = dir / "err.txt";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // in standard output for status 0, else in standard error
  } cases[] = {
      {{"--help"}, 0, "pellix --resave MAP [--name TEXT] [--scale NUMBER] [--output FILE]"},
      {{"--resave", dir / "a.ASD", "--name", "Кратер", "--scale", "2.25", "--output", dir / "b.ASD"}, 0, ""},
      {{"--resave", dir / "t.ASD"}, 1, "t.ASD\" damaged: 2 of 3 meshes read; not saved"},
      {{"--resave", dir / "none.ASD"}, 1, "none.ASD\" not found"},
      {{"--resave", dir / "a.ASD", "--output", dir / "no/such/b.ASD"}, 1, "b.ASD\" not create"},
      {{"--resave", dir / "a.ASD", "--scale", "2,5"}, 2, "--scale: \"2,5\" is not a number"},
      {{"--resave"}, 2, "--resave needs a value"},
      {{"--name", "X"}, 2, "go with --resave"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const pid_t pid = Start(c.args, out, err);
    ASSERT_GT(pid, 0);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(testfiles::readText(c.status ? err : out).find(c.said), std::string::npos)
        << testfiles::readText(err);
  }
  EXPECT_EQ(Bytes(dir / "a.ASD"), a);
  EXPECT_EQ(Bytes(dir / "t.ASD"), t);
  const std::vector<uint8_t> b = Bytes(dir / "b.ASD");
  const AsdDocument doc = DecodeAsd(b);
  ASSERT_EQ(doc.Status, AsdStatus::Ok);
  EXPECT_EQ(doc.Header.Name, "\xCA\xF0\xE0\xF2\xE5\xF0");  // in the maps' code page
  EXPECT_EQ(doc.Header.Scale, 2.25);
  // The rest as it was: the meshes, start and finish.
  ASSERT_EQ(b.size(), a.size());
  EXPECT_TRUE(std::equal(b.begin() + 60, b.begin() + 64, a.begin() + 60));
  EXPECT_TRUE(std::equal(b.begin() + 72, b.end(), a.begin() + 72));
  fs::remove_all(dir.parent_path());
}
