/*
 * Tests serial-device discovery against a fake device tree built from plain files and symlinks in
 * a temporary folder. FakeDevices lays out the dev and sysTty folders of a DeviceFolders, and the
 * tests hand those folders to ListSerialDevices or to a DeviceWatch. The watch exposes a file
 * descriptor that poll reports readable after any change, and TakeChanges then tells whether that
 * change concerned a serial device.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "serial/device_watch.h"
#include "serial/serial_devices.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace qf40::serial::testing {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A device tree of plain files and links, laid out as /dev and /sys/class/tty are.
class FakeDevices {
 public:
  // Both folders exist from the start, so an empty tree lists nothing. MissingFoldersListNothing
  // uses a bare TempDir instead to cover absent folders.
  FakeDevices() {
    fs::create_directories(folders_.dev);
    fs::create_directories(folders_.sysTty);
  }
  const DeviceFolders& folders() const { return folders_; }

  // An empty regular file stands in for a device node.
  void Device(const std::string& name) { std::ofstream(folders_.dev / name) << ""; }
  void Remove(const std::string& name) { fs::remove(folders_.dev / name); }
  // A built-in port with the UART type the kernel reports for it (0: none found).
  void BuiltIn(const std::string& name, int uartType) {
    Device(name);
    fs::create_directories(folders_.sysTty / name);
    // The type file holds the number and a newline, for example "4\n". BuiltIn with 0 still
    // creates the node.
    std::ofstream(folders_.sysTty / name / "type") << uartType << "\n";
  }
  void ById(const std::string& link, const std::string& kernelName) {
    fs::create_directories(ById());
    // The relative target resolves from dev/serial/by-id to dev/kernelName, so the link dangles
    // when no such node exists.
    fs::create_symlink("../../" + kernelName, ById() / link);
  }
  fs::path ById() const { return folders_.dev / "serial" / "by-id"; }

 private:
  TempDir root_;
  // This is declared after root_ because members initialise in declaration order, and it reads
  // root_'s path.
  DeviceFolders folders_{root_.path() / "dev", root_.path() / "sys" / "class" / "tty"};
};

TEST(ReadableByIdName, DropsBusAndInterfaceAndSpacesTheWords) {
  // The cases show the bus prefix ("usb-", "pci-") and the "-ifNN" and "-portN" tails dropped,
  // with underscores turned into spaces. A name without such a prefix comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0", "FTDI FT232R USB UART A6008isP"},
      {"usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
       "Prolific Technology Inc. USB-Serial Controller"},
      {"usb-1a86_USB_Serial-if00-port0", "1a86 USB Serial"},
      {"pci-Some_Card-if01", "Some Card"},
      {"no-prefix-at-all", "no-prefix-at-all"},
  };
  for (const auto& [link, readable] : cases) EXPECT_EQ(ReadableByIdName(link), readable) << link;
}

TEST(ListSerialDevices, ByIdFirstThenUsbAcmAndBuiltInPortsWithAUart) {
  FakeDevices tree;
  for (const char* name :
       {"ttyUSB0", "ttyUSB1", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttyprintk", "null"}) {
    tree.Device(name);
  }
  tree.BuiltIn("ttyS0", 4);
  tree.BuiltIn("ttyS1", 0);  // no UART behind it: the kernel made the node anyway
  tree.BuiltIn("ttyS10", 4);
  tree.Device("ttyS2");  // no kernel description at all
  tree.ById("usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0", "ttyUSB1");
  tree.ById("usb-Gone_Adapter-if00-port0", "ttyUSB7");  // dangling: unplugged mid-way

  std::vector<std::string> paths;
  std::vector<std::string> labels;
  for (const SerialDevice& device : ListSerialDevices(tree.folders())) {
    paths.push_back(fs::path(device.path).lexically_relative(tree.folders().dev).string());
    labels.push_back(device.label);
  }
  // By-id links come first. The ttyUSB names follow in numeric order (0, 2, 10); ttyUSB1 is
  // missing because a link already stands for it. Then come ttyACM and the ttyS ports with a
  // non-zero type. ttyS1 (type 0), ttyS2 (no sys entry), the dangling link and the non-serial
  // nodes are all left out.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0", "ttyUSB0",
                       "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS0", "ttyS10"}));
  // A by-id entry is labelled with the readable name and its kernel node in parentheses, while a
  // plain node is labelled with its own name.
  EXPECT_EQ(labels.front(), "FTDI FT232R USB UART A6008isP (ttyUSB1)");
  EXPECT_EQ(labels[1], "ttyUSB0");
}

TEST(ListSerialDevices, MissingFoldersListNothing) {
  TempDir empty;
  EXPECT_TRUE(ListSerialDevices({empty.path() / "dev", empty.path() / "sys"}).empty());
}

// Waits for the watch to become readable, bounded so that a lost event fails the test.
bool Readable(const DeviceWatch& watch) {
  // For a single descriptor, poll returns 1 once it is readable and 0 when the bound runs out.
  pollfd waiting{watch.Fd(), POLLIN, 0};
  return ::poll(&waiting, 1, static_cast<int>(test_support::kGenerousWait.count())) == 1;
}

TEST(DeviceWatch, SeesSerialDevicesComeAndGoAndIgnoresOtherNodes) {
  FakeDevices tree;
  DeviceWatch watch(tree.folders());
  ASSERT_GE(watch.Fd(), 0);
  EXPECT_FALSE(watch.TakeChanges()) << "nothing happened yet";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool concerns;
  };
  // The steps build on each other: the unplug removes the node made one step earlier, and the
  // by-id folder is created only after the watch started.
  const Step steps[] = {
      {"disk node created", [&] { tree.Device("sdb1"); }, false},
      {"ttyUSB0 plugged in", [&] { tree.Device("ttyUSB0"); }, true},
      {"ttyUSB0 unplugged", [&] { tree.Remove("ttyUSB0"); }, true},
      // The first adapter brings /dev/serial/by-id with it: the watch must follow it in.
      {"by-id folder appears", [&] { tree.ById("usb-FTDI_X-if00-port0", "ttyUSB0"); }, true},
      {"second link in by-id", [&] { tree.ById("usb-CH340-if00-port0", "ttyUSB1"); }, true},
      {"by-id link removed", [&] { fs::remove(tree.ById() / "usb-CH340-if00-port0"); }, true},
  };
  for (const Step& step : steps) {
    step.act();
    // ASSERT stops at the first lost event, since later steps rely on the earlier ones. Even the
    // disk node must wake the watch, though TakeChanges then reports false.
    ASSERT_TRUE(Readable(watch)) << step.what;
    EXPECT_EQ(watch.TakeChanges(), step.concerns) << step.what;
  }
}

}  // namespace
}  // namespace qf40::serial::testing
