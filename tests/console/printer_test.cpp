// The file printer: opened at the first byte for appending, flushed at every
// line end, failures named as the PC names them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "fake_frontend.h"

namespace galilean::console::fake {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FilePrinterTest : public ::testing::Test {
 protected:
  fs::path dir =
      fs::temp_directory_path() / ("galilean-printer-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string failure(FilePrinter& printer, std::string_view line) {
    FakeFrontend frontend;
    Console console(frontend, printer);
    try {
      console.printer().writeLine(line);
    } catch (const PrinterFailure& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(FilePrinterTest, AppendsAndOpensOnlyWhenPrinting) {
  const fs::path path = dir / "printer.txt";
  { FilePrinter unused(path.string()); }
  EXPECT_FALSE(fs::exists(path));
  std::ofstream(path) << "old\r\n";
  FilePrinter printer(path.string());
  EXPECT_EQ(failure(printer, "new"), "");
  // Each line is on disk as soon as it ends, before any close.
  EXPECT_EQ(contents(path), "old\r\nnew\r\n");
  EXPECT_TRUE(printer.close());
}

TEST_F(FilePrinterTest, FailuresAreNamed) {
  FilePrinter missing((dir / "no" / "such" / "printer.txt").string());
  EXPECT_EQ(failure(missing, "x"), "Device unavailable");
  EXPECT_EQ(failure(missing, "x"), "Device unavailable");  // and stays so
  EXPECT_FALSE(missing.close());

  if (fs::exists("/dev/full")) {
    FilePrinter full("/dev/full");
    EXPECT_EQ(failure(full, "x"), "Out of paper");
    EXPECT_FALSE(full.close());
  }
}

}  // namespace
}  // namespace galilean::console::fake
