// The tube timing tool: reading strand and profile files, its errors, and the OBJ dump.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "testsupport/TubeBench.h"
#include "platform/TempDir.h"

namespace cream {
namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// Tests the tube timing tool at two levels: through calls to TubeBench, and by running the built
// program in a shell. The fixture supplies a temporary folder and helpers that write input files
// into it, and the tests then read the files back, run the bench on them or expect an error. A
// refused input must produce a message that tells the user what is wrong, so the checks look for
// fragments of the text and not only for a failure.
class TubeBenchTest : public ::testing::Test {
protected:
    testing_support::TempDir folder;
    // Members are initialised in the order they are declared, so folder has to stay above dir.
    fs::path dir = folder.path();

    // Binary mode and a std::string keep zero bytes and line ends as given. The unnamed stream is
    // destroyed at the end of its statement, so the file is flushed and closed before the path is
    // returned.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // The file name is fixed, so a second call within one test overwrites the first strand.
    fs::path strand(const std::vector<Vec3>& points) {
        const fs::path p = dir / "strand.bin";
        TubeBench::writePoints(p, points);
        return p;
    }
    /// The message of the TubeBenchError that fn throws.
    template <class Fn>
    std::string errorOf(Fn fn) {
        // Any other exception type passes through and fails the test. If nothing is thrown,
        // ADD_FAILURE records it without returning, which FAIL could not do in a function that
        // returns a value, and the empty string then fails the caller's search too.
        try {
            fn();
        } catch (const TubeBenchError& e) {
            return e.what();
        }
        ADD_FAILURE() << "expected a TubeBenchError";
        return {};
    }

};

TEST_F(TubeBenchTest, StrandFilesRoundTripAndBadOnesAreNamed) {
    const std::vector<Vec3> points{Vec3(1.f, 2.f, 3.f), Vec3(-0.5f, 1e-3f, 7.25f)};
    EXPECT_EQ(TubeBench::readPoints(strand(points)), points);
    // Little-endian float32: 1.0 is 00 00 80 3F.
    const std::string one("\x00\x00\x80\x3f", 4);
    EXPECT_EQ(TubeBench::readPoints(write("one.bin", one + one + one)), std::vector<Vec3>{Vec3(1.f)});

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The explicit length is needed because the bytes begin with zeros, where a plain C string
    // would end.
    const std::string nan("\x00\x00\xc0\x7f", 4);
    // A point takes 12 bytes, so 13 leaves one over. In the last case the NaN is the fifth of six
    // floats, which puts it in the second point, reported as point 1 because points are counted
    // from 0.
    const Case cases[] = {
        {"empty.bin", "", "holds no points"},
        {"short.bin", std::string(13, '\0'), "13 bytes is not a whole number"},
        {"nan.bin", one + one + one + one + nan + one, "point 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = write(c.name, c.bytes);
        const std::string message = errorOf([&] { TubeBench::readPoints(p); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(p.string()), std::string::npos) << message;
    }
    EXPECT_NE(errorOf([&] { TubeBench::readPoints(dir / "missing.bin"); }).find("cannot open"),
              std::string::npos);
}

TEST_F(TubeBenchTest, ProfileFiles) {
    // Comment lines, blank lines and leading spaces are skipped, so four vertices come out of six
    // lines.
    const fs::path good = write("profile.txt", "# a square\n1 0 0\n\n0 1 0\n  -1 0 0\n0 -1 0.5\n");
    EXPECT_EQ(TubeBench::readProfile(good), (std::vector<Vec3>{Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f),
                                                               Vec3(-1.f, 0.f, 0.f), Vec3(0.f, -1.f, 0.5f)}));
    struct Case {
        const char* text;
        const char* message;
    };
    // Unlike point indices, line numbers in these messages count from 1. Too few numbers, too many
    // and a non-number share one message, and a file with comments alone is refused as having no
    // vertices.
    const Case cases[] = {
        {"1 0 0\n1 0\n", ":2: expected three numbers"},
        {"1 0 0\n1 0 0 4\n", ":2: expected three numbers"},
        {"1 x 0\n", ":1: expected three numbers"},
        {"# nothing\n\n", "no vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path p = write("bad.txt", c.text);
        const std::string message = errorOf([&] { TubeBench::readProfile(p); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(TubeBenchTest, RunCountsAndDumpsTheMesh) {
    TubeBenchOptions options;
    options.pointsFile = strand({Vec3(0.f), Vec3(0.f, 0.f, 0.5f), Vec3(0.f, 0.f, 1.f)});
    options.reps = 3;
    options.warmup = 1;
    options.dump = dir / "tube.obj";
    const TubeBenchResult r = TubeBench::run(options);
    // Three points and two caps make 5 rings of 4 vertices. The 4 gaps between rings hold 4 quads
    // each, giving 16.
    EXPECT_EQ(r.vertices, 5u * 4u);
    EXPECT_EQ(r.quads, 4u * 4u);
    EXPECT_GE(r.medianMs, r.minMs);
    EXPECT_NE(TubeBench::formatResult(r).find(" vertices=20 quads=16"), std::string::npos);

    std::ifstream in(*options.dump);
    std::string line;
    int v = 0, vt = 0, vn = 0, faces = 0, order = 0;
    std::vector<std::string> firstFace;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        // v, then vt, then vn, then f: each kind in one block, in vertex order.
        const int kind = tag == "v" ? 0 : tag == "vt" ? 1 : tag == "vn" ? 2 : tag == "f" ? 3 : -1;
        ASSERT_GE(kind, 0) << line;
        // The kind may stay or rise but not fall, so a block cannot resume once a later one has
        // begun.
        ASSERT_GE(kind, order) << line;
        order = kind;
        if (kind == 0) {
            float x, y, z;
            ASSERT_TRUE(fields >> x >> y >> z) << line;
            ++v;
        } else if (kind == 1) {
            ++vt;
        } else if (kind == 2) {
            ++vn;
        } else {
            std::vector<std::string> corners;
            std::string c;
            while (fields >> c)
                corners.push_back(c);
            ASSERT_EQ(corners.size(), 4u) << line;
            if (faces == 0)
                firstFace = corners;
            ++faces;
        }
    }
    EXPECT_EQ(v, 20);
    EXPECT_EQ(vt, 20);
    EXPECT_EQ(vn, 20);
    EXPECT_EQ(faces, 16);
    // The first quad is 0, 1, 5, 4 in 0-based indices, written 1-based with its texture and normal.
    EXPECT_EQ(firstFace, (std::vector<std::string>{"1/1/1", "2/2/2", "6/6/6", "5/5/5"}));
}

TEST_F(TubeBenchTest, OutlineModeAndRefusedSettings) {
    TubeBenchOptions options;
    options.pointsFile = strand({Vec3(0.f), Vec3(0.f, 0.f, 0.5f), Vec3(0.f, 0.f, 1.f)});
    options.reps = 1;
    options.warmup = 0;
    options.outline = write("profile.txt", "1 0 0\n0 1 0\n-1 0 0\n0 -1 0\n0.5 0.5 0\n");
    options.capHead = false;
    // Without the head cap there are 3 + 1 = 4 rings, and the five outline vertices give 6 per
    // ring.
    EXPECT_EQ(TubeBench::run(options).vertices, 4u * 6u);

    // With the outline gone the refusal must come from the side count, and the message has to
    // quote the value.
    options.outline.reset();
    options.sides = 400;
    EXPECT_NE(errorOf([&] { TubeBench::run(options); }).find("400"), std::string::npos);
}

TEST_F(TubeBenchTest, ToolExitsWithStatusTwoOnBadInput) {
    const fs::path tool = fs::path(SOFTSERVE_BINARY_DIR) / "bench" / "softserve-bench";
    if (!fs::exists(tool))
        GTEST_SKIP() << "softserve-bench is not built";
    const fs::path good = strand({Vec3(0.f), Vec3(0.f, 0.f, 0.5f), Vec3(0.f, 0.f, 1.f)});
    const auto run = [&](const std::string& args) {
        // Both output streams go to one file, since results and errors are searched in the same
        // way. Each run overwrites it.
        const std::string command = tool.string() + " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        // system returns an encoded wait status, so the exit code has to be extracted. A process
        // that did not exit normally gives -1, which matches no expected status.
        return std::pair<int, std::string>{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    };
    struct Case {
        std::string args;
        int status;
        const char* output;
    };
    const fs::path dump = dir / "t.obj";
    // Seven sides give 8 vertices per ring, so 5 rings hold 40 and 4 gaps hold 32 quads. The bad
    // files are written while this table is built, under names that leave the good strand file
    // intact.
    const Case cases[] = {
        {"tube " + good.string() + " --reps 2 --warmup 0 --sides 7 --dump " + dump.string(), 0,
         "vertices=40 quads=32"},
        {"tube " + (dir / "missing.bin").string(), 2, "cannot open the strand file"},
        {"tube " + write("bad.bin", "12345").string(), 2, "not a whole number"},
        {"tube " + good.string() + " --outline " + write("bad.txt", "1 2\n").string(), 2,
         "expected three numbers"},
        {"tube " + good.string() + " --sides 361", 2, "361"},
        {"tube " + good.string() + " --reps 0", 2, "reps"},
        {"tube", 2, "FILE"},
        {"", 2, "subcommand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [status, output] = run(c.args);
        EXPECT_EQ(status, c.status) << output;
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
    }
    // Only the first case asks for a dump, so the file shows that the option works from the
    // command line.
    EXPECT_TRUE(fs::exists(dump));
}

} // namespace
} // namespace cream
