// The engine's session: outputs equal to those of separate processes for every verb, a
// picture replaced on disk decoded again, malformed requests answered, display verbs sent
// to processes of their own, the parity plane request.
#include "engine_test_util.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

struct Answer {
  int status = -1;
  std::string message;
};

// A running "Murkweller --session" with pipes to its input and output.
class Session {
 public:
  Session() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = EnginePath(), flag = "--session";
    char* argv[] = {program.data(), flag.data(), nullptr};
    posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "wb");
    from_ = fdopen(out[0], "rb");
  }
  ~Session() {
    if (to_ != nullptr) std::fclose(to_);
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  void Send(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), to_);
    std::fflush(to_);
  }
  static std::string Encode(const std::vector<std::string>& words) {
    std::string header = std::to_string(words.size()), body;
    for (const std::string& w : words) {
      header += " " + std::to_string(w.size());
      body += w;
    }
    return header + "\n" + body;
  }
  Answer Read() {
    Answer answer;
    std::size_t length = 0;
    if (std::fscanf(from_, "%d %zu", &answer.status, &length) != 2 || std::fgetc(from_) != '\n') return Answer{};
    answer.message.resize(length);
    if (length > 0 && std::fread(&answer.message[0], 1, length, from_) != length) return Answer{};
    return answer;
  }
  Answer Request(const std::vector<std::string>& words) {
    Send(Encode(words));
    return Read();
  }
  // Ends the input and returns the exit status.
  int Close() {
    std::fclose(to_);
    to_ = nullptr;
    int status = -1;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

// Pictures decoded from files changed in the last moments are not kept; these are older.
void Age(const std::string& path) {
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

class SessionTest : public EngineTest {};

// Every verb that writes a file, in the order an application would ask for them on one
// picture, so that most requests find the picture already decoded: each output equals,
// byte for byte, the one a separate process writes.
TEST_F(SessionTest, OutputsEqualThoseOfSeparateProcesses) {
  Save(Path("pic.png"), PhotoLike(90, 120, 1));
  Save(Path("info.png"), PhotoLike(20, 20, 2));
  Save(Path("mark.png"), PhotoLike(24, 24, 3));
  WriteBytes(Path("payload.bin"), RandomBytes(900, 4));
  for (const char* name : {"pic.png", "info.png", "mark.png"}) Age(Path(name));
  const std::string pic = Path("pic.png");
  // Outputs are named by an @ that becomes "session" or "process".
  const std::vector<std::vector<std::string>> table = {
      {"resize", pic, "@resize_probe.png", "1", "1"},
      {"de_mig", pic, "@de_mig.png", "0"},
      {"de_bin_A", pic, "@de_bin_A.bin"},
      {"de_bin", pic, "@de_bin.bin"},
      {"analyse", pic, "@analysis.txt"},
      {"de_dtf_3", pic, "@de_dtf_3.png"},
      {"de_dtf", pic, "@de_dtf0.png", "0"},
      {"de_dtf", pic, "@de_dtf1.png", "1"},
      {"de_dtf", pic, "@de_dtf2.png", "2"},
      {"en_mig", pic, Path("info.png"), "@en_mig.png", "0"},
      {"de_mig", pic, "@de_mig_again.png", "1"},
      {"en_bin", pic, Path("payload.bin"), "@en_bin.png"},
      {"en_bin_A", pic, Path("payload.bin"), "@en_bin_A.png"},
      {"en_dtf", pic, Path("mark.png"), "@en_dtf.png", "2"},
      {"en_dtf_3", pic, Path("mark.png"), "@en_dtf_3.png"},
      {"resize", pic, "@resize_down.png", "45", "60"},
      {"resize", pic, "@resize_up.png", "100", "130"},
      {"de_bin", pic, "@de_bin_last.bin"},
  };
  auto named = [&](std::vector<std::string> words, const std::string& way) {
    for (std::string& w : words) {
      if (!w.empty() && w[0] == '@') w = Path(way + "_" + w.substr(1));
    }
    return words;
  };
  Session session;
  for (const auto& row : table) {
    const Answer answer = session.Request(named(row, "session"));
    EXPECT_EQ(answer.status, 0) << row[0] << ": " << answer.message;
    EXPECT_EQ(answer.message, "") << row[0];
    const EngineRun run = RunEngine(named(row, "process"));
    ASSERT_EQ(run.status, 0) << row[0] << ": " << run.err;
  }
  EXPECT_EQ(session.Close(), 0);
  for (const auto& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i][0] != '@') continue;
      const std::string s = named(row, "session")[i], p = named(row, "process")[i];
      ASSERT_TRUE(Exists(s)) << s;
      EXPECT_TRUE(ReadBytes(s) == ReadBytes(p)) << row[0] << " differs: " << s;
    }
  }
  // No temporary file is left behind by either.
  for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// A picture replaced between two requests is decoded again, whether it was replaced by a
// new file under its name or rewritten in place with its old modification time.
TEST_F(SessionTest, ReplacedPictureIsDecodedAgain) {
  const std::string pic = Path("pic.png");
  Save(pic, PhotoLike(40, 50, 1));
  Age(pic);
  Session session;
  ASSERT_EQ(session.Request({"de_bin", pic, Path("first.bin")}).status, 0);

  Save(Path("other.png"), PhotoLike(40, 50, 2));
  fs::rename(Path("other.png"), pic);
  Age(pic);
  ASSERT_EQ(session.Request({"de_bin", pic, Path("second.bin")}).status, 0);
  ASSERT_EQ(RunEngine({"de_bin", pic, Path("second_process.bin")}).status, 0);
  EXPECT_TRUE(ReadBytes(Path("second.bin")) == ReadBytes(Path("second_process.bin")));
  EXPECT_FALSE(ReadBytes(Path("first.bin")) == ReadBytes(Path("second.bin")));

  // The same size and modification time, new content: the change time tells.
  const auto stamp = fs::last_write_time(pic);
  std::vector<std::uint8_t> bytes = ReadBytes(pic);
  Save(Path("third.png"), PhotoLike(40, 50, 3));
  const std::vector<std::uint8_t> third = ReadBytes(Path("third.png"));
  if (third.size() == bytes.size()) {
    std::ofstream(pic, std::ios::binary | std::ios::in | std::ios::out)
        .write(reinterpret_cast<const char*>(third.data()), static_cast<std::streamsize>(third.size()));
    fs::last_write_time(pic, stamp);
    ASSERT_EQ(session.Request({"de_bin", pic, Path("third.bin")}).status, 0);
    ASSERT_EQ(RunEngine({"de_bin", Path("third.png"), Path("third_process.bin")}).status, 0);
    EXPECT_TRUE(ReadBytes(Path("third.bin")) == ReadBytes(Path("third_process.bin")));
  }
  // A picture the session itself rewrote is read afresh too.
  ASSERT_EQ(session.Request({"en_bin", pic, Path("first.bin"), pic}).status, 0);
  ASSERT_EQ(session.Request({"de_bin", pic, Path("fourth.bin")}).status, 0);
  ASSERT_EQ(RunEngine({"de_bin", pic, Path("fourth_process.bin")}).status, 0);
  EXPECT_TRUE(ReadBytes(Path("fourth.bin")) == ReadBytes(Path("fourth_process.bin")));
}

// Requests that cannot be read are answered with status 2 and one line, and the session
// goes on; a failing verb answers as its process would; display verbs are sent away.
TEST_F(SessionTest, BadRequestsAreAnsweredAndTheSessionGoesOn) {
  Save(Path("pic.png"), PhotoLike(16, 16, 1));
  Session session;
  for (const std::string& line : {std::string("hello\n"), std::string("2 5\n"), std::string("1 -3\n"),
                                  std::string("\n"), std::string("1  4\n"), std::string(5000, '7') + "\n",
                                  std::string("99 1\n")}) {
    session.Send(line);
    const Answer answer = session.Read();
    EXPECT_EQ(answer.status, 2) << line;
    EXPECT_NE(answer.message.find("malformed request"), std::string::npos) << answer.message;
  }
  const Answer missing = session.Request({"de_bin", Path("missing.png"), Path("out.bin")});
  const EngineRun process = RunEngine({"de_bin", Path("missing.png"), Path("out.bin")});
  EXPECT_EQ(missing.status, process.status);
  EXPECT_EQ(missing.message + "\n", process.err);
  EXPECT_EQ(session.Request({"read_mig", Path("pic.png"), "0"}).status, 2);
  // Unknown verbs and wrong word counts are answered as on the command line.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"EN_BIN", "x"},
                                                std::vector<std::string>{"en_bin", "x"}, std::vector<std::string>{}}) {
    const Answer answer = session.Request(words);
    const EngineRun run = RunEngine(words);
    EXPECT_EQ(answer.status, run.status) << (words.empty() ? "" : words[0]);
    EXPECT_EQ(answer.message.empty() ? "" : answer.message + "\n", run.err);
  }
  // Paths with blanks, quotes, line ends and non-ASCII letters arrive whole.
  const std::string odd = Path("a \"b\" 'c'\n图 d.png");
  Save(odd, PhotoLike(16, 16, 2));
  const Answer answer = session.Request({"de_mig", odd, Path("odd out\n.png"), "0"});
  EXPECT_EQ(answer.status, 0) << answer.message;
  EXPECT_TRUE(Exists(Path("odd out\n.png")));
  EXPECT_EQ(session.Close(), 0);
}

// The JPEG verbs in the order the application asks for them on one photo, with the
// analysis and a picture verb between: the session answers each as a separate process would, writing into the
// kept JPEG leaves it the file's (the capacity and the search after it are the source's),
// and a JPEG replaced on disk is read again.
TEST_F(SessionTest, JpegVerbsMatchProcesses) {
  const std::string pic = Path("pic.jpg"), other = Path("other.jpg");
  Save(pic, PhotoLike(120, 160, 1));
  Save(other, PhotoLike(120, 160, 2));
  WriteBytes(Path("payload.bin"), RandomBytes(300, 4));
  Age(pic);
  Age(other);
  const std::vector<std::vector<std::string>> table = {
      {"cap_jpg", pic, "@cap.txt"},
      {"de_jpg", pic, "@found.bin"},
      {"analyse", pic, "@analysis.txt"},
      {"en_jpg", pic, Path("payload.bin"), "@hidden.jpg"},
      {"cap_jpg", pic, "@cap_again.txt"},
      {"de_jpg", pic, "@found_again.bin"},
      {"de_bin", pic, "@de_bin.bin"},
      {"de_jpg", "@hidden.jpg", "@found_hidden.bin"},
      {"analyse", "@hidden.jpg", "@analysis_hidden.txt"},
      {"cap_jpg", other, "@cap_other.txt"},
  };
  auto named = [&](std::vector<std::string> words, const std::string& way) {
    for (std::string& w : words) {
      if (!w.empty() && w[0] == '@') w = Path(way + "_" + w.substr(1));
    }
    return words;
  };
  Session session;
  for (const auto& row : table) {
    const Answer answer = session.Request(named(row, "session"));
    EXPECT_EQ(answer.status, 0) << row[0] << ": " << answer.message;
    const EngineRun run = RunEngine(named(row, "process"));
    ASSERT_EQ(run.status, 0) << row[0] << ": " << run.err;
  }
  // The same name now holds another photo.
  fs::rename(other, pic);
  Age(pic);
  ASSERT_EQ(session.Request({"cap_jpg", pic, Path("session_cap_replaced.txt")}).status, 0);
  EXPECT_EQ(session.Close(), 0);
  for (const auto& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i][0] != '@') continue;
      const std::string s = named(row, "session")[i], p = named(row, "process")[i];
      EXPECT_TRUE(ReadBytes(s) == ReadBytes(p)) << row[0] << " differs: " << s;
    }
  }
  EXPECT_TRUE(ReadBytes(Path("session_cap.txt")) == ReadBytes(Path("session_cap_again.txt")));
  EXPECT_TRUE(ReadBytes(Path("session_found_hidden.bin")) == ReadBytes(Path("payload.bin")));
  EXPECT_TRUE(ReadBytes(Path("session_cap_replaced.txt")) == ReadBytes(Path("session_cap_other.txt")));
  EXPECT_FALSE(ReadBytes(Path("session_cap.txt")) == ReadBytes(Path("session_cap_other.txt")))
      << "the two photos must differ for the replacement to show";
}

// The parity plane request: de_mig's plane as grey bytes behind a PGM header, for the
// session only; a picture the engine cannot read fails as de_mig does.
TEST_F(SessionTest, ParityPlaneRequestGivesDeMigsPlaneUncompressed) {
  const std::string pic = Path("pic.png");
  Save(pic, PhotoLike(37, 53, 3));
  Session session;
  for (const char* k : {"0", "2"}) {
    const std::string pgm = Path(std::string("plane") + k + ".pgm"), png = Path(std::string("plane") + k + ".png");
    const Answer answer = session.Request({"--parity-plane", pic, pgm, k});
    ASSERT_EQ(answer.status, 0) << answer.message;
    ASSERT_EQ(session.Request({"de_mig", pic, png, k}).status, 0);
    const std::vector<std::uint8_t> bytes = ReadBytes(pgm);
    const std::string header = "P5\n53 37\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 53 * 37) << k;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    cv::Mat plane;
    cv::extractChannel(Load(png), plane, 0);
    EXPECT_TRUE(std::equal(plane.begin<std::uint8_t>(), plane.end<std::uint8_t>(), bytes.begin() + header.size())) << k;
  }
  const Answer missing = session.Request({"--parity-plane", Path("missing.png"), Path("p.pgm"), "0"});
  const EngineRun process = RunEngine({"de_mig", Path("missing.png"), Path("p.png"), "0"});
  EXPECT_EQ(missing.message + "\n", process.err);
  EXPECT_EQ(session.Request({"--parity-plane", pic, Path("p.pgm")}).status, 2);
  EXPECT_FALSE(Exists(Path("p.pgm")));
  EXPECT_EQ(session.Close(), 0);
  EXPECT_NE(RunEngine({"--parity-plane", pic, Path("p.pgm"), "0"}).err.find("unknown verb"), std::string::npos);
}

}  // namespace
}  // namespace murk::testing
