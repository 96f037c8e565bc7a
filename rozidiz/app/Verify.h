// rozidiz --verify: each level of a set replayed with its proof, the recorded flight kept
// beside it as N.ter.run (a script of the platform's replay format, from the level's first
// frame), in a headless run of this same program as a test pilot; says level by level whether
// the flight still lands. Relies on POSIX fork and exec and on --levels / --test-pilot.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace rozidiz {

// The proof of a level file: "N.ter" -> "N.ter.run".
std::filesystem::path ProofOf(const std::filesystem::path& level);

// Verifies dir/0.ter, 1.ter, ... (up to the first missing number) with `program` (this
// executable); writes a line a level to `out`. 0 when every level lands, 1 when one does not
// (or has no proof, or the set has no level).
int VerifyLevels(const std::filesystem::path& dir, const std::filesystem::path& program, std::ostream& out);

}  // namespace rozidiz
