/*
 * Runs the world downloader against a small web server inside the test process and checks what
 * lands in a temporary save folder. WebShare answers on its own thread while the test thread
 * drives the downloader by running stage frames, so the files and the request log they share sit
 * behind one mutex. A test first puts a folder page, built by Listing, and the file bodies on the
 * share, then calls Press, then looks at the disk, the completion text and the logged errors. The
 * share must be filled before Press, because the downloader learns the file names from the folder
 * page.
 */
#include "../support/TempFolder.h"
#include "LevelLog.h"
#include "StageFrames.h"
#include "devtools/net/WorldDownloader.h"
#include "engine/scene/SceneObject.h"
#include "online/HttpFetch.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "support/WaitFor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace vm::devtools {
namespace {

using Strings = std::vector<std::string>;

/// A web share on a free loopback port: answers GET requests for the paths it holds, 404 for others.
/// Its thread ends with it; every wait is bounded.
class WebShare {
  public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back. The
    // thread starts last, when the socket is listening and all members, also those declared after
    // the thread, are built.
    WebShare() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_fd, 16);
        _thread = std::thread([this] { Serve(); });
    }
    // The order matters: the thread still polls the socket until it is joined, so the descriptor
    // may be closed only after that. Serve looks at the flag at least every 20 ms while idle.
    ~WebShare() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    int Port() const { return _port; }
    // Replaces the body if the path is already held, which lets a test change a file between two
    // downloads.
    void Put(const std::string& path, std::string body) {
        std::lock_guard lock(_mutex);
        _files[path] = std::move(body);
    }
    // Returns a copy, so the caller can read it without the lock while the thread goes on adding
    // paths. Refused paths are in it too.
    Strings Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

  private:
    // Handles one connection at a time and one request per connection, then closes it, as the
    // Connection header announces. The wait for a connection is short so that the stop flag is
    // seen soon.
    void Serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int peer = ::accept(_fd, nullptr, nullptr);
            if (peer < 0) continue;
            std::string request;
            char buffer[1024];
            // A request may come in several pieces, so reading goes on until the blank line that
            // ends the headers. A silent peer costs at most 100 waits of 50 ms, about five
            // seconds.
            for (int i = 0; i < 100 && request.find("\r\n\r\n") == std::string::npos; ++i) {
                pollfd q{peer, POLLIN, 0};
                if (::poll(&q, 1, 50) <= 0) continue;
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // The path stands between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and
            // 6, which gives the two characters "/a". A request without a space gives an empty
            // path and so normally a 404.
            const size_t a = request.find(' '), b = request.find(' ', a + 1);
            const std::string path = a == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
            std::string answer;
            {
                std::lock_guard lock(_mutex);
                // Recorded before the lookup, so a test can also count requests for paths the
                // share does not hold.
                _requests.push_back(path);
                auto it = _files.find(path);
                const std::string body = it == _files.end() ? "not here" : it->second;
                answer = std::string(it == _files.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                         "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
            }
            ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(peer);
        }
    }
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _files;
    Strings _requests;
};

// Builds a folder page with a link to the parent first and then one line per name. The line breaks
// and spaces around each link text are deliberate: the reader has to trim them to get the file
// name. The anchor argument switches the case of the tag.
std::string Listing(const Strings& names, const char* anchor = "A") {
    std::string page = "<html><body><H1>127.0.0.1 - /WebShare/</H1><hr>\n<pre>";
    page +=
        std::string("<") + anchor + " href=\"/WebShare/\">[To Parent Directory]</" + anchor + "><br><br>\n";
    for (const std::string& n : names)
        page += std::string(" 12/30/2026  9:41 AM        2048 <") + anchor + " href=\"/WebShare/MyWorld/" +
                n + "\">\n  " + n + "  </" + anchor + "><br>\n";
    return page + "</pre><hr></body></html>";
}

// The stage is declared after the folder and so destroyed before it: the component is gone by the
// time its save folder is.
struct Downloader {
    test::TempFolder saves{"saves"};
    engine::Stage stage;
    WorldDownloader* tool = nullptr;

    Downloader(int port, bool overwrite = false, std::string prefix = "http://127.0.0.") {
        // The prefix stops just before the last number of the loopback address, and IpText
        // supplies that number and the port, for example "1:8080".
        tool = &stage.CreateObject("Downloader")
                    .AddComponent<WorldDownloader>(saves.Path(), std::move(prefix), overwrite);
        tool->IpText = "1:" + std::to_string(port);
    }
    /// Presses the button and runs frames until every load has ended (at most about ten seconds).
    void Press(const std::string& folder) {
        // The loads advance only as frames run, so the wait below runs one frame each time it
        // finds a load still going.
        tool->FolderText = folder;
        tool->StartDownload();
        vm::test::WaitFor(
            [&] {
                if (tool->Running() == 0) return true;
                test::RunFrames(stage, 1);
                return false;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(5));
        // A failed ASSERT only leaves this method; the test that called it goes on with its next
        // line.
        ASSERT_EQ(tool->Running(), 0);
    }
};

TEST(WorldDownloader, CopiesAWorldFolderFromTheShareAndTheWorldOpens) {
    test::TempFolder source("share-world");
    GameData world;
    world.WorldData.WorldName = "MyWorld";
    world.WorldData.RandomSeed = 424242;
    world.WorldData.DataVersion = 3;
    WorldSerializer serializer;
    // A real world is written first, so that the copy can later be opened by the same serializer
    // and not just compared byte by byte.
    ASSERT_TRUE(serializer.Serialize(source.Path(), world, std::nullopt));
    WebShare share;
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(source.Path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        names.push_back(entry.path().filename().string());
        share.Put("/WebShare/MyWorld/" + names.back(), bytes);
    }
    // This column is only a run of 300 equal bytes. Binary content and a known length are enough
    // to check the copy and, further down, to tell it from the five bytes of "newer".
    const std::string column(300, '\x07');
    names.push_back("c.0.0.rcs");
    share.Put("/WebShare/MyWorld/c.0.0.rcs", column);
    // Link texts that are no plain name in the folder are left out, and fetched from nowhere.
    share.Put("/WebShare/MyWorld/",
              Listing(names) + "<A href=\"x\">../../escaped</A><A href=\"y\">sub/file</A>");

    Downloader d(share.Port());
    test::LevelLog log;
    d.Press("MyWorld");
    EXPECT_EQ(d.tool->CompleteText(), "World downloaded");
    EXPECT_EQ(d.tool->NeedToDownload(), 0);
    // One error for each of the two link texts that are refused; they do not stop the other files
    // from arriving.
    EXPECT_EQ(log.Errors().size(), 2u);
    // From the folder MyWorld inside the save root, "../../escaped" would end up beside the save
    // root, so that is where the test looks.
    EXPECT_FALSE(std::filesystem::exists(d.saves.Path().parent_path() / "escaped"));
    std::ifstream in(d.saves.Path() / "MyWorld" / "c.0.0.rcs", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), column);

    GameData opened;
    const HeaderRead read = WorldSerializer().Deserialize(d.saves.Path() / "MyWorld", "MyWorld", opened);
    EXPECT_EQ(read.status, HeaderRead::Status::Read);
    EXPECT_EQ(opened.WorldData.RandomSeed, 424242);

    // A second copy keeps what is there unless told to overwrite.
    log.Clear();
    share.Put("/WebShare/MyWorld/c.0.0.rcs", "newer");
    d.Press("MyWorld");
    // Still 300 bytes and not 5: the existing file was kept. A download that had to leave a file
    // out does not report itself as complete.
    EXPECT_EQ(std::filesystem::file_size(d.saves.Path() / "MyWorld" / "c.0.0.rcs"), column.size());
    EXPECT_NE(d.tool->CompleteText(), "World downloaded");
    Downloader overwriting(share.Port(), true);
    std::filesystem::create_directories(overwriting.saves.Path() / "MyWorld");
    // The temporary stream is closed at the end of this statement, so the old file is on disk
    // before the download starts.
    std::ofstream(overwriting.saves.Path() / "MyWorld" / "c.0.0.rcs") << "old";
    overwriting.Press("MyWorld");
    EXPECT_EQ(overwriting.tool->CompleteText(), "World downloaded");
    EXPECT_EQ(std::filesystem::file_size(overwriting.saves.Path() / "MyWorld" / "c.0.0.rcs"), 5u);
}

TEST(WorldDownloader, ListingsWithoutFilesAndRefusedAddresses) {
    WebShare share;
    share.Put("/WebShare/Empty/", Listing({}));
    share.Put("/WebShare/Lower/", Listing({"level"}, "a"));
    Downloader d(share.Port());
    test::LevelLog log;
    d.Press("Empty");  // only the way up: nothing to fetch, and done
    EXPECT_EQ(d.tool->CompleteText(), "World downloaded");
    EXPECT_TRUE(std::filesystem::exists(d.saves.Path() / "Empty"));
    EXPECT_TRUE(log.Errors().empty());

    d.Press("Lower");  // lower-case anchors are no links: the load fails before any folder is made
    // The share answers 404 with a short body, which must not be taken for an empty folder.
    d.Press("Missing");
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(d.saves.Path() / "Lower"));
    EXPECT_FALSE(std::filesystem::exists(d.saves.Path() / "Missing"));
    // The text from the successful "Empty" load must not survive the failed ones.
    EXPECT_EQ(d.tool->CompleteText(), "");

    log.Clear();
    d.Press("..");  // a folder name that leaves the save root
    Downloader ftp(share.Port(), false, "ftp://127.0.0.");
    ftp.Press("Empty");
    EXPECT_EQ(log.Errors().size(), 2u);
    // One request each for Empty, Lower and Missing. The folder ".." and the ftp prefix are
    // refused before anything is sent.
    EXPECT_EQ(share.Requests().size(), 3u);  // nothing asked for after the first three loads

    EXPECT_FALSE(WebAddress::Parse("file:///etc/passwd"));
    EXPECT_FALSE(WebAddress::Parse("http://user@host/"));
    // The scheme is matched without regard to case, and a missing port becomes the one usual for
    // https.
    const auto https = WebAddress::Parse("HTTPS://example.test/WebShare/");
    ASSERT_TRUE(https);
    EXPECT_EQ(https->port, "443");
    // Inner tags and surrounding white space drop out of the link text, leaving "Name". The second
    // anchor still counts as a link, but its upper-case HREF is not recognised, so it has no
    // target.
    const auto links = WorldDownloader::Find("<A href=\"a/b\">\n <b>Name</b> </A> <A HREF=\"c\">Other</A>");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].ToString(), "a/b\n\tName");
    EXPECT_FALSE(links[1].Href);
    // Empty and dot names, both kinds of slash and the colon are refused, since each could make a
    // path mean something other than a file in the folder.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x"})
        EXPECT_FALSE(WorldDownloader::IsPlainName(bad)) << bad;
    // Dots and minus signs inside a name are fine; columns at negative positions need them.
    EXPECT_TRUE(WorldDownloader::IsPlainName("c.-16.32.rcs"));
}

}  // namespace
}  // namespace vm::devtools
